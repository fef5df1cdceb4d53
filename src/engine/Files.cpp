/*
 * Reads, replaces and tidies the program's files on a POSIX system, and works out which folders it
 * uses. Inspect follows links by hand and classifies what a path leads to; ReadFile and
 * WriteAtomic both ask it before they open anything. A write goes to a temporary file beside the
 * final target, is synced, and is then renamed over the target, so a reader sees the old content
 * or the new. Temporaries carry the process id, which lets RemoveStaleTemporaries pick out those
 * of processes that have ended. Failures come back as return values and texts rather than
 * exceptions, and PrepareDataFolder also logs them.
 */
#include "engine/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/Log.h"

namespace engine::files {

namespace fs = std::filesystem;

namespace {

// Purely textual: "save.dat" gives ".", "/save.dat" gives "/" and "/a/b" gives "/a".
std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string KindName(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A link would come out as Other, so Inspect calls this only once it has followed links to their
// end.
FileInfo::Kind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileInfo::Kind::Regular;
    if (S_ISDIR(mode)) return FileInfo::Kind::Folder;
    return FileInfo::Kind::Other;
}

// Takes the error number as an argument, so callers hand over errno before another call can change
// it.
FileInfo& Unreachable(FileInfo& info, int error) {
    info.kind = FileInfo::Kind::Unreachable;
    info.error = std::strerror(error);
    return info;
}

// Another user's link in a folder that others can write may have been planted there to make the game
// write where its owner chooses; only links of ours or of the folder's owner are followed there.
bool Trusted(const std::string& link, const struct stat& st) {
    struct stat folder {};
    if (::stat(Parent(link).c_str(), &folder) != 0) return false;
    return !(folder.st_mode & S_IWOTH) || st.st_uid == ::geteuid() || st.st_uid == folder.st_uid;
}

// A unit is used only when it divides the size exactly, so the text never rounds: 3072 gives "3
// KiB", but 1536 gives "1536 bytes".
std::string Size(size_t bytes) {
    if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (size_t{1} << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// Returns false so that callers can write "return Fail(...)"; a null `error` means the caller does
// not want the reason.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// A rename or a new name is an entry in the folder, so it is the folder that must be synced for it
// to survive a crash. This is best effort: by now the change has been made, and a failure is not
// reported.
void SyncFolderOf(const std::string& path) {
    const int dfd = ::open(Parent(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Creates the file, never opening anything that was there: a link planted under the name would
// otherwise have the write land in the file it leads to.
int CreateExclusive(const std::string& path) {
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only the first EEXIST leads to the unlink below and a second try; if the name is taken
        // again at once, the caller gets the error.
        if (fd >= 0 || errno != EEXIST || attempt > 0) return fd;
        // The name is this process's own; whatever holds it is a leftover or planted. Unlinking
        // removes a link itself, never its target.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
        // written.
        done += static_cast<size_t>(n);
    }
    return true;
}

// Looks for names such as "scores.tmp-4711" beside "scores" and removes those whose process has
// ended. Files with this process's own id count as stale too, left by an earlier process that had
// the same id, so this must not run while a write to the same path is under way.
int RemoveStaleBeside(const std::string& path) {
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ".tmp-";
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A name that is just the prefix is skipped here, because std::stol below would throw on
        // an empty string.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // Nine digits at most: 999999999 still fits a 32-bit pid_t, and std::stol cannot overflow.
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

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16 * 1024);
    int rc = 0;
    // ERANGE means the buffer was too small for the entry. It doubles from 16 KiB up to 1 MiB, and
    // if even that is too small, the result is empty.
    while ((rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t{1} << 20))
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || !found || !entry.pw_dir || entry.pw_dir[0] != '/') return {};
    // pw_dir points into `buffer`; the returned string is a copy, made before the buffer is freed.
    return entry.pw_dir;
}

}  // namespace

// Follows links, and is false for folders and for paths that cannot be examined.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

FileInfo Inspect(const std::string& path) {
    FileInfo info;
    info.target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Only a name that is itself absent counts as missing. A link whose target is absent ends
        // as Unreachable in the loop below, so WriteAtomic refuses it instead of creating the
        // target.
        if (errno == ENOENT) return info;
        return Unreachable(info, errno);
    }
    for (int hops = 0; S_ISLNK(st.st_mode); ++hops) {
        info.link = true;
        // Links that lead round in a circle would never end; after 40 have been followed, the next
        // one gives the system's own "too many links" error.
        if (hops == 40) return Unreachable(info, ELOOP);
        if (!Trusted(info.target, st)) {
            info.kind = FileInfo::Kind::Unreachable;
            info.error = "a link of another user's in a folder that others can write";
            return info;
        }
        std::vector<char> to(PATH_MAX + 1);
        const ssize_t n = ::readlink(info.target.c_str(), to.data(), to.size() - 1);
        if (n < 0) return Unreachable(info, errno);
        // readlink does not terminate the text, so its length comes from `n`.
        const std::string next(to.data(), static_cast<size_t>(n));
        // A relative link counts from the folder that holds it: "/a/save" linking to "data/x"
        // leads to "/a/data/x".
        info.target = next[0] == '/' ? next : Join(Parent(info.target), next);
        if (::lstat(info.target.c_str(), &st) != 0) return Unreachable(info, errno);
    }
    info.kind = KindOf(st.st_mode);
    if (info.kind == FileInfo::Kind::Other) info.error = KindName(st.st_mode);
    return info;
}

std::string Describe(const FileInfo& info) {
    switch (info.kind) {
        case FileInfo::Kind::Missing:
            return "there is no such file";
        case FileInfo::Kind::Regular:
            return "a regular file";
        case FileInfo::Kind::Folder:
            return std::strerror(EISDIR);
        case FileInfo::Kind::Other:
            return info.link ? "its link leads to " + info.target + ", " + info.error : info.error;
        case FileInfo::Kind::Unreachable:
            return info.link ? "its link leads to " + info.target + ", which cannot be reached: " + info.error
                             : info.target + " cannot be reached: " + info.error;
    }
    return {};
}

// Tells apart a file that could not be read (Failed) from one that was reached but is of the wrong
// kind or too large (Unfit). Each failure goes through `fail`, which also drops the bytes read so
// far, so a caller never gets part of a file.
ReadResult ReadFile(const std::string& path, size_t maxBytes) {
    ReadResult result;
    const auto fail = [&](ReadResult::Status status, std::string why) {
        result.status = status;
        result.error = std::move(why);
        result.bytes.clear();
        return result;
    };
    const FileInfo info = Inspect(path);
    switch (info.kind) {
        case FileInfo::Kind::Missing:
            return result;
        case FileInfo::Kind::Regular:
            break;
        case FileInfo::Kind::Folder:
        case FileInfo::Kind::Unreachable:
            return fail(ReadResult::Status::Failed, Describe(info));
        case FileInfo::Kind::Other:
            return fail(ReadResult::Status::Unfit, Describe(info));
    }
    // Non-blocking, and checked again once open: a FIFO swapped in meanwhile must not hang the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(ReadResult::Status::Failed, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so it is kept first; the read loop does the same.
        const int error = errno;
        ::close(fd);
        return fail(ReadResult::Status::Failed, std::strerror(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return fail(ReadResult::Status::Failed, std::strerror(EISDIR));
        return fail(ReadResult::Status::Unfit, KindName(st.st_mode));
    }
    const std::string tooLarge = "larger than " + Size(maxBytes);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(ReadResult::Status::Unfit, tooLarge);
    }
    result.bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        // One byte beyond the bound tells a file that grew past it.
        const size_t room = maxBytes - result.bytes.size() + 1;
        // With a bound of 10 and 8 bytes read, `room` is 3; if 3 more arrive, the 11 bytes exceed
        // the bound and the file is Unfit. `room` is at least 1 here, so a result of 0 does mean
        // the end of the file.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return fail(ReadResult::Status::Failed, std::strerror(error));
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<size_t>(n));
        if (result.bytes.size() > maxBytes) {
            ::close(fd);
            return fail(ReadResult::Status::Unfit, tooLarge);
        }
    }
    ::close(fd);
    result.status = ReadResult::Status::Ok;
    return result;
}

