#include "backend/web/WebPlatform.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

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
    if (!IsWebAddress(url)) return false;
    // With "noopener" the browser hands back no window, whether or not the tab opened.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

bool WebShell::ExportFile(const std::string& name, std::string bytes) {
    // A link to the bytes, pressed: the browser downloads them under the name given.
    EM_ASM(
        {
            const blob = new Blob([HEAPU8.slice($1, $1 + $2)], {
                type:
                    "application/octet-stream"
            });
            const url = URL.createObjectURL(blob);
            const link = document.createElement("a");
            link.href = url;
            link.download = UTF8ToString($0);
            link.style.display = "none";
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(
                function() { URL.revokeObjectURL(url); }, 60000);
        },
        name.c_str(), bytes.data(), bytes.size());
    return true;
}

bool WebShell::OpenFilePicker(const std::string& extension) {
    // The picker opens only while the press that asked for it counts as the player's (the browser
    // gives a few seconds after a touch or a click): this runs in the frame right after it.
    return EM_ASM_INT(
               {
                   let input = document.getElementById("replay-file");
                   if (!input) {
                       input = document.createElement("input");
                       input.type = "file";
                       input.id = "replay-file";
                       input.style.display = "none";
                       input.addEventListener(
                           "change", function() {
                               const file = input.files && input.files[0];
                               input.value = "";
                               if (!file) return;
                               file.arrayBuffer()
                                   .then(function(buffer) {
                                       const path = "/icefloe/opened.ifr";
                                       FS.writeFile(path, new Uint8Array(buffer));
                                       Module.ccall("icefloe_open_file", null, [ "string", "string" ],
                                                    [ path, file.name ]);
                                   })
                                   .catch(function(e) {
                                       console.error("icefloe: the file cannot be read: " + e);
                                   });
                           });
                       document.body.appendChild(input);
                   }
                   input.accept = UTF8ToString($0);
                   input.click();
                   return 1;
               },
               extension.c_str()) != 0;
}

StorageSync* StorageSync::current = nullptr;

StorageSync::StorageSync(std::string dataDir) : dataDir_(std::move(dataDir)) {
    keeps_ = EM_ASM_INT({ return window.icefloeStorage && window.icefloeStorage.keeps ? 1 : 0; }) != 0;
    current = this;
}

StorageSync::~StorageSync() {
    if (current == this) current = nullptr;
}

void StorageSync::WhenKept(std::function<void(bool kept)> done) {
    if (!keeps_) {
        done(false);
        return;
    }
    questions_.push_back({0, std::move(done)});
}

namespace {
uint64_t ContentHash(const std::string& path) {
    // FNV-1a over the file's bytes: cheap, and only for files written in the last second or two.
    uint64_t hash = 1469598103934665603ull;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[16384];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            for (size_t i = 0; i < n; ++i) hash = (hash ^ buffer[i]) * 1099511628211ull;
        std::fclose(file);
    }
    return hash;
}
}  // namespace

bool StorageSync::Check() {
    // The page's file system tells a file's modification time in whole seconds: two saves of the
    // same size within one second (the level selection's flag set, then taken by the menu) look
    // alike. A file written this second or the one before is told by its bytes as well.
    const int64_t nowSec = static_cast<int64_t>(std::time(nullptr));
    std::map<std::string, FileSeen> now;
    bool changed = false;
    if (DIR* dir = opendir(dataDir_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = dataDir_ + "/" + name;
            struct stat st {};
            if (stat(path.c_str(), &st) != 0) continue;
            FileSeen file;
            file.size = static_cast<int64_t>(st.st_size);
            file.modified = static_cast<int64_t>(st.st_mtim.tv_sec);
            file.node = static_cast<uint64_t>(st.st_ino);
            const auto before = seen_.find(name);
            const bool same = before != seen_.end() && before->second.size == file.size &&
                              before->second.modified == file.modified && before->second.node == file.node;
            // Looked at once more after its second has passed: a write late in that second shows now.
            const bool recent = file.modified >= nowSec - 1;
            if (recent || (same && before->second.hashed)) file.hash = ContentHash(path);
            file.hashed = recent;
            if (!same || (before->second.hashed && file.hash != before->second.hash)) changed = true;
            now[name] = file;
        }
        closedir(dir);
    }
    if (now.size() != seen_.size()) changed = true;
    const bool asked =
        std::any_of(questions_.begin(), questions_.end(), [](const Question& q) { return q.copy == 0; });
    if (!changed && !asked) {
        seen_ = std::move(now);
        return false;
    }
    seen_ = std::move(now);
    if (!keeps_) return false;
    const int copy = EM_ASM_INT({ return window.icefloeStorage ? window.icefloeStorage.copy() : 0; });
    if (copy <= 0) {
        // The page keeps nothing after all: every question is answered no.
        keeps_ = false;
        auto answering = std::move(questions_);
        questions_.clear();
        for (Question& q : answering) q.done(false);
        return false;
    }
    ++copies_;
    for (Question& q : questions_)
        if (q.copy == 0) q.copy = copy;
    return true;
}

void StorageSync::Copied(int copy, bool ok) {
    // Copies end in the order they started: this one holds every change asked about before it began.
    std::vector<Question> answering;
    for (auto it = questions_.begin(); it != questions_.end();) {
        if (it->copy != 0 && it->copy <= copy) {
            answering.push_back(std::move(*it));
            it = questions_.erase(it);
        } else {
            ++it;
        }
    }
    for (Question& q : answering) q.done(ok);
}

}  // namespace web

// From the page (storage.js): how copy number `copy` of the data folder to IndexedDB went.
extern "C" EMSCRIPTEN_KEEPALIVE void icefloe_storage_copied(int copy, int ok) {
    if (web::StorageSync::current) web::StorageSync::current->Copied(copy, ok != 0);
}
