// Where the game's window opens: fitting a display it has not been on, where the player left it when
// that still fits the displays there are, and what the player's drags leave in the settings, on real
// windows of virtual displays of the sizes asked for.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PlayersHand.h"
#include "ScreenFixture.h"
#include "VirtualDisplay.h"
#include "backend/desktop/WindowPlace.h"
#include "engine/Files.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"

namespace {

using desktop::DisplayArea;
using desktop::RememberedPlace;
using desktop::WindowArea;
using desktop_testing::GameWindowTest;
using desktop_testing::PlayersHand;

DisplayArea Whole(int width, int height, int x = 0, int y = 0) {
    return {{x, y, width, height}, {x, y, width, height}};
}

std::string Describe(const WindowArea& a) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " at " + std::to_string(a.x) + "," +
           std::to_string(a.y);
}

TEST(WindowPlace, ANewWindowFitsItsDisplay) {
    struct Case {
        const char* display;
        DisplayArea area;
        WindowArea window;
    };
    const Case cases[] = {
        {"800x600", Whole(800, 600), {40, 97, 720, 405}},
        {"1366x768", Whole(1366, 768), {69, 39, 1228, 690}},
        {"720x1280, upright", Whole(720, 1280), {36, 458, 648, 364}},
        // A panel along the top: the window keeps clear of it.
        {"1920x1200 under a panel", {{0, 0, 1920, 1200}, {0, 32, 1920, 1168}}, {96, 130, 1728, 972}},
        {"the second of two, side by side", Whole(1280, 1024, 1920, 0), {1984, 188, 1152, 648}},
        // 16:9 would be lower than the least window: the window takes the room there is.
        {"400x300", Whole(400, 300), {20, 15, 360, 270}},
        {"smaller than the least window", Whole(300, 200), {0, 0, 300, 200}},
    };
    for (const Case& c : cases) {
        const WindowArea got = desktop::FittingWindow(c.area);
        EXPECT_EQ(got, c.window) << c.display << ": " << Describe(got);
    }
}

TEST(WindowPlace, ARememberedPlaceIsKeptWhereItStillFits) {
    // Two displays side by side: 1920x1080 and, right of it, 1280x1024.
    const std::vector<DisplayArea> two = {Whole(1920, 1080), Whole(1280, 1024, 1920, 0)};
    const std::vector<DisplayArea> one = {Whole(1920, 1080)};
    using Point = RememberedPlace::Point;
    using Size = RememberedPlace::Size;
    struct Case {
        const char* what;
        const std::vector<DisplayArea>& displays;
        RememberedPlace remembered;
        WindowArea window;
    };
    const Case cases[] = {
        {"as it was left", one, {Point{100, 50}, Size{800, 600}}, {100, 50, 800, 600}},
        {"on the second display", two, {Point{2100, 100}, Size{800, 600}}, {2100, 100, 800, 600}},
        {"half off the right edge, its top in reach",
         one,
         {Point{1500, 700}, Size{800, 600}},
         {1500, 700, 800, 600}},
        {"on a display that is gone", one, {Point{2100, 100}, Size{800, 600}}, {560, 240, 800, 600}},
        {"above the display", one, {Point{100, -700}, Size{800, 600}}, {560, 240, 800, 600}},
        {"its top strip just off the bottom", one, {Point{100, 1040}, Size{800, 600}}, {560, 240, 800, 600}},
        {"no more than a sliver on the left", one, {Point{-750, 100}, Size{800, 600}}, {560, 240, 800, 600}},
        {"larger than its display: cut, and moved onto it",
         two,
         {Point{2000, 200}, Size{1600, 1200}},
         {1920, 0, 1280, 1024}},
        {"larger than the display, off every one",
         one,
         {Point{5000, 5000}, Size{2560, 1440}},
         {0, 0, 1920, 1080}},
        {"a size only: centred", two, {std::nullopt, Size{1000, 500}}, {460, 290, 1000, 500}},
        {"a corner only: the window fits there", one, {Point{10, 20}, std::nullopt}, {10, 20, 1728, 972}},
        {"nothing: the window fits the first display", two, {}, {96, 54, 1728, 972}},
        {"smaller than the least window", one, {Point{10, 20}, Size{100, 80}}, {10, 20, 320, 240}},
    };
    for (const Case& c : cases) {
        const WindowArea got = desktop::PlaceWindow(c.remembered, c.displays);
        EXPECT_EQ(got, c.window) << c.what << ": " << Describe(got);
    }
}

