// The fonts the widgets are drawn in: DejaVu Sans (or another sans-serif font of the system),
// rasterised at a few sizes that follow the window's height so that text stays sharp at any window
// size, kept on the graphics card as a one-channel texture. The Latin letters are rasterised at the
// start; a letter beyond them joins when a text first asks for it (from the game's face, or from
// another font of the system that has it, FontFinder), in time for the next frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/gl/FontFinder.h"
#include "backend/gl/GlyphShaper.h"

struct ImFont;
struct ImFontAtlas;

namespace desktop {

class FontAtlas {
  public:
    // Reads the font files (nothing is rasterised yet).
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // True when the fonts should be rasterised again for a window `pixelHeight` pixels high.
    bool NeedsBuild(int pixelHeight, bool bold) const;
    // Rasterises the fonts for that window and uploads them; outside an ImGui frame only.
    void Build(int pixelHeight, bool bold);
    // The rasterised font that draws `text` `pixels` high most sharply (and has all its letters);
    // a regular one stands in for bold until bold has been built. Letters of `text` that no size has
    // yet are asked for: the next build adds them (NeedsBuild says so).
    ImFont* Pick(float pixels, bool bold, std::string_view text = {}) const;
    // `text` in drawing order: through the shaper (GlyphShaper) where it holds Hebrew, Arabic or
    // combining marks and the game's face has all its letters, else ShapeForDrawing's, or as it is.
    // Positioned glyphs it hands out join the atlas at the next build (NeedsBuild says so).
    std::string Shape(std::string_view text, bool bold);
    // True if Shape may give something else than `text` itself.
    static bool Shapes(std::string_view text);
    // How many letters of `text` `font` lacks (drawn as its replacement sign).
    static int Missing(const ImFont& font, std::string_view text);

    const std::string& regularPath() const { return regularPath_; }
    bool built() const { return texture_ != 0; }
    int textureWidth() const { return textureWidth_; }
    int textureHeight() const { return textureHeight_; }
    // How often the fonts have been rasterised (tests).
    int builds() const { return builds_; }

  private:
    void ReleaseFontData(ImFontAtlas& atlas) const;
    void Want(std::string_view text, const ImFont& font) const;
    void TakePending(int pixelHeight);
    void MakeRanges();
    void AddPositionedGlyphs(ImFontAtlas& atlas, bool withBold);
    void DrawPositionedGlyphs(unsigned char* pixels, int width);
    static size_t RangeIndex(float units);
    struct Baked {
        float pixels;
        ImFont* regular;
        ImFont* bold;
    };
    FontFinder finder_;
    std::string regularPath_, boldPath_;
    int regularIndex_ = 0, boldIndex_ = 0;
    std::vector<unsigned char> regularData_, boldData_;
    std::vector<Baked> baked_;
    unsigned texture_ = 0;
    int builtHeight_ = 0;
    bool builtBold_ = false;
    bool boldMissing_ = false;
    int textureWidth_ = 0, textureHeight_ = 0;
    // Letters beyond the baked ranges: asked for since the last build, and added so far (sorted,
    // found in a font or not, so that a letter no font has is not asked for again).
    mutable std::vector<unsigned short> pending_;
    std::vector<unsigned short> extra_;
    bool extraFull_ = false;
    int builds_ = 0;
    // The glyph ranges of the sizes that carry extra letters, and the extra ones alone for the
    // fallback fonts; the atlas reads them while it builds.
    std::vector<unsigned short> ranges_[2], extraRange_;
    std::vector<FontFace> fallbackFaces_;
    std::vector<std::vector<unsigned char>> fallbackData_;
    // The shaper, opened on the game's faces when a text first needs it, and the positioned glyphs
    // the atlas holds: their rectangles in this build (glyph, the rectangle, face and size).
    GlyphShaper shaper_;
    bool shaperTried_[2] = {false, false};
    size_t glyphsBuilt_ = 0;
    struct GlyphRect {
        size_t glyph;
        int rect;
        int slot;
        float scale;
        int width, height;
    };
    std::vector<GlyphRect> glyphRects_;
};

}  // namespace desktop
