// Texts as the widgets draw them: one glyph after the other, left to right. Arabic letters take the
// form their neighbours ask for (initial, medial, final, isolated; lam and alef as one), from
// Unicode's presentation forms that the game's face has; right-to-left runs (Arabic, Hebrew) are put
// in the order they are seen in, a combining mark staying behind the letter it sits on, and a
// right-to-left text keeps its parts in right-to-left order.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

// True if `text` holds letters that this changes (Hebrew, Arabic).
bool NeedsShaping(std::string_view text);
// `text` (UTF-8) in drawing order, each line on its own.
std::string ShapeForDrawing(std::string_view text);

}  // namespace desktop
