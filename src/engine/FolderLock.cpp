#include "engine/FolderLock.h"

#include <chrono>
#include <thread>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace engine {

FolderLock::FolderLock(const std::string& folder, double waitSeconds) {
#if defined(__EMSCRIPTEN__)
    // A page's data folder lives in its own memory: no other program shares it.
    (void)folder;
    (void)waitSeconds;
    held_ = true;
#else
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        held_ = true;
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            held_ = true;
            return;
        }
        if (std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
#endif
}

FolderLock::~FolderLock() {
#if !defined(__EMSCRIPTEN__)
    // Closing the folder releases the lock.
    if (fd_ >= 0) ::close(fd_);
#endif
}

}  // namespace engine
