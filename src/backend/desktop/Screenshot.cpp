/*
 * Turns RGBA pixels into PNG bytes in memory, works out the player's folders, and puts bytes into
 * a new file without replacing one that is there. SaveScreenshotIn takes the whole path: Encode
 * makes the bytes, then SaveNewFileIn makes the folder, has WriteNew fill and flush a temporary
 * file in it, and links that under the first free name. UserFolder tries an environment variable,
 * then the parsed user directories file, then a default under the home folder. Nothing is kept
 * between calls; a failure comes back as false or an empty string.
 */
#include "backend/desktop/Screenshot.h"

#include <fcntl.h>
#include <pwd.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "engine/Files.h"

namespace desktop {

namespace {
// stb_image_write hands over the encoded bytes through this callback, possibly in several pieces,
// so they are added to the string that `context` points to rather than assigned.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string Encode(const std::vector<unsigned char>& pixels, int width, int height, std::string& error) {
    // The product is taken in size_t so that large sizes do not overflow int. A frame of 1920 by
    // 1080 needs 8294400 bytes; a shorter buffer is refused, because the encoder would read past
    // its end.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "there is no frame to save";
        return {};
    }
    std::string png;
    // The last argument is the length of a row in bytes: four channels a pixel with no padding
    // between rows.
    if (!stbi_write_png_to_func(Append, &png, width, height, 4, pixels.data(), width * 4) || png.empty()) {
        error = "the picture could not be encoded";
        return {};
    }
    return png;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool Absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string Home() {
    // A relative HOME is passed over like a missing one, and the user database is asked instead.
    if (std::string home = Variable("HOME"); Absolute(home)) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return user->pw_dir;
    return {};
}

// Stops at one character, so "/" stays "/" while "/home/ann//" becomes "/home/ann".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Writes all of `bytes` to a new file `path` and flushes it to disk; false with `error` set otherwise
// (the file then removed).
bool WriteNew(const std::string& path, const std::string& bytes, std::string& error) {
    // O_EXCL makes the call fail if the name exists, even as a symbolic link, so nothing already
    // there is truncated or followed.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + " cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before anything was written: the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so it is reported as a full disk; going on would
        // loop forever.
        if (n <= 0) {
            error = path + " cannot be written (" + std::strerror(n < 0 ? errno : ENOSPC) + ")";
            close(fd);
            unlink(path.c_str());
            return false;
        }
        // A write may take fewer bytes than asked for; the next turn goes on from here.
        done += static_cast<size_t>(n);
    }
    // Errors held back by the system can first show up at fsync or close, so success is not
    // reported before both have passed.
    if (fsync(fd) != 0 || close(fd) != 0) {
        error = path + " cannot be written (" + std::strerror(errno) + ")";
        unlink(path.c_str());
        return false;
    }
    return true;
}
}  // namespace

bool WritePng(const std::string& path, const std::vector<unsigned char>& pixels, int width, int height,
              std::string& error) {
    const std::string png = Encode(pixels, width, height, error);
    if (png.empty()) return false;
    if (!engine::files::WriteAtomic(path, png)) {
        error = "the file cannot be written";
        return false;
    }
    return true;
}

// Reads the file line by line without running it as a shell would. A line that does not fit the
// form is skipped and leaves an earlier match standing.
std::string UserFolderIn(std::string_view userDirs, std::string_view key, const std::string& home) {
    std::string found;
    size_t start = 0;
    while (start < userDirs.size()) {
        size_t end = userDirs.find('\n', start);
        if (end == std::string_view::npos) end = userDirs.size();
        std::string_view line = userDirs.substr(start, end - start);
        start = end + 1;
        auto skipBlanks = [&line] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        };
        skipBlanks();
        // Comparing the beginning alone would also accept a longer key; the '=' demanded after
        // optional blanks rules that out. Comment lines fail here, since they begin with '#'.
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        skipBlanks();
        if (line.empty() || line.front() != '=') continue;
        line.remove_prefix(1);
        skipBlanks();
        if (line.empty() || line.front() != '"') continue;
        line.remove_prefix(1);
        std::string value;
        bool closed = false;
        for (size_t i = 0; i < line.size(); ++i) {
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the value.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed) continue;
        if (value.rfind("$HOME", 0) == 0) {
            // "$HOME" is five characters. What follows must be empty or begin with '/', so
            // "$HOME/Pics" is expanded and "$HOMES/Pics" is refused.
            const std::string rest = value.substr(5);
            if ((!rest.empty() && rest[0] != '/') || !Absolute(home)) continue;
            value = home + rest;
        } else if (!Absolute(value)) {
            continue;
        }
        // No break here: a later line for the same key wins over this one.
        found = WithoutTrailingSlashes(value);
    }
    return found;
}

