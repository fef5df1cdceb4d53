// Texts as the widgets draw them: one glyph after the other, left to right. Arabic letters take the
// form their neighbours ask for (initial, medial, final, isolated; lam and alef as one), from
// Unicode's presentation forms that the game's face has; right-to-left runs (Arabic, Hebrew) are put
// in the order they are seen in, a combining mark staying behind the letter it sits on, and a
// right-to-left text keeps its parts in right-to-left order.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace desktop {

// True if `text` holds letters that this changes (Hebrew, Arabic).
bool NeedsShaping(std::string_view text);
// `text` (UTF-8) in drawing order, each line on its own.
std::string ShapeForDrawing(std::string_view text);
// The first line of `text` cut short with "..." where it is wider than `room` by `width`, in drawing
// order: cut as typed, so that a right-to-left text loses its last letters, not its first, and the
// dots stand at its end (on its left).
std::string ShortenForDrawing(std::string_view text, float room,
                              const std::function<float(std::string_view)>& width);

}  // namespace desktop
