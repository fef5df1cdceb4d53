// The pixels pictures are drawn with: the drawing buffer within a platform's cap, the 3D scene at a
// preset's render scale of it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Rendering.h"

namespace {

using engine::PixelCap;
using engine::PixelSize;
using engine::RenderResolution;

// At most 1.5 pixels a point and 2,073,600 pixels in all; whichever limit gives the smaller buffer
// binds.
constexpr PixelCap kPhone{1.5f, 1920L * 1080L};

struct BufferCase {
    const char* what;
    // The window's size in its own units and the pixels per unit; a density of zero or NaN is
    // expected to count as 1.
    double width, height, density;
    // A zero in either field means no limit of that kind, so `{}` leaves the screen's density as
    // it is.
    PixelCap cap;
    PixelSize expected;
};

TEST(RenderResolutionTest, TheBufferKeepsWithinTheCapAndTheWindowsShape) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes are cut down to whole pixels, not rounded: 390 * 1.25 = 487.5 gives 487. For the
    // tablet, density 1.5 would make 2049x1536, over the pixel count, so both sides take
    // sqrt(2073600 / (1366 * 1024)), about 1.2175, giving 1663x1246.
    const BufferCase cases[] = {
        {"a phone sideways at three pixels a point", 844, 390, 3, kPhone, {1266, 585}},
        {"a phone at one pixel a point keeps its own", 844, 390, 1, kPhone, {844, 390}},
        {"a density between keeps its own", 844, 390, 1.25, kPhone, {1055, 487}},
        {"a tablet's page: the pixel count binds", 1366, 1024, 2, kPhone, {1663, 1246}},
        {"a full-HD page at one pixel a point keeps all", 1920, 1080, 1, kPhone, {1920, 1080}},
        {"no cap: the screen's own density", 844, 390, 3, {}, {2532, 1170}},
        {"only a density cap", 844, 390, 3, {2.0f, 0}, {1688, 780}},
        {"no density given: one pixel a unit", 844, 390, 0, kPhone, {844, 390}},
        {"a density that is not a number", 844, 390, nan, kPhone, {844, 390}},
        {"a window of no size", 0, 0, 3, kPhone, {1, 1}},
    };
    for (const BufferCase& c : cases) {
        const PixelSize got = RenderResolution::Buffer(c.width, c.height, c.density, c.cap);
        EXPECT_EQ(got.width, c.expected.width) << c.what;
        EXPECT_EQ(got.height, c.expected.height) << c.what;
        if (c.cap.pixels > 0) {
            EXPECT_LE(static_cast<long>(got.width) * got.height, c.cap.pixels) << c.what;
        }
        // The window of no size is left out because its buffer is still 1x1, more than 0 * 1.5
        // allows.
        if (c.cap.density > 0 && c.width >= 1) {
            EXPECT_LE(got.width, c.width * c.cap.density + 1e-9) << c.what;
        }
    }
}

TEST(RenderResolutionTest, TheSceneIsTheBufferAtThePresetsRenderScale) {
    const struct {
        float scale;
        // Here sides round to the nearest pixel, unlike the buffer's: 1266 * 0.75 = 949.5 gives
        // 950, and 585 * 0.75 = 438.75 gives 439.
        PixelSize expected;
    } cases[] = {
        {1.0f, {1266, 585}},
        {0.75f, {950, 439}},
        {0.5f, {633, 293}},
        {0.1f, {317, 146}},   // held at 0.25
        {2.0f, {1266, 585}},  // held at 1
        {std::numeric_limits<float>::quiet_NaN(), {1266, 585}},
    };
    for (const auto& c : cases) {
        const PixelSize got = RenderResolution::Scene({1266, 585}, c.scale);
        EXPECT_EQ(got, c.expected) << "render scale " << c.scale;
    }
}

}  // namespace

namespace {

struct ScaleCase {
    const char* what;
    PixelSize buffer;
    float preset;
    // A percentage of the buffer; 0 leaves the scale automatic.
    int chosen;
    bool software;
    PixelSize expected;
};

TEST(RenderResolutionTest, TheAutomaticScaleHoldsASoftwareScenesPixelsAndAChosenOneReplacesThePresets) {
    // Automatically, the smaller of the preset's scale and the software limit wins: full HD is
    // held to 2/3, but a preset of 0.5 already gives 960x540 and stays. A chosen percentage sets
    // both aside.
    const ScaleCase cases[] = {
        {"full HD in software: down to 1280x720", {1920, 1080}, 1.0f, 0, true, {1280, 720}},
        {"1440p in software: down to 1280x720", {2560, 1440}, 1.0f, 0, true, {1280, 720}},
        {"1280x720 in software keeps all", {1280, 720}, 1.0f, 0, true, {1280, 720}},
        {"a smaller window in software keeps all", {800, 600}, 1.0f, 0, true, {800, 600}},
        {"a graphics card draws full HD whole", {1920, 1080}, 1.0f, 0, false, {1920, 1080}},
        {"a preset's smaller scale stays", {1920, 1080}, 0.5f, 0, true, {960, 540}},
        {"a preset's smaller scale on a card", {1920, 1080}, 0.75f, 0, false, {1440, 810}},
        {"100 % chosen in software", {1920, 1080}, 1.0f, 100, true, {1920, 1080}},
        {"100 % chosen over a preset's half", {1920, 1080}, 0.5f, 100, false, {1920, 1080}},
        {"75 % chosen", {1920, 1080}, 1.0f, 75, true, {1440, 810}},
        {"50 % chosen", {2560, 1440}, 1.0f, 50, false, {1280, 720}},
    };
    for (const ScaleCase& c : cases) {
        const float scale = RenderResolution::Scale(c.buffer, c.preset, c.chosen, c.software);
        const PixelSize got = RenderResolution::Scene(c.buffer, scale);
        EXPECT_EQ(got, c.expected) << c.what << ": " << got.width << "x" << got.height;
        // A chosen percentage may exceed the limit, as 100 % of full HD does. The slack of 2000 is
        // for rounding: half a pixel more on each side of 1280x720 adds about 1000 pixels.
        if (c.software && c.chosen == 0) {
            EXPECT_LE(static_cast<long>(got.width) * got.height,
                      RenderResolution::kSoftwareScenePixels + 2000)
                << c.what;
        }
    }
}

}  // namespace