std::string PicturesFolderIn(std::string_view userDirs, const std::string& home) {
    return UserFolderIn(userDirs, "XDG_PICTURES_DIR", home);
}

std::string UserFolder(const std::string& key, const std::string& fallback) {
    if (std::string named = Variable(key.c_str()); Absolute(named)) return WithoutTrailingSlashes(named);
    const std::string home = Home();
    std::string config = Variable("XDG_CONFIG_HOME");
    // With neither an absolute XDG_CONFIG_HOME nor a home folder, `config` stays empty and no file
    // is looked for.
    if (!Absolute(config)) config = home.empty() ? std::string() : home + "/.config";
    if (!config.empty()) {
        if (const auto text = engine::files::Read(config + "/user-dirs.dirs")) {
            if (std::string named = UserFolderIn(*text, key, home); !named.empty()) return named;
        }
    }
    return home.empty() ? std::string() : home + "/" + fallback;
}

std::string PicturesFolder() {
    return UserFolder("XDG_PICTURES_DIR", "Pictures");
}

std::string DocumentsFolder() {
    return UserFolder("XDG_DOCUMENTS_DIR", "Documents");
}

std::string ScreenshotName(const std::string& program, std::time_t when, int n) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    // strftime returns 0 when the result does not fit and then leaves the buffer undefined, so it
    // is made an empty string.
    if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local) == 0) stamp[0] = '\0';
    return NumberedName(program + "-" + stamp, ".png", n);
}

std::string SaveNewFileIn(const std::string& folder, const std::string& bytes,
                          const std::function<std::string(int n)>& nameFor, std::string& error) {
    if (!Absolute(folder)) {
        error = "there is no folder for it (no home folder is known)";
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        error = "the folder " + folder + " cannot be made (" +
                (ec ? ec.message() : std::string("a file of that name is in the way")) + ")";
        return {};
    }
    // Written whole beside its place first, then linked under the first free name: a file is never
    // seen half-written and never takes the place of another.
    const std::string temporary = engine::files::TemporaryPathFor(folder + "/" + nameFor(1));
    // WriteNew refuses an existing name, so a leftover temporary file has to go first.
    unlink(temporary.c_str());
    if (!WriteNew(temporary, bytes, error)) return {};
    for (int n = 1; n <= 100; ++n) {
        const std::string path = folder + "/" + nameFor(n);
        // link fails with EEXIST when the name is taken, so testing and claiming the name are one
        // step. After success the file has two names, and the temporary one is dropped.
        if (link(temporary.c_str(), path.c_str()) == 0) {
            unlink(temporary.c_str());
            return path;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: the same, checked and renamed.
        struct stat existing {};
        // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
        // The test is needed because rename would replace what is there.
        if (lstat(path.c_str(), &existing) == 0) continue;
        if (rename(temporary.c_str(), path.c_str()) == 0) return path;
        error = path + " cannot be written (" + std::strerror(errno) + ")";
        unlink(temporary.c_str());
        return {};
    }
    unlink(temporary.c_str());
    error = "a hundred files of that name are there already";
    return {};
}

// With stem "a" and extension ".png", n 1 gives "a.png" and n 3 gives "a-3.png".
std::string NumberedName(const std::string& stem, const std::string& extension, int n) {
    return n > 1 ? stem + "-" + std::to_string(n) + extension : stem + extension;
}

std::string SaveScreenshotIn(const std::string& folder, const std::string& program,
                             const std::vector<unsigned char>& pixels, int width, int height,
                             std::time_t when, std::string& error) {
    const std::string png = Encode(pixels, width, height, error);
    if (png.empty()) return {};
    // The lambda holds `program` by reference, which is enough because SaveNewFileIn calls it
    // before returning.
    return SaveNewFileIn(
        folder, png, [&program, when](int n) { return ScreenshotName(program, when, n); }, error);
}

}  // namespace desktop
