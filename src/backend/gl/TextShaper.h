// Texts as the widgets draw them: one glyph after the other, left to right. Arabic letters take the
// form their neighbours ask for (initial, medial, final, isolated; lam and alef as one), from
// Unicode's presentation forms that the game's face has; right-to-left runs (Arabic, Hebrew) are put
// in the order they are seen in, a combining mark staying behind the letter it sits on, and a
// right-to-left text keeps its parts in right-to-left order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// UTF-8 to code points (a stray byte is the replacement sign) and back.
std::u32string Decode(std::string_view s);
void Encode(char32_t c, std::string& out);

// True if `text` holds letters that this changes (Hebrew, Arabic).
bool NeedsShaping(std::string_view text);
// True if `text` holds what a shaping engine sets better than ShapeForDrawing: Hebrew, Arabic, or
// combining marks (an accent typed after its letter). Latin, Greek, Cyrillic and Han texts without
// marks are drawn letter by letter as they are.
bool NeedsGlyphShaping(std::string_view text);
// The runs of one direction of a line (code point indices), in the order they are seen in, left to
// right; `level` odd for a right-to-left run, whose letters are then set right to left.
struct TextRun {
    size_t begin, end;
    int level;
    bool rightToLeft() const { return level % 2 != 0; }
};
std::vector<TextRun> VisualRuns(const std::u32string& line);
// `text` (UTF-8) in drawing order, each line on its own.
std::string ShapeForDrawing(std::string_view text);
// The first line of `text` cut short with "..." where it is wider than `room` by `width`, in drawing
// order: cut as typed, so that a right-to-left text loses its last letters, not its first, and the
// dots stand at its end (on its left).
std::string ShortenForDrawing(std::string_view text, float room,
                              const std::function<float(std::string_view)>& width);
// The same with another shaper than ShapeForDrawing (the atlas's, FontAtlas::Shape).
std::string ShortenForDrawing(std::string_view text, float room,
                              const std::function<float(std::string_view)>& width,
                              const std::function<std::string(std::string_view)>& shape);

}  // namespace desktop
