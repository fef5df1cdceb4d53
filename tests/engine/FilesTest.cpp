// How the game reads and writes its files, on real files, FIFOs, devices and links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;
namespace files = engine::files;
using Status = files::ReadResult::Status;

bool IsFifo(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Only regular files are read, and only up to their bound: a FIFO used to hang the start, a link to a
// device to read without end, a huge file to be read whole.
TEST(FilesTest, OnlyRegularFilesWithinTheirBoundAreRead) {
    testing_support::TempDir dir;
    const std::string path = dir.file("file");
    struct Case {
        const char* what;
        std::function<void()> make;
        Status status;
        const char* error;  // part of the reason given
    };
    const size_t bound = 1024;
    const Case cases[] = {
        {"a regular file", [&] { ASSERT_TRUE(files::WriteAtomic(path, "abc")); }, Status::Ok, ""},
        {"nothing", [] {}, Status::Missing, ""},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, Status::Unfit, "a FIFO"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, Status::Unfit,
         "its link leads to /dev/zero, a character device"},
        {"a link to /dev/urandom", [&] { fs::create_symlink("/dev/urandom", path); }, Status::Unfit,
         "a character device"},
        {"a file of 2 GiB",
         [&] {
             ASSERT_TRUE(files::WriteAtomic(path, ""));
             fs::resize_file(path, size_t{2} << 30);
         },
         Status::Unfit, "larger than 1 KiB"},
        {"a byte beyond the bound",
         [&] { ASSERT_TRUE(files::WriteAtomic(path, std::string(bound + 1, 'x'))); }, Status::Unfit,
         "larger than 1 KiB"},
        {"exactly the bound", [&] { ASSERT_TRUE(files::WriteAtomic(path, std::string(bound, 'x'))); },
         Status::Ok, ""},
        {"a folder", [&] { fs::create_directory(path); }, Status::Failed, "Is a directory"},
        {"a link to a drive that is away", [&] { fs::create_symlink(dir.file("away/file"), path); },
         Status::Failed, "which cannot be reached: No such file or directory"},
        {"links in a loop",
         [&] { fs::create_symlink(dir.file("loop"), path), fs::create_symlink(path, dir.file("loop")); },
         Status::Failed, "Too many levels of symbolic links"},
        {"a link to a regular file",
         [&] {
             ASSERT_TRUE(files::WriteAtomic(dir.file("real"), "abc"));
             fs::create_symlink("real", path);
         },
         Status::Ok, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        fs::remove(dir.file("loop"));
        c.make();
        const testing_support::HangGuard guard(20);
        const files::ReadResult read = files::ReadFile(path, bound);
        EXPECT_EQ(read.status, c.status) << read.error;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
        if (c.status == Status::Ok) {
            EXPECT_EQ(read.bytes.size(), std::string(c.what) == "exactly the bound" ? bound : 3u);
        } else {
            EXPECT_TRUE(read.bytes.empty());
        }
    }
}

// A link stays a link: the file it leads to is replaced, with its temporary file beside it, not
// beside the link.
TEST(FilesTest, WritingThroughALinkReplacesTheFileItLeadsTo) {
    for (const bool relative : {true, false}) {
        testing_support::TempDir data, drive;
        const std::string link = data.file("settings.json"), target = drive.file("settings.json");
        ASSERT_TRUE(files::WriteAtomic(target, "old"));
        fs::create_symlink(relative ? fs::relative(target, data.path()).string() : target, link);
        const fs::path before = fs::read_symlink(link);
        std::string error;
        ASSERT_TRUE(files::WriteAtomic(link, "new", &error)) << error;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), before);
        EXPECT_EQ(files::Read(target), "new");
        EXPECT_EQ(std::distance(fs::directory_iterator(data.path()), {}), 1) << "no temporary file left";
        EXPECT_EQ(std::distance(fs::directory_iterator(drive.path()), {}), 1);
    }
}