class WindowPlaceTest : public GameWindowTest {
  protected:
    WindowArea Place() {
        WindowArea a;
        SDL_GetWindowPosition(session().window().handle(), &a.x, &a.y);
        SDL_GetWindowSize(session().window().handle(), &a.width, &a.height);
        return a;
    }
    void Close() {
        engine_->Shutdown();
        engine_.reset();
        session_.reset();
        SDL_Quit();
    }
    // When the settings file was last replaced (it is written anew each time), if it is there.
    std::optional<std::pair<ino_t, long>> Written() {
        struct stat st {};
        if (stat(dir_.file("data/settings.json").c_str(), &st) != 0) return std::nullopt;
        return std::pair{st.st_ino, static_cast<long>(st.st_mtim.tv_nsec)};
    }
    // The window's keys in the settings file.
    WindowArea Stored() {
        const auto text = engine::files::Read(dir_.file("data/settings.json"));
        if (!text) return {};
        std::vector<std::string> dropped;
        std::string error;
        const auto values = engine::SettingsStore::Parse(*text, dropped, error);
        if (!values) return {};
        auto get = [&](const char* key) {
            const auto it = values->ints.find(key);
            return it == values->ints.end() ? -1 : it->second;
        };
        return {get("WindowX"), get("WindowY"), get("WindowWidth"), get("WindowHeight")};
    }
    // Frames of real time, so that what waits for a moment gets it.
    bool WaitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
        for (int waited = 0; waited < milliseconds; waited += 10) {
            if (done()) return true;
            SDL_Delay(10);
            Frames(1);
        }
        return done();
    }
};

TEST_F(WindowPlaceTest, ARememberedPlaceOpensWhereItStillFitsTheDisplay) {
    struct Case {
        const char* what;
        int displayWidth, displayHeight;
        const char* settings;
        WindowArea window;
        bool onDisplay;  // all of it lies on the display
    };
    const Case cases[] = {
        {"as it was left",
         1366,
         768,
         R"({"ints": {"WindowX": 50, "WindowY": 40, "WindowWidth": 700, "WindowHeight": 500}})",
         {50, 40, 700, 500},
         true},
        {"on a display that is gone",
         800,
         600,
         R"({"ints": {"WindowX": 3000, "WindowY": 2000, "WindowWidth": 640, "WindowHeight": 360}})",
         {80, 120, 640, 360},
         true},
        {"off the left edge",
         800,
         600,
         R"({"ints": {"WindowX": -900, "WindowY": 100, "WindowWidth": 640, "WindowHeight": 360}})",
         {80, 120, 640, 360},
         true},
        {"larger than the display",
         800,
         600,
         R"({"ints": {"WindowX": 100, "WindowY": 50, "WindowWidth": 1600, "WindowHeight": 1000}})",
         {0, 0, 800, 600},
         true},
        {"half off the bottom, its title in reach",
         800,
         600,
         R"({"ints": {"WindowX": 400, "WindowY": 300, "WindowWidth": 640, "WindowHeight": 360}})",
         {400, 300, 640, 360},
         false},
        {"a width of no size: the window fits",
         800,
         600,
         R"({"ints": {"WindowX": 10, "WindowY": 10, "WindowWidth": 0, "WindowHeight": 500}})",
         {10, 10, 720, 405},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenOnDisplay(c.displayWidth, c.displayHeight, c.settings);
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_EQ(Place(), c.window) << Describe(Place());
        if (c.onDisplay) ExpectWindowOnDisplay();
        // The game is laid out for the window it has.
        EXPECT_EQ(engine::Screen::width(), c.window.width);
        EXPECT_EQ(engine::Screen::height(), c.window.height);
        Close();
    }
}

TEST_F(WindowPlaceTest, APlayersDragIsRememberedOnceItIsOverAndTheNextRunOpensThere) {
    OpenOnDisplay(1366, 768);
    if (IsSkipped() || HasFatalFailure()) return;
    PlayersHand hand;
    if (!hand.ready()) SKIP_TEST_BECAUSE("no second connection to the display");
    EXPECT_EQ(Place(), (WindowArea{69, 39, 1228, 690})) << "a first run fits the display";
    Frames(5);
    const auto before = Written();

    // A drag of twenty steps, a frame apart: the settings are not written while it goes on.
    WindowArea last;
    for (int step = 0; step < 20; ++step) {
        last = {100 + 10 * step, 80 + 5 * step, 700 + 10 * step, 400 + 5 * step};
        ASSERT_TRUE(hand.MoveTo(session().window().handle(), last));
        Frames(1);
    }
    EXPECT_EQ(Written(), before) << "written during the drag";
    // (The game's other settings may be saved meanwhile, a moment after they change.)
    ASSERT_TRUE(WaitUntil([&] { return Stored() == last; }))
        << "the place was never written: " << Describe(Stored());
    EXPECT_EQ(engine::Screen::width(), last.width) << "the game laid out for the new size";
    // Once for the whole drag.
    const auto once = Written();
    WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(Written(), once) << "written again with nothing moved";

    // The next run opens where this one was left.
    Close();
    OpenOnDisplay(1366, 768);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Place(), last) << Describe(Place());
    EXPECT_EQ(engine::Screen::width(), last.width);
    EXPECT_EQ(engine::Screen::height(), last.height);
}

