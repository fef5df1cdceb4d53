/*
 * Feeds the browser's motion readings, links and file storage into the game. A reading given to
 * Motion waits in motion_ until the next Poll, which sends it after the desktop's events and
 * before the script's. StorageSync compares the data folder with its last listing and asks the
 * page to store it when they differ.
 */
#include "backend/web/WebPlatform.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include "backend/desktop/DesktopShell.h"

namespace web {

WebInput::WebInput(engine::InputSource& desktop, std::function<bool()> desktopTilting)
    : desktop_(desktop), desktopTilting_(std::move(desktopTilting)) {}

void WebInput::Motion(const engine::Vector3& reading) {
    // An unchanged reading raises no event, but the first one counts even if it equals motion_'s
    // starting value.
    if (hasMotion_ && reading == motion_) return;
    motion_ = reading;
    hasMotion_ = true;
    motionChanged_ = true;
}

void WebInput::Poll(std::vector<engine::InputEvent>& out) {
    const size_t before = out.size();
    desktop_.Poll(out);
    // A desktop reading in this batch makes the sensor repeat its own, even unchanged, so that it
    // comes after the desktop's.
    bool desktopReading = false;
    for (size_t i = before; i < out.size(); ++i)
        if (out[i].kind == engine::InputEvent::Kind::Acceleration) desktopReading = true;
    // The sensor steers unless the keys or a stick do; when they let go, the sensor takes over again.
    if (hasMotion_ && !desktopTilting_() && (motionChanged_ || desktopReading)) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Acceleration;
        e.acceleration = motion_;
        out.push_back(e);
        // Cleared only on handing over: a reading that arrives while a key or stick tilts stays
        // pending.
        motionChanged_ = false;
    }
    script_.Poll(out);
}

bool WebShell::OpenUrl(const std::string& url) {
    if (!desktop::DesktopShell::IsWebAddress(url)) return false;
    // With "noopener" the browser hands back no window, whether or not the tab opened.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

bool StorageSync::Check() {
    std::map<std::string, std::pair<int64_t, int64_t>> now;
    if (DIR* dir = opendir(dataDir_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (stat((dataDir_ + "/" + name).c_str(), &st) != 0) continue;
            now[name] = {static_cast<int64_t>(st.st_size),
                         static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000};
        }
        closedir(dir);
    }
    // A new, resized, rewritten or deleted file makes the maps differ, as does the first look at a
    // folder already holding files.
    if (now == seen_) return false;
    seen_ = std::move(now);
    ++copies_;
    EM_ASM({
        if (Module.icefloeStore) Module.icefloeStore();
    });
    return true;
}

}  // namespace web