// Nothing is written over what cannot be reached or is no regular file: the link and what it leads to
// stay as they are, and the reason is given.
TEST(FilesTest, NothingIsWrittenOverWhatCannotBeReachedOrIsNoFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.json");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* error;
    };
    const Case cases[] = {
        {"a link to a drive that is away", [&] { fs::create_symlink(dir.file("away/settings.json"), path); },
         "cannot be reached"},
        {"a link to a FIFO",
         [&] { ::mkfifo(dir.file("fifo").c_str(), 0644), fs::create_symlink("fifo", path); }, "a FIFO"},
        {"a FIFO", [&] { ::mkfifo(path.c_str(), 0644); }, "a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        fs::remove(dir.file("fifo"));
        c.make();
        const auto kind = fs::symlink_status(path).type();
        const std::optional<fs::path> link =
            fs::is_symlink(path) ? std::optional(fs::read_symlink(path)) : std::nullopt;
        std::string error;
        EXPECT_FALSE(files::WriteAtomic(path, "new", &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(fs::symlink_status(path).type(), kind);
        if (link) {
            EXPECT_EQ(fs::read_symlink(path), *link);
        }
        EXPECT_FALSE(fs::exists(dir.file("away")));
        if (fs::exists(dir.file("fifo"))) {
            EXPECT_TRUE(IsFifo(dir.file("fifo")));
        }
    }
}

// A temporary file is created anew: a link planted under its name (in a folder others could write)
// used to have the save land in the file it led to, and the saved file become a link to it.
TEST(FilesTest, ATemporaryFileIsNeverOpenedThroughWhatHoldsItsName) {
    testing_support::TempDir data, elsewhere;
    const std::string path = data.file("settings.json"), victim = elsewhere.file("passwd");
    const std::string temp = files::TemporaryPathFor(path);
    EXPECT_EQ(temp, path + ".tmp-" + std::to_string(::getpid()));
    const std::pair<const char*, std::function<void()>> plants[] = {
        {"a link to another file", [&] { fs::create_symlink(victim, temp); }},
        {"a link to nowhere", [&] { fs::create_symlink(elsewhere.file("none"), temp); }},
        {"a FIFO", [&] { ::mkfifo(temp.c_str(), 0644); }},
        {"a file", [&] { ASSERT_TRUE(files::WriteAtomic(temp, "planted")); }},
    };
    for (const auto& [what, plant] : plants) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(files::WriteAtomic(victim, "root:x:0:0"));
        fs::remove(path);
        plant();
        const testing_support::HangGuard guard(20);
        ASSERT_TRUE(files::WriteAtomic(path, "{\"ints\": {}}"));
        EXPECT_EQ(files::Read(victim), "root:x:0:0");
        EXPECT_FALSE(fs::exists(elsewhere.file("none")));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(files::Read(path), "{\"ints\": {}}");
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));

        plant();
        ASSERT_TRUE(files::WriteDurably(temp, "copy"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp)));
        EXPECT_EQ(files::Read(victim), "root:x:0:0");
        fs::remove(temp);
    }
}

// With "name.damaged" to "name.damaged-999" there, the damaged file used to be renamed over the last
// of them while the log said it was kept.
TEST(FilesTest, AKeptCopyIsNeverOverwritten) {
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.json");
    const auto name = [&](int n) {
        return n == 0 ? path + ".damaged" : path + ".damaged-" + std::to_string(n);
    };
    for (int n = 0; n <= 999; ++n) ASSERT_TRUE(files::WriteAtomic(name(n), std::to_string(n)));
    ASSERT_TRUE(files::WriteAtomic(path, "new damage"));
    EXPECT_EQ(files::MoveAside(path), name(1000));
    EXPECT_EQ(files::Read(name(1000)), "new damage");
    for (int n = 0; n <= 999; ++n) ASSERT_EQ(files::Read(name(n)), std::to_string(n)) << n;
    // The first free name is taken; a FIFO is moved as it is.
    fs::remove(name(5));
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(files::MoveAside(path), name(5));
    EXPECT_TRUE(IsFifo(name(5)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_EQ(files::MoveAside(path), "") << "nothing to move";
}

// Relative paths in XDG_DATA_HOME or HOME used to put the data under the working folder; without HOME
// the user's entry gives the home folder.
TEST(FilesTest, TheDefaultDataFolderIsAlwaysAnAbsolutePath) {
    const auto keep = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdgBefore = keep("XDG_DATA_HOME"), homeBefore = keep("HOME");
    const struct passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry && entry->pw_dir);
    const std::string own = std::string(entry->pw_dir) + "/.local/share/";
    struct Case {
        const char* xdg;   // nullptr: not set
        const char* home;  // nullptr: not set
        const char* name;  // the program's folder name
        std::string folder;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "icefloe", "/data/xdg/icefloe"},
        {"data/xdg", "/home/ann", "icefloe", "/home/ann/.local/share/icefloe"},
        {"", "/home/ann", "icefloe", "/home/ann/.local/share/icefloe"},
        {nullptr, "/home/ann", "icefloe", "/home/ann/.local/share/icefloe"},
        {nullptr, nullptr, "icefloe", own + "icefloe"},
        {nullptr, "", "icefloe", own + "icefloe"},
        {"./xdg", "home/ann", "icefloe", own + "icefloe"},
        {"/data/xdg", "/home/ann", "drift", "/data/xdg/drift"},
        {nullptr, "/home/ann", "drift", "/home/ann/.local/share/drift"},
        {nullptr, nullptr, "drift", own + "drift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)") + " " +
                     c.name);
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(files::DefaultDataDir(c.name), c.folder);
    }
    xdgBefore ? ::setenv("XDG_DATA_HOME", xdgBefore->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    homeBefore ? ::setenv("HOME", homeBefore->c_str(), 1) : ::unsetenv("HOME");
}

// A folder other users can write is no place for the game's files, unless it is sticky and ours.
TEST(FilesTest, AFolderOthersCanWriteIsNamedAsAProblem) {
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    struct Case {
        mode_t mode;
        bool otherOwner;  // owned by another user (or, with the group bit, another group)
        bool problem;
    };
    const Case cases[] = {
        {0700, false, false},  {0755, false, false}, {0777, false, true},  {0703, false, true},
        {01777, false, false}, {01777, true, true},  {0770, false, false}, {0770, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.otherOwner ? " of another" : " of ours"));
        if (c.otherOwner && !root) continue;  // only root hands a folder to another user
        testing_support::TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(dir.path().c_str(), c.mode & S_ISVTX ? nobody : ::geteuid(),
                              c.mode & S_ISVTX ? ::getegid() : nobody),
                      0);
        }
        const std::string problem = files::DataFolderProblem(dir.path());
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
        if (c.problem) {
            EXPECT_NE(problem.find("other users can write"), std::string::npos) << problem;
        }
    }
}

}  // namespace
