// Texts set by HarfBuzz in the faces the atlas draws them in: Arabic letters joined by the face's own
// rules, a combining mark put on its letter (or the letter and mark drawn as the face's one accented
// letter), right-to-left runs set right to left. What comes out is still a text for the atlas: a glyph
// that stands where a letter of the face would stand on its own (no move, its own width) is that
// letter; any other (a mark moved onto its letter, a form the face has no letter for, a kerned glyph)
// is a positioned glyph, a code point of the private use area that the atlas rasterises from the
// glyph itself. The page has the same, with HarfBuzz built for it (tools/web/build-deps.sh).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace desktop {

// A glyph of a face at a place of its own, in the face's units (y up, as the face has it).
struct PositionedGlyph {
    int slot;  // the face: 0 regular, 1 bold
    unsigned glyph;
    int dx, dy, advance;
    bool operator==(const PositionedGlyph&) const = default;
};

class GlyphShaper {
  public:
    // The first code point that stands for a positioned glyph, and how many there can be: each is
    // rasterised at every size of its face, so as many as the atlas's extra letters, which keeps its
    // texture within bounds. Later new ones draw as the replacement sign.
    static constexpr char32_t kFirstCode = 0xE000;
    static constexpr size_t kMaxGlyphs = 512;

    GlyphShaper();
    ~GlyphShaper();
    GlyphShaper(const GlyphShaper&) = delete;
    GlyphShaper& operator=(const GlyphShaper&) = delete;

    // Opens face `index` of the font file for `slot`; false where HarfBuzz cannot read it.
    bool Open(int slot, const std::string& path, int index);
    bool IsOpen(int slot) const;
    // True if the face of `slot` has a letter for every code point of `text`.
    bool Covers(int slot, std::string_view text) const;
    // `text` (UTF-8) in drawing order, each line on its own, set in the face of `slot` (open).
    std::string Shape(std::string_view text, int slot);
    // Every positioned glyph handed out so far, the first at kFirstCode.
    const std::vector<PositionedGlyph>& glyphs() const { return glyphs_; }
    static bool IsPositioned(char32_t c) { return c >= kFirstCode && c < kFirstCode + kMaxGlyphs; }
    // The glyph of the face of `slot` that a code point of Shape's text draws (0: none).
    unsigned GlyphOf(int slot, char32_t drawn) const;

  private:
    struct Face;
    std::string ShapeLine(const std::u32string& line, Face& face, int slot);
    char32_t CodeFor(const PositionedGlyph& g);
    std::unique_ptr<Face> faces_[2];
    std::vector<PositionedGlyph> glyphs_;
    bool full_ = false;
    // Texts shaped before, per face: a shown text is shaped once, not once a frame.
    std::unordered_map<std::string, std::string> shaped_[2];
};

}  // namespace desktop
