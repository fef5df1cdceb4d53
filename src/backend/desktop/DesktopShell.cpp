#include "backend/desktop/DesktopShell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace desktop {

DesktopShell::~DesktopShell() {
    Reap(false);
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
    // Under WNOHANG waitpid gives 0 for a child still running, which stays listed; an ended child
    // gives its id and an error gives -1, and both drop the entry.
    std::erase_if(children_, [wait](int child) {
        int status = 0;
        return waitpid(child, &status, wait ? 0 : WNOHANG) != 0;
    });
}

}  // namespace desktop
