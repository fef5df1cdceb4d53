// What a player must find on every screen, read from the painter's record of the frame and from its
// pixels: every shown text inside the window and its panel, clear of other texts and readable against
// what is drawn behind it; every visible control reached by a press in its middle and clear of other
// controls; every picture drawn from a drawing of its own.
#pragma once

#include <string>
#include <vector>

#include "backend/gl/FrameRecord.h"

namespace desktop_testing {

// RGBA pixels, top row first.
struct Pixels {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
};

// WCAG's contrast ratio of two colours (channels 0-1, sRGB), 1 to 21.
float ContrastRatio(const engine::Color& a, const engine::Color& b);

// Whether the widget is a text that is fully shown: opaque, at rest (no pop-in scale), not cut off by a
// scroll view, and with no panel, picture or control drawn over it.
bool FullyShownText(const desktop::FrameRecord& record, const desktop::DrawnWidget& widget);

// The faults found, one line each; `behindTexts` is the same frame drawn without its texts.
std::vector<std::string> CheckFrame(const desktop::FrameRecord& record, const Pixels& behindTexts);

// What a finger and an eye need on a small screen, in the window's own units (CSS pixels on the web):
// every visible control (a slider's knob too) at least `finger` across its short side, every text
// drawn at rest at least `text` high. One line for each fault.
std::vector<std::string> CheckSizes(const desktop::FrameRecord& record, float finger = 44, float text = 12);

}  // namespace desktop_testing