// For callers that don't need the reason: missing, failed and unfit all give nullopt, while an
// empty file gives an empty string.
std::optional<std::string> Read(const std::string& path, size_t maxBytes) {
    ReadResult result = ReadFile(path, maxBytes);
    if (!result.ok()) return std::nullopt;
    return std::move(result.bytes);
}

// On failure a partly written file may remain under `path`; removing it is left to the caller, as
// WriteAtomic does.
bool WriteDurably(const std::string& path, const std::string& bytes, std::string* error) {
    const int fd = CreateExclusive(path);
    if (fd < 0) return Fail(error, std::strerror(errno));
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    // close can report a write error too. An earlier error takes precedence, which is why it was
    // saved before this call.
    if (::close(fd) != 0 && ok) return Fail(error, std::strerror(errno));
    return ok || Fail(error, std::strerror(writeError));
}

bool Replace(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) return Fail(error, std::strerror(errno));
    // Make the rename itself durable.
    SyncFolderOf(to);
    return true;
}

// Writes to where a link leads, so the link itself stays. The sync in WriteDurably has to come
// before the rename, or a crash could leave the final name on a file whose content never reached
// the disk.
bool WriteAtomic(const std::string& path, const std::string& bytes, std::string* error) {
    const FileInfo info = Inspect(path);
    if (info.kind != FileInfo::Kind::Missing && info.kind != FileInfo::Kind::Regular)
        return Fail(error, Describe(info));
    // Beside the target, hence normally on the same file system, which rename requires.
    const std::string temp = TemporaryPathFor(info.target);
    if (!WriteDurably(temp, bytes, error) || !Replace(temp, info.target, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool Remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

// There is one name per path and process, so two writes of the same path in one process must not
// overlap: the second would unlink the first one's file.
std::string TemporaryPathFor(const std::string& path) {
    return path + ".tmp-" + std::to_string(::getpid());
}

int RemoveStaleTemporaries(const std::string& path) {
    int removed = RemoveStaleBeside(path);
    const FileInfo info = Inspect(path);
    // WriteAtomic puts its temporary beside the link's target, which may be in another folder and
    // have another file name.
    if (info.link && info.kind == FileInfo::Kind::Regular) removed += RemoveStaleBeside(info.target);
    return removed;
}

// Returns the new name, or an empty string when nothing was moved. The first free name is taken:
// ".damaged", then ".damaged-1", ".damaged-2" and so on, so earlier copies are kept.
std::string MoveAside(const std::string& path) {
    for (long n = 0; n < 1000000; ++n) {
        const std::string aside = n == 0 ? path + ".damaged" : path + ".damaged-" + std::to_string(n);
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (errno != ENOENT) return {};
        // A second name that cannot take one that exists (as a rename would), then the old one goes.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            // If the old name cannot be removed, the new one is taken back, so the file does not
            // stay under both.
            if (::unlink(path.c_str()) != 0) {
                ::unlink(aside.c_str());
                return {};
            }
            SyncFolderOf(aside);
            return aside;
        }
        // Another process took the name after the lstat above; the next number is tried.
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return {};
        // No hard link here (a folder; a file system without them, as the browser's): the name was
        // free a moment ago.
        if (::rename(path.c_str(), aside.c_str()) != 0) return {};
        SyncFolderOf(aside);
        return aside;
    }
    return {};
}

bool CreateDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code isError;
    // The state afterwards decides, not `ec`: a folder that was already there is a success.
    if (fs::is_directory(path, isError)) return true;
    return Fail(error, ec ? ec.message() : std::string("it is not a folder"));
}

// An empty result means no objection, which includes a path that is missing or not a folder;
// PrepareDataFolder therefore creates the folder first.
std::string DataFolderProblem(const std::string& dir) {
#ifdef __EMSCRIPTEN__
    // The page's folder lives in the browser's storage of this page alone; it has no other users.
    (void)dir;
    return {};
#else
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    // Group write matters only when the group is not ours: mode 0775 passes with our effective
    // group and is reported with another.
    const bool othersWrite = (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != ::getegid());
    if (!othersWrite) return {};
    // A sticky folder of ours: others may add files, but cannot replace or remove ours.
    if ((st.st_mode & S_ISVTX) && st.st_uid == ::geteuid()) return {};
    char mode[16];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string("other users can write in it (mode ") + mode +
           ((st.st_mode & S_ISVTX) ? ", sticky but not ours)" : ")");
#endif
}

// An empty result means that nothing is to be saved in this run. When the folder cannot be made,
// `dir` is still returned, and only the log tells of it.
std::string PrepareDataFolder(const std::string& dir) {
    if (dir.empty()) return dir;
    std::string why;
    if (!CreateDirectories(dir, &why)) {
        Log::Error("The data folder " + dir + " cannot be made (" + why + "); nothing can be saved there");
        return dir;
    }
    if (const std::string problem = DataFolderProblem(dir); !problem.empty()) {
        Log::Error("The data folder " + dir + " is not used: " + problem +
                   ". The game starts from the default settings and saves nothing in this run");
        return {};
    }
    return dir;
}

std::string DefaultDataDir(const std::string& folderName) {
    // Relative paths in these variables are not valid and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return Join(xdg, folderName);
    const std::string home = HomeDir();
    // With no home folder known the result is empty, which PrepareDataFolder passes on unchanged.
    return home.empty() ? std::string() : Join(Join(home, ".local/share"), folderName);
}

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc, the current folder stands in.
    return ec ? std::string(".") : exe.parent_path().string();
}

// A program in "/opt/game/bin" gets "/opt/game/share/" plus the name. The ".." is resolved in the
// text alone, without looking at the disk.
std::string PackagedAssetsDir(const std::string& folderName) {
    return (fs::path(ExecutableDir()) / ".." / "share" / folderName).lexically_normal().string();
}

std::string Join(const std::string& dir, const std::string& name) {
    // An empty `dir` adds no slash, which would turn a relative name into an absolute one.
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace engine::files
