#include "backend/desktop/DesktopShell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

extern char** environ;

namespace desktop {

DesktopShell::~DesktopShell() {
    Reap(false);
}

bool DesktopShell::IsWebAddress(const std::string& url) {
    const auto starts = [&](const char* prefix) {
        const std::string p(prefix);
        if (url.size() <= p.size()) return false;
        return std::equal(p.begin(), p.end(), url.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    if (!starts("http://") && !starts("https://")) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

bool DesktopShell::OpenUrl(const std::string& url) {
    Reap(false);
    if (!IsWebAddress(url)) return false;
    std::string program = "xdg-open", argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(child);
    return true;
}

bool DesktopShell::ExportFile(const std::string& name, std::string bytes) {
    return exports_.Start(name, std::move(bytes));
}

// xdg-open hands the address to the browser and ends; its exit is collected so that no zombie stays.
void DesktopShell::Reap(bool wait) {
    std::erase_if(children_, [wait](int child) {
        int status = 0;
        return waitpid(child, &status, wait ? 0 : WNOHANG) != 0;
    });
}

}  // namespace desktop
