/*
 * Reads whole files, replaces them so that a reader finds either the old or the new contents, and
 * works out the program's folders. A write goes to a temporary file beside the target, is synced,
 * and is then renamed over it. A crash before the rename leaves that temporary behind, and its
 * name carries the writer's process id so that a later cleanup can tell whether the writer still
 * runs.
 */
#include "engine/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine::files {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
    std::error_code ec;
    // With the error code, a failed lookup gives false instead of throwing; a directory gives
    // false too.
    return fs::is_regular_file(path, ec);
}

ReadResult ReadFile(const std::string& path) {
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Missing is kept apart from Failed so a caller can tell a file that isn't there from one
        // that can't be opened.
        result.status = errno == ENOENT ? ReadResult::Status::Missing : ReadResult::Status::Failed;
        result.error = std::strerror(errno);
        return result;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = ReadResult::Status::Failed;
            result.error = std::strerror(errno);
            // A failed read never hands back the part read so far.
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = ReadResult::Status::Ok;
    return result;
}

std::optional<std::string> Read(const std::string& path) {
    ReadResult result = ReadFile(path);
    if (!result.ok()) return std::nullopt;
    // The explicit move avoids a copy, since a member of a local isn't moved implicitly on return.
    return std::move(result.bytes);
}

namespace {
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than asked: after 10 of 25, the next call starts at offset
        // 10 with 15 left.
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool WriteDurably(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close() stands first so the descriptor is released even when the write or sync failed.
    return ::close(fd) == 0 && ok;
}

bool Replace(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    // Make the rename itself durable.
    const fs::path target(to);
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // True even if the folder couldn't be synced, because the new file is already in place under
    // its name.
    return true;
}

bool WriteAtomic(const std::string& path, const std::string& bytes) {
    // The same process and path always give the same temporary, so two threads must not write one
    // path at once.
    const std::string temp = TemporaryPathFor(path);
    if (!WriteDurably(temp, bytes) || !Replace(temp, path)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool Remove(const std::string& path) {
    std::error_code ec;
    // False means either that nothing was there or that removal failed.
    return fs::remove(path, ec);
}

std::string TemporaryPathFor(const std::string& path) {
    return path + ".tmp-" + std::to_string(::getpid());
}

// Must not run while this process is writing the same path: a temporary with its own id counts as
// left over from an earlier process.
int RemoveStaleTemporaries(const std::string& path) {
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ".tmp-";
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A name equal to the bare prefix is skipped, as std::stol would throw on empty digits.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // Nine digits at most, so 999999999 is the largest id and fits a 32-bit pid_t.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // A process that still runs may be writing it right now; its own rename will take it away.
        const bool running = pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
        if (running) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

std::string MoveAside(const std::string& path) {
    std::string aside = path + ".damaged";
    // Earlier copies are kept: with .damaged and .damaged-1 present, the next is .damaged-2.
    for (int n = 1; fs::exists(aside) && n < 1000; ++n) aside = path + ".damaged-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    return ec ? std::string() : aside;
}

bool CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Checks the outcome, because create_directories also returns false when the folder already
    // exists.
    return fs::is_directory(path, ec);
}

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return Join(xdg, "icefloe");
    const char* home = std::getenv("HOME");
    // Without a usable HOME this becomes ./.local/share/icefloe.
    return Join(Join(home && *home ? home : ".", ".local/share"), "icefloe");
}

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string PackagedAssetsDir() {
    // Normalised as text only: /opt/game/bin gives /opt/game/share/icefloe.
    return (fs::path(ExecutableDir()) / ".." / "share" / "icefloe").lexically_normal().string();
}

std::string Join(const std::string& dir, const std::string& name) {
    // Adding a slash to an empty folder would turn a relative name into one at the root.
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace engine::files
