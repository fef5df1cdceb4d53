// The window's icon is the one the program hands it (the game's: the walrus its content paints), as
// the window system holds it for its panels and window lists; a window given none has none.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <vector>

#include "VirtualDisplay.h"
#include "app/Icefloe.h"
#include "backend/gl/Window.h"

// Last: Xlib's macros would clash with the names above.
// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

namespace {

// What the window system holds as the window's icon: its width and height, then each pixel as
// 0xAARRGGBB, rows from the top. Nothing when the window has no icon.
std::optional<std::vector<unsigned long>> ShownIcon(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    Display* display = info.info.x11.display;
    XSync(display, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, info.info.x11.window, icon, 0, LONG_MAX / 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success ||
        !data || format != 32) {
        if (data) XFree(data);
        return std::nullopt;
    }
    // Xlib hands 32-bit items over as longs, which may come sign-extended.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> shown;
    for (unsigned long i = 0; i < count; ++i) shown.push_back(items[i] & 0xFFFFFFFFul);
    XFree(data);
    return shown;
}

// The picture as the window system says it: 0xAARRGGBB.
std::vector<unsigned long> AsShown(const engine::PixelPicture& picture) {
    std::vector<unsigned long> v{static_cast<unsigned long>(picture.width),
                                 static_cast<unsigned long>(picture.height)};
    for (const uint32_t p : picture.pixels) {
        const unsigned long r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF, a = p >> 24;
        v.push_back(a << 24 | r << 16 | g << 8 | b);
    }
    return v;
}

class WindowIconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = desktop_testing::UseVirtualDisplay(); !why.empty())
            SKIP_TEST_BECAUSE(why);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(WindowIconTest, TheWindowShowsTheIconItWasGiven) {
    // Opaque red, half-clear green, clear blue; white, black, grey.
    const engine::PixelPicture small{
        3, 2, {0xFF0000FF, 0x8000FF00, 0x00FF0000, 0xFFFFFFFF, 0xFF000000, 0xFF808080}};
    struct Case {
        const char* name;
        engine::PixelPicture icon;
    };
    const Case cases[] = {{"the game's", app::Icefloe().icon}, {"another program's", small}, {"none", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop::WindowOptions options;
        options.title = c.name;
        options.width = 320;
        options.height = 180;
        options.vsync = false;
        options.icon = c.icon;
        desktop::Window window(options);
        const auto shown = ShownIcon(window.handle());
        if (c.icon.empty()) {
            EXPECT_FALSE(shown && !shown->empty());
        } else {
            ASSERT_TRUE(shown);
            EXPECT_EQ(*shown, AsShown(c.icon));
        }
    }
}

// The game's icon, as its players know it: a walrus head on an ice floe in a round patch of sea.
TEST(GameIconTest, IsTheWalrusOnHisFloeInARoundPatchOfSea) {
    const engine::PixelPicture icon = app::Icefloe().icon;
    ASSERT_EQ(icon.width, 64);
    ASSERT_EQ(icon.height, 64);
    ASSERT_FALSE(icon.empty());
    auto at = [&](int x, int y) {
        const uint32_t p = icon.pixels[static_cast<size_t>(y * 64 + x)];
        return std::array<int, 4>{int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF), int(p >> 24)};
    };
    EXPECT_EQ(at(0, 0)[3], 0) << "outside the patch of sea: clear";
    const auto sea = at(32, 4), floe = at(12, 46), head = at(32, 22), eye = at(27, 26), tusk = at(29, 40);
    EXPECT_EQ(sea[3], 255);
    EXPECT_GT(sea[2], sea[0] + 60) << "the sea is blue";
    EXPECT_GT(floe[0], 200) << "the floe is white";
    EXPECT_GT(floe[2], 230);
    EXPECT_GT(head[0], head[2] + 40) << "the walrus is brown";
    EXPECT_LT(eye[0] + eye[1] + eye[2], 100) << "his eyes are dark";
    EXPECT_GT(tusk[0] + tusk[1] + tusk[2], 700) << "his tusks are white";
}

}  // namespace