TEST_F(WindowPlaceTest, AWindowManagerFramingTheNewWindowIsNotRememberedButThePlayersMoveIs) {
    OpenOnDisplay(1366, 768);
    if (IsSkipped() || HasFatalFailure()) return;
    PlayersHand hand;
    if (!hand.ready()) SKIP_TEST_BECAUSE("no second connection to the display");
    const WindowArea opened = session().window().place();
    EXPECT_EQ(opened, (WindowArea{69, 39, 1228, 690})) << Describe(opened);

    // The window manager's frame goes round the window where it opened: the game is told the window
    // moved, but the player has not moved it, and a first run leaves no place behind.
    ASSERT_TRUE(hand.Frame(session().window().handle(), 4, 28));
    ASSERT_TRUE(WaitUntil([&] { return Place().x == opened.x + 4 && Place().y == opened.y + 28; }))
        << "the framing never reached the game: " << Describe(Place());
    EXPECT_EQ(session().window().place(), opened) << Describe(session().window().place());
    // (The game's other settings may be saved meanwhile: only the window's keys matter here.)
    auto nothingStored = [&] {
        const WindowArea stored = Stored();
        return stored == WindowArea{} || stored == WindowArea{-1, -1, -1, -1};
    };
    WaitUntil([] { return false; }, 1500);
    EXPECT_TRUE(nothingStored()) << "the place it opened at was written: " << Describe(Stored());
    session().SettlePlace();
    EXPECT_TRUE(nothingStored()) << "written at quit: " << Describe(Stored());

    // The player's own move is remembered, by the frame's corner.
    ASSERT_TRUE(hand.MoveTo(session().window().handle(), {304, 228, 640, 360}));
    ASSERT_TRUE(WaitUntil([&] {
        return Stored() == WindowArea{300, 200, 640, 360};
    })) << "the player's move was never written: "
        << Describe(Stored());
}

TEST_F(WindowPlaceTest, FullScreenAndBackLeavesTheRememberedPlaceAsThePlayerLeftIt) {
    OpenOnDisplay(1366, 768);
    if (IsSkipped() || HasFatalFailure()) return;
    PlayersHand hand;
    if (!hand.ready()) SKIP_TEST_BECAUSE("no second connection to the display");
    const WindowArea left{200, 100, 800, 450};
    ASSERT_TRUE(hand.MoveTo(session().window().handle(), left));
    ASSERT_TRUE(WaitUntil([&] { return Stored() == left; })) << Describe(Stored());
    // On the whole screen and back, with a settle's time between: the window is where it was.
    for (bool on : {true, false}) {
        Key(SDLK_F11);
        ASSERT_EQ(session().window().fullscreen(), on);
        WaitUntil([] { return false; }, 1200);
        EXPECT_EQ(Stored(), left) << (on ? "on the whole screen: " : "back: ") << Describe(Stored());
    }
    EXPECT_EQ(Place(), left) << Describe(Place());
}

}  // namespace
