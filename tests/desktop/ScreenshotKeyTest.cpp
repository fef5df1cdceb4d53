// F12 in the game's window: a PNG of the frame as the player sees it in the player's pictures folder
// (wherever the environment or the user directories file puts it), "Screenshot saved" on the screen
// but not in the picture, and a folder that cannot be made told of while the game goes on.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "backend/desktop/Screenshot.h"
#include "backend/desktop/ScreenshotKey.h"
#include "core/Names.h"
#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

using desktop::ScreenshotKey;
using desktop_testing::GameWindowTest;
namespace fs = std::filesystem;

// Feeds PicturesFolderIn the text of a user directories file and a home folder as plain strings,
// so neither the disk nor the environment takes part. An empty result stands for a file that names
// no folder.
TEST(PicturesFolder, TheUserDirectoriesFileIsReadAsItsFormatIsWritten) {
    const std::string home = "/home/ann";
    struct Case {
        const char* file;
        const char* folder;  // empty: it names none
    };
    // The accepted cases fix these rules: spaces before the key and round the equals sign are
    // allowed, a slash at the end is dropped, a backslash before a quote or a dollar sign is taken
    // away, and the last of two assignments wins ("a" then "b" gives /home/ann/b). A value must
    // stand in closed quotes and start with "/" or with $HOME as a whole word, so $HOMEWORK is
    // refused, as is a key that merely starts like the right one.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
        {"# the desktop's own folders\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
         "/home/ann/Bilder"},
        {"  XDG_PICTURES_DIR = \"/srv/pictures/\"", "/srv/pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" \\$1\"\n", "/home/ann/My \"Pics\" $1"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/ann/b"},
        // Not of the format: none.
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""},
        {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
        {"XDG_PICTURES_DIRS=\"$HOME/Pictures\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::PicturesFolderIn(c.file, home), c.folder) << c.file;
    // Without a home folder "$HOME" means nothing.
    EXPECT_EQ(desktop::PicturesFolderIn("XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""), "");
}

// The name is built from local time, so the expected text holds only in a known zone: the test
// sets UTC for the process and puts the former zone back at the end. The last argument numbers
// pictures of one second: 1 adds nothing to the name, 2 adds "-2".
TEST(PicturesFolder, APictureIsNamedByTheDateAndTimeItWasTaken) {
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may overwrite or free the text getenv pointed to. Afterwards the
    // pointer serves only to tell whether TZ was set at all.
    const std::string was = zone ? zone : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library read TZ again; conversions that don't do so themselves would keep the
    // old zone.
    tzset();
    const std::time_t when = 1798985109;  // 2027-01-03 14:05:09 UTC
    EXPECT_EQ(desktop::ScreenshotName("Icefloe", when, 1), "Icefloe-2027-01-03-14-05-09.png");
    EXPECT_EQ(desktop::ScreenshotName("Icefloe", when, 2), "Icefloe-2027-01-03-14-05-09-2.png");
    EXPECT_EQ(desktop::ScreenshotName("Drift", when, 1), "Drift-2027-01-03-14-05-09.png")
        << "another program's";
    // An empty TZ is not the same as none: empty means UTC, while none means the system's own
    // zone. So a variable that was missing is removed, not set to "".
    if (zone)
        setenv("TZ", was.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Four bytes a pixel, rows one after another without gaps. A width of 0 marks a picture that could
// not be decoded, which Differing counts as wholly different.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// Asks for four channels whatever the file holds, so the result lines up byte for byte with what
// ReadPixels gives. A file that is missing or unreadable gives an empty Image.
Image Decode(const std::string& path) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return {};
    image.rgba.assign(data, data + static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    stbi_image_free(data);
    return image;
}

// The share of the pixels inside `box` (pixels, origin top-left; all of the picture if empty) that
// differ between two pictures of one size by more than a little.
double Differing(const Image& a, const Image& b, engine::Rect box = {}) {
    // Pictures that cannot be compared count as wholly different, so a check that two are nearly
    // equal fails instead of reading past the end of the smaller one.
    if (a.width != b.width || a.height != b.height || a.width == 0) return 1;
    if (box.width <= 0) box = {0, 0, static_cast<float>(a.width), static_cast<float>(a.height)};
    // The box is cut to the picture and its edges lose their fractions: x = -3.5 with a width of
    // 10 covers columns 0 to 5.
    const int x0 = std::max(0, static_cast<int>(box.x)), y0 = std::max(0, static_cast<int>(box.y));
    const int x1 = std::min(a.width, static_cast<int>(box.x + box.width));
    const int y1 = std::min(a.height, static_cast<int>(box.y + box.height));
    long differing = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The first byte of the pixel: in a picture 960 wide, x = 2 and y = 1 give (960 + 2) *
            // 4 = 3848.
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4;
            bool differs = false;
            // Alpha is left out. A pixel differs when one of its colours is off by more than 24:
            // 100 against 124 still counts as the same, 100 against 125 does not.
            for (int c = 0; c < 3; ++c) differs = differs || std::abs(a.rgba[i + c] - b.rgba[i + c]) > 24;
            differing += differs;
            ++all;
        }
    }
    // A box wholly outside the picture leaves no pixels to count; 1 is returned then, and nothing
    // is divided by zero.
    return all ? static_cast<double>(differing) / static_cast<double>(all) : 1;
}

// Points the variables that decide the pictures folder into the test's own temporary folder, and
// learns from the captured log how each F12 ended, since saving may take more than one frame.
class ScreenshotKeyTest : public GameWindowTest {
  protected:
    void SetUp() override {
        // Only variables that are set get an entry, so a name missing from saved_ means "was not
        // set" when TearDown puts things back.
        for (const char* name : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"}) {
            if (const char* value = std::getenv(name)) saved_[name] = value;
        }
        setenv("HOME", home().c_str(), 1);
        unsetenv("XDG_PICTURES_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        // The game is closed first, while the environment still points into the temporary folder.
        GameWindowTest::TearDown();
        for (const char* name : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"}) {
            if (saved_.count(name))
                setenv(name, saved_[name].c_str(), 1);
            else
                unsetenv(name);
        }
    }
    std::string home() const { return dir_.file("home"); }

    // The frame as it is shown now, drawn in full.
    Image Shown() {
        Image image;
        // Goes to the session's renderer directly and not through Frames, so taking the picture
        // plays no further game frame.
        session().renderer().Invalidate();
        session().renderer().DrawFrame(engine());
        image.rgba = session().renderer().ReadPixels(image.width, image.height);
        return image;
    }
    const desktop::DrawnWidget* Notice() {
        // One frame first, so that the record tells of the screen as it is now; null when no
        // notice was drawn in it.
        Frames(1);
        return Drawn("NoticeText");
    }
    // F12, then frames of real time until the picture has been saved or has failed to be: the line the
    // log gave about it.
    std::string PressF12() {
        // Lines already in the log are skipped, or a second press would be answered with the first
        // one's line.
        const size_t before = log_.lines.size();
        Key(SDLK_F12);
        // Up to 2000 rounds of 5 ms, so at least ten seconds of waiting before giving up. The
        // empty string returned then fails the callers' checks on how the line starts.
        for (int waited = 0; waited < 10000; waited += 5) {
            for (size_t i = before; i < log_.lines.size(); ++i) {
                const std::string& line = log_.lines[i].second;
                if (line.rfind(ScreenshotKey::kSaved, 0) == 0 || line.rfind(ScreenshotKey::kFailed, 0) == 0)
                    return line;
            }
            SDL_Delay(5);
            Frames(1);
        }
        return "";
    }
    // Kept as "<width>x<height>-<name>.png" where $ICEFLOE_SCREENSHOTS names a folder, as the screens are.
    static void Keep(const Image& image, const std::string& name) {
        const char* folder = std::getenv("ICEFLOE_SCREENSHOTS");
        if (!folder || !*folder) return;
        fs::create_directories(folder);
        std::string error;
        EXPECT_TRUE(desktop::WritePng(std::string(folder) + "/" + std::to_string(image.width) + "x" +
                                          std::to_string(image.height) + "-" + name + ".png",
                                      image.rgba, image.width, image.height, error))
            << error;
    }
    // The pictures in a folder.
    static std::vector<std::string> PicturesIn(const std::string& folder) {
        std::vector<std::string> found;
        std::error_code ec;
        // With the error code a missing folder gives an empty list instead of an exception. Every
        // entry is listed, whatever its kind, so a stray file beside the pictures would upset the
        // counts too.
        for (const auto& entry : fs::directory_iterator(folder, ec)) found.push_back(entry.path().string());
        // Directory order is not specified; sorting makes the result the same on each run.
        std::sort(found.begin(), found.end());
        return found;
    }

    testing_support::LogCapture log_;
    std::map<std::string, std::string> saved_;
};

// With this stored the menu opens without the welcome over it, so a test can click Play at once.
const char* kWelcomeOff = R"({"ints": {"FirstRun": 1}})";
// The optional number before ".png" allows for a second picture taken within the same second.
const std::regex kName(R"(Icefloe-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d(-\d+)?\.png)");

// The cases run in order in one game, each changing the environment the one before left. They go
// from the variable, through the file in $XDG_CONFIG_HOME and the one in ~/.config, down to
// ~/Pictures, which also shows that the folder is looked up anew at each press.
TEST_F(ScreenshotKeyTest, F12SavesTheFrameInThePicturesFolderThePlayerHas) {
    Open(960, 540, kWelcomeOff);
    if (IsSkipped()) return;
    const std::string config = dir_.file("config");
    struct Case {
        const char* where;
        std::function<void()> set;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"XDG_PICTURES_DIR", [&] { setenv("XDG_PICTURES_DIR", dir_.file("named").c_str(), 1); },
         dir_.file("named/Icefloe")},
        {"$XDG_CONFIG_HOME/user-dirs.dirs",
         [&] {
             unsetenv("XDG_PICTURES_DIR");
             setenv("XDG_CONFIG_HOME", config.c_str(), 1);
             fs::create_directories(config);
             ASSERT_TRUE(engine::files::WriteAtomic(config + "/user-dirs.dirs",
                                                    "# folders\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
         },
         home() + "/Bilder/Icefloe"},
        {"~/.config/user-dirs.dirs",
         [&] {
             unsetenv("XDG_CONFIG_HOME");
             fs::create_directories(home() + "/.config");
             ASSERT_TRUE(engine::files::WriteAtomic(home() + "/.config/user-dirs.dirs",
                                                    "XDG_PICTURES_DIR=\"" + dir_.file("elsewhere") + "\"\n"));
         },
         dir_.file("elsewhere/Icefloe")},
        // A relative folder is none.
        {"~/Pictures",
         [&] {
             setenv("XDG_PICTURES_DIR", "Pictures", 1);
             // Removed because this file still names "elsewhere"; only with no folder named by
             // either is ~/Pictures the answer.
             fs::remove(home() + "/.config/user-dirs.dirs");
         },
         home() + "/Pictures/Icefloe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        c.set();
        // A failed ASSERT inside the lambda leaves only the lambda, so the test has to stop itself
        // here.
        if (HasFatalFailure()) return;
        const std::string said = PressF12();
        ASSERT_EQ(said.rfind(std::string(ScreenshotKey::kSaved) + ": " + c.folder + "/", 0), 0u) << said;
        const std::vector<std::string> pictures = PicturesIn(c.folder);
        ASSERT_EQ(pictures.size(), 1u) << "one picture, in the folder made for it";
        EXPECT_TRUE(std::regex_match(fs::path(pictures[0]).filename().string(), kName)) << pictures[0];
        const Image picture = Decode(pictures[0]);
        EXPECT_EQ(picture.width, 960);
        EXPECT_EQ(picture.height, 540);
        bool lit = false;
        for (size_t i = 0; i < picture.rgba.size() && !lit; i += 4)
            lit = picture.rgba[i] > 8 || picture.rgba[i + 1] > 8 || picture.rgba[i + 2] > 8;
        EXPECT_TRUE(lit) << "the picture is black";
        const desktop::DrawnWidget* notice = Notice();
        ASSERT_NE(notice, nullptr) << "no notice";
        EXPECT_EQ(notice->text, ScreenshotKey::kSaved);
    }
}

TEST_F(ScreenshotKeyTest, ThePictureIsTheFrameThePlayerSeesWithoutTheNotice) {
    setenv("XDG_PICTURES_DIR", dir_.file("pictures").c_str(), 1);
    const std::string folder = dir_.file("pictures/Icefloe");
    Open(960, 540, kWelcomeOff, 1);
    if (IsSkipped()) return;
    // The pause menu over a level: its widgets over a world that stands still.
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 400, 1.0f / 20));
    Frames(10, 1.0f / 20);
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(Active(icefloe::names::PausePanel));
    Frames(30);
    // The reference for all comparisons below. It is taken once the game is paused, since a world
    // still moving would differ from it by itself.
    const Image seen = Shown();

    // The second round presses F12 with the first notice still showing, and expects one more file
    // in the folder.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("picture " + std::to_string(press));
        const std::string said = PressF12();
        ASSERT_EQ(said.rfind(ScreenshotKey::kSaved, 0), 0u) << said;
        const std::vector<std::string> pictures = PicturesIn(folder);
        ASSERT_EQ(pictures.size(), static_cast<size_t>(press));
        const desktop::DrawnWidget* notice = Notice();
        ASSERT_NE(notice, nullptr) << "no notice";
        EXPECT_EQ(notice->text, ScreenshotKey::kSaved);
        const engine::Rect where = notice->rect;
        const desktop::DrawnWidget* panel = Drawn("Notice");
        ASSERT_NE(panel, nullptr);
        // On the screen: the notice over the frame, its words inside its panel and the window.
        const Image withNotice = Shown();
        if (press == 1) Keep(withNotice, "screenshot-saved");
        EXPECT_GT(Differing(withNotice, seen, where), 0.3) << "the notice is not on the screen";
        EXPECT_GT(Differing(withNotice, seen, notice->ink), 0.1) << "its words are not on the screen";
        EXPECT_GE(notice->ink.x, panel->rect.x);
        EXPECT_LE(notice->ink.x + notice->ink.width, panel->rect.x + panel->rect.width);
        EXPECT_GE(panel->rect.x, 0);
        EXPECT_LE(panel->rect.x + panel->rect.width, 960);
        // In the picture: the frame as it was, the widgets of the pause menu and all, but no notice
        // (the second taken while the first one's notice was still up).
        const std::string saved = said.substr(said.find(": ") + 2);
        EXPECT_EQ(fs::path(saved).parent_path(), fs::path(folder));
        // Read by the path from the log, not by place in the sorted list: "-" sorts before ".", so
        // of two pictures from one second the later, ending in "-2.png", would come first.
        const Image picture = Decode(saved);
        EXPECT_LT(Differing(picture, seen, where), 0.01) << "the notice is in the picture";
        EXPECT_LT(Differing(picture, seen, notice->ink), 0.01) << "its words are in the picture";
        // Under 0.01 of 960 x 540 means fewer than 5184 pixels. A small notice could hide within
        // that, hence the two checks on its own boxes before this one.
        EXPECT_LT(Differing(picture, seen), 0.01) << "the picture is not the frame seen";
    }
    const std::vector<std::string> pictures = PicturesIn(folder);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_NE(pictures[0], pictures[1]);
    for (const std::string& path : pictures)
        EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(), kName)) << path;
}

TEST_F(ScreenshotKeyTest, AFolderThatCannotBeMadeIsToldOfAndTheGameGoesOn) {
    Open(960, 540, kWelcomeOff);
    if (IsSkipped()) return;
    // A file where the folders would go.
    const std::string file = dir_.file("a-file");
    ASSERT_TRUE(engine::files::WriteAtomic(file, "not a folder"));
    fs::create_directories(dir_.file("pictures"));
    ASSERT_TRUE(engine::files::WriteAtomic(dir_.file("pictures/Icefloe"), "not a folder either"));
    // Two ways to be blocked: first the pictures folder is itself a file, then it is a real folder
    // in which the name "Icefloe" is taken by a file.
    for (const std::string& pictures : {file, dir_.file("pictures")}) {
        SCOPED_TRACE(pictures);
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        const std::string said = PressF12();
        EXPECT_EQ(
            said.rfind(std::string(ScreenshotKey::kFailed) + ": the folder " + pictures + "/Icefloe", 0), 0u)
            << said;
        EXPECT_NE(said.find("cannot be made"), std::string::npos) << said;
        const desktop::DrawnWidget* notice = Notice();
        ASSERT_NE(notice, nullptr) << "no notice";
        EXPECT_EQ(notice->text, ScreenshotKey::kFailed);
        // Kept for the first case only; the second would write over it under the same name.
        if (pictures == file) Keep(Shown(), "screenshot-failed");
    }
    EXPECT_EQ(engine::files::Read(file), "not a folder");
    // The one entry is the file "Icefloe" put there above.
    EXPECT_EQ(PicturesIn(dir_.file("pictures")).size(), 1u) << "nothing new beside what was there";
    // The game goes on: the menu takes a click.
    Click(icefloe::names::PlayBtn);
    EXPECT_TRUE(Active(icefloe::names::LevelSelection));
}

}  // namespace
