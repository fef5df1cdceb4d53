// The page's fonts: it has no fontconfig, and ships the game's face at its fixed place, without
// fallbacks.
#include <fstream>

#include "backend/gl/FontFinder.h"

namespace desktop {

namespace {

// The game's face on the web page, where the page puts it.
constexpr const char* kWebRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kWebBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

FontFinder::FontFinder() = default;
FontFinder::~FontFinder() = default;

std::optional<FontFace> FontFinder::Primary(bool bold) {
    const char* path = bold ? kWebBold : kWebRegular;
    if (!std::ifstream(path)) return std::nullopt;
    return FontFace{path, 0};
}

bool FontFinder::PrimaryHas(char32_t) const {
    return true;
}

std::optional<FontFace> FontFinder::FallbackFor(char32_t) {
    return std::nullopt;
}

}  // namespace desktop
