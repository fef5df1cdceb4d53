/*
 * Paints the window's icon pixel by pixel: a blue disc, a pale ellipse low on it, a brown head,
 * two eyes and two tusks. Each shape is blended over the ones before, so their order decides what
 * covers what.
 */
#include "content/WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace content {

engine::PixelPicture WindowIcon() {
    constexpr int size = 64;
    engine::PixelPicture icon{size, size, std::vector<uint32_t>(size * size, 0)};
    // Lays a colour over a pixel whose red is in the lowest byte and alpha in the highest.
    // Dividing by the resulting alpha keeps half-covered edges from darkening: a half-opaque blue
    // over an empty pixel stays the same blue at alpha 0.5.
    auto blend = [](uint32_t under, float r, float g, float b, float a) {
        const float ur = static_cast<float>(under & 0xFF) / 255.0f,
                    ug = static_cast<float>((under >> 8) & 0xFF) / 255.0f;
        const float ub = static_cast<float>((under >> 16) & 0xFF) / 255.0f,
                    ua = static_cast<float>(under >> 24) / 255.0f;
        const float oa = a + ua * (1 - a);
        auto mix = [&](float top, float bottom) {
            return oa > 0 ? (top * a + bottom * ua * (1 - a)) / oa : 0.0f;
        };
        auto byte = [](float v) {
            return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        return byte(mix(r, ur)) | byte(mix(g, ug)) << 8 | byte(mix(b, ub)) << 16 | byte(oa) << 24;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            uint32_t& p = icon.pixels[static_cast<size_t>(y * size + x)];
            // Takes the distance to a shape's edge in pixels, negative inside: -0.5 covers fully,
            // 0 by half, 0.5 not at all.
            auto cover = [](float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); };
            p = blend(p, 0.10f, 0.38f, 0.62f, cover(std::hypot(px - 32, py - 32) - 30));
            p = blend(p, 0.93f, 0.97f, 1.0f, cover((std::hypot((px - 32) / 24, (py - 46) / 8) - 1) * 8));
            p = blend(p, 0.48f, 0.33f, 0.24f, cover(std::hypot(px - 32, py - 30) - 14));
            p = blend(p, 0.1f, 0.08f, 0.07f, cover(std::hypot(px - 27, py - 26) - 2));
            p = blend(p, 0.1f, 0.08f, 0.07f, cover(std::hypot(px - 37, py - 26) - 2));
            const bool tusk = py > 34 && py < 46 && (std::abs(px - 29) < 1.5f || std::abs(px - 35) < 1.5f);
            if (tusk) p = blend(p, 1, 1, 0.95f, 1);
        }
    }
    return icon;
}

}  // namespace content
