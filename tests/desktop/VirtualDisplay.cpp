/*
 * Starts an Xvfb process for each screen size asked for and points the environment at it, so that
 * SDL opens its windows there. The constructor forks, waits for the display number on a pipe and
 * keeps either a name or an error; the destructor kills and reaps the child. The displays sit in a
 * static map, so later calls with the same size reuse the process and only set the environment
 * again.
 */
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace desktop_testing {

namespace {

// Empty entries are skipped, as in "/usr/bin::/bin"; an unset PATH falls back to the two usual
// directories.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

class Xvfb {
  public:
    Xvfb(int width, int height) {
        if (!OnPath("Xvfb")) {
            error_ = "Xvfb is not installed (Debian package xvfb): the desktop tests need a virtual display";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "no pipe for Xvfb";
            return;
        }
        // Xvfb picks a free display itself and writes its number to the pipe once it accepts clients.
        // It ends with this program however the program ends (a crash or a kill included).
        const std::string fd = std::to_string(fds[1]);
        // Taken before the fork so the child can compare: if the parent died before prctl took
        // effect, no death signal would come, and the changed getppid tells the child to leave.
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 2);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            // Reached only if exec failed; _exit skips the exit handlers and buffered output
            // copied from the test program.
            _exit(127);
        }
        // While the parent held this write end open, a child that died early would give no end of
        // file, and the read below would wait out its timeout.
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            error_ = "Xvfb could not be started";
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The 20 seconds apply to each byte, not to the whole number. Reading "99" and a newline
        // gives the name ":99".
        while (poll(&p, 1, 20000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            error_ = "Xvfb did not start a display";
            return;
        }
        name_ = ":" + number;
    }
    ~Xvfb() {
        // Without a child pid_ is still -1, and kill with -1 would signal every process the user
        // may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string error_;
    std::string name_;
};

}  // namespace

bool CannotRunFails() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::string UseVirtualDisplay() {
    return UseVirtualDisplay(1920, 1200);
}

std::string UseVirtualDisplay(int width, int height) {
    static std::map<std::pair<int, int>, std::unique_ptr<Xvfb>> displays;
    auto& display = displays[{width, height}];
    // A failed start is kept too, so later calls return its error without trying again.
    if (!display) display = std::make_unique<Xvfb>(width, height);
    if (display->error().empty()) {
        setenv("DISPLAY", display->name().c_str(), 1);
        // Either variable could steer SDL away from the X display just named.
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
    }
    return display->error();
}

}  // namespace desktop_testing
