/*
 * Turns one recorded frame into a list of fault lines. CheckFrame judges how pictures, controls,
 * panels and texts lie and whether texts can be read; CheckSizes judges how large controls and
 * texts come out in window units. Both walk the widgets of the FrameRecord, share the geometry
 * helpers at the top and keep nothing between calls. The pixels given to CheckFrame must be of the
 * same frame and size as the record, since each text's ink rectangle is looked up in them. An
 * empty list means that no fault was found.
 */
#include "ScreenChecks.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace desktop_testing {

using desktop::DrawnWidget;
using desktop::FrameRecord;
using engine::Color;
using engine::Rect;
using Kind = DrawnWidget::Kind;

namespace {

// Undoes the sRGB curve for one channel: a straight part near black, a power above it. A stored
// 0.5 gives about 0.21, so stored values cannot be weighed directly.
float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Channels outside 0-1 are clamped first, and the weights add up to 1, so the result runs from 0
// (black) to 1 (white). Alpha plays no part.
float Luminance(const Color& c) {
    return 0.2126f * Linear(std::clamp(c.r, 0.0f, 1.0f)) + 0.7152f * Linear(std::clamp(c.g, 0.0f, 1.0f)) +
           0.0722f * Linear(std::clamp(c.b, 0.0f, 1.0f));
}

// Rectangles that do not meet give a side of 0, not a negative one.
Rect Intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Both sides of the shared area must exceed the margin: a shared strip of 30 x 0.8 is no overlap
// at the default, one of 30 x 1.5 is. Edges that merely touch after rounding are thus let through.
bool Overlap(const Rect& a, const Rect& b, float margin = 1.0f) {
    const Rect i = Intersection(a, b);
    return i.width > margin && i.height > margin;
}

bool Inside(const Rect& inner, const Rect& outer, float tolerance) {
    return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance &&
           inner.x + inner.width <= outer.x + outer.width + tolerance &&
           inner.y + inner.height <= outer.y + outer.height + tolerance;
}

// Read from the paths: "A/B/C" is below "A/B", but "A/BC" is not, because a slash must follow the
// shared part. A widget is not below itself.
bool Below(const DrawnWidget& ancestor, const DrawnWidget& w) {
    return w.path.size() > ancestor.path.size() &&
           w.path.compare(0, ancestor.path.size(), ancestor.path) == 0 && w.path[ancestor.path.size()] == '/';
}

bool IsControl(const DrawnWidget& w) {
    return w.kind == Kind::Button || w.kind == Kind::Slider || w.kind == Kind::Toggle ||
           w.kind == Kind::Field;
}

float ShortSide(const Rect& r) {
    return std::min(r.width, r.height);
}

std::string Describe(const DrawnWidget& w) {
    std::ostringstream s;
    s << w.path;
    if (!w.text.empty()) s << " \"" << w.text << "\"";
    s << " at (" << w.rect.x << ", " << w.rect.y << ", " << w.rect.width << " x " << w.rect.height << ")";
    return s.str();
}

// A later widget over `area` that hides what is there: a panel, picture or control with some opacity.
const DrawnWidget* CoveredBy(const FrameRecord& record, const DrawnWidget& w, const Rect& area) {
    for (const DrawnWidget& v : record.widgets) {
        // Only what is drawn after w can hide it. Its own children are left out, since a part of a
        // control lies on it by design. The first match in the record is returned, which need not
        // be the topmost.
        if (v.order <= w.order || !v.takesPresses || v.alpha < 0.02f || Below(w, v)) continue;
        if (Overlap(v.rect, area)) return &v;
    }
    return nullptr;
}

}  // namespace

// The order of the two colours does not matter. The 0.05 keeps black from dividing by zero: white
// on black is 1.05 / 0.05 = 21, equal colours give 1.
float ContrastRatio(const Color& a, const Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The cover is looked for over the ink, not the whole rectangle, so something over an empty margin
// of the text does not count. CheckFrame leaves out a text that fails here instead of reporting
// it.
bool FullyShownText(const FrameRecord& record, const DrawnWidget& w) {
    if ((w.kind != Kind::Text && w.kind != Kind::Label3D) || w.text.empty()) return false;
    if (w.alpha < 0.99f || std::abs(w.scale - 1.0f) > 0.02f || w.clipped) return false;
    return CoveredBy(record, w, w.ink) == nullptr;
}

std::vector<std::string> CheckFrame(const FrameRecord& record, const Pixels& behind) {
    std::vector<std::string> faults;
    const Rect window{0, 0, static_cast<float>(record.width), static_cast<float>(record.height)};

    for (const DrawnWidget& w : record.widgets)
        if (w.kind == Kind::Picture && !w.hasPicture)
            faults.push_back("the sprite \"" + w.sprite + "\" has no picture: " + Describe(w));

    // Controls: a press in the middle of a visible one reaches it, and none lies over another.
    std::vector<const DrawnWidget*> reachable;
    for (const DrawnWidget& w : record.widgets) {
        if (!IsControl(w) || w.alpha < 0.02f || w.rect.width < 1 || w.rect.height < 1) continue;
        // A square of 2 x 2 round the middle: for a control at x = 100 and 80 wide it spans 139 to
        // 141. A smaller one of 1 x 1 could never pass Overlap's margin of 1.
        const Rect middle{w.rect.x + w.rect.width * 0.5f - 1, w.rect.y + w.rect.height * 0.5f - 1, 2, 2};
        const DrawnWidget* over = CoveredBy(record, w, middle);
        if (!w.reachable && !over) faults.push_back("a press in the middle does not reach " + Describe(w));
        // Hidden under a popup or screen is fine; under another control, it is a fault of the layout.
        if (!w.reachable && over && IsControl(*over))
            faults.push_back(Describe(w) + " lies under " + Describe(*over));
        if (!w.reachable) continue;
        // The middle of this control takes a press, so whatever still lies over a part of it is no
        // popup hiding it but a fault.
        if (const DrawnWidget* part = CoveredBy(record, w, w.rect))
            faults.push_back(Describe(w) + " is partly under " + Describe(*part));
        // Each control is compared with the reachable ones before it, so a pair is reported once.
        // One that sits inside an earlier control as its child may overlap it.
        for (const DrawnWidget* other : reachable)
            if (!Below(*other, w) && Overlap(other->rect, w.rect))
                faults.push_back(Describe(w) + " overlaps " + Describe(*other));
        reachable.push_back(&w);
    }

    // A panel hides what is behind it: only a scrim over the whole window dims what it covers.
    for (const DrawnWidget& v : record.widgets) {
        // Only a panel between 2 % and 99 % opaque can let a text show through; the panel's own
        // texts are left out below.
        if (!v.takesPresses || v.alpha < 0.02f || v.alpha > 0.99f || IsControl(v)) continue;
        if (v.rect.width >= window.width - 1 && v.rect.height >= window.height - 1) continue;
        for (const DrawnWidget& w : record.widgets)
            if (w.order < v.order && (w.kind == Kind::Text || w.kind == Kind::Label3D) && !w.text.empty() &&
                !Below(w, v) && Overlap(w.ink, v.rect))
                faults.push_back(Describe(w) + " shows through the panel " + Describe(v));
    }

    // Texts: inside the window and their panel, apart, and readable.
    std::vector<const DrawnWidget*> shown;
    for (const DrawnWidget& w : record.widgets) {
        if (!FullyShownText(record, w)) continue;
        if (!Inside(w.ink, window, 1.0f)) faults.push_back("outside the window: " + Describe(w));
        if (w.brokenWord) faults.push_back("a word broken over two lines: " + Describe(w));
        // A negative index means that the text has no panel. Otherwise it is a position in this
        // same record's widgets.
        if (w.panel >= 0 && w.kind == Kind::Text) {
            const DrawnWidget& panel = record.widgets[static_cast<size_t>(w.panel)];
            if (!Inside(w.ink, panel.rect, 2.0f))
                faults.push_back("outside its panel " + panel.path + ": " + Describe(w));
        }
        for (const DrawnWidget* other : shown)
            if (Overlap(other->ink, w.ink, 2.0f))
                faults.push_back(Describe(w) + " overlaps the text " + Describe(*other));
        shown.push_back(&w);

        // The contrast against every pixel behind the text (the worst 2 % left out: stray specks).
        std::vector<float> ratios;
        // Rounded outwards to take in pixels that the ink only touches, then held to the picture,
        // so that ink beyond the window reads nothing outside the buffer.
        const int x0 = std::max(0, static_cast<int>(std::floor(w.ink.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(w.ink.y)));
        const int x1 = std::min(behind.width, static_cast<int>(std::ceil(w.ink.x + w.ink.width)));
        const int y1 = std::min(behind.height, static_cast<int>(std::ceil(w.ink.y + w.ink.height)));
        const bool rimmed = w.outlinePixels >= 1.5f;
        // Every second pixel each way is enough: ink of 200 x 20 gives 100 x 10 = 1000 samples.
        for (int y = y0; y < y1; y += 2) {
            for (int x = x0; x < x1; x += 2) {
                const unsigned char* p = behind.rgba.data() + (static_cast<size_t>(y) * behind.width + x) * 4;
                Color under{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
                // A rim round the glyphs is what they stand on.
                if (rimmed) {
                    const float a = w.outline.a;
                    // The rim is laid over the pixel by its own alpha: a half opaque black rim on
                    // white counts as a grey of 0.5.
                    under = {w.outline.r * a + under.r * (1 - a), w.outline.g * a + under.g * (1 - a),
                             w.outline.b * a + under.b * (1 - a), 1};
                }
                ratios.push_back(ContrastRatio(w.color, under));
            }
        }
        // Ink wholly outside the picture gives no samples, and the lookup below needs at least
        // one.
        if (ratios.empty()) continue;
        std::sort(ratios.begin(), ratios.end());
        // The lowest ratios come first: of 1000 samples, number 20 is taken and the 20 below it
        // are ignored. With fewer than 50 samples the index is 0, the true worst.
        const float worst = ratios[ratios.size() / 50];
        if (worst < 4.5f) {
            std::ostringstream s;
            s << "a contrast of " << worst << " (4.5 needed): " << Describe(w);
            faults.push_back(s.str());
        }
    }
    return faults;
}

// A drawn size times `unit` is a size in window units: a window 390 high drawn with 780 pixels
// gives 0.5, so a control 80 pixels across counts as 40 and fails a finger of 44.
std::vector<std::string> CheckSizes(const FrameRecord& record, float finger, float text) {
    std::vector<std::string> faults;
    // With no drawn height there is nothing to measure, and the scale below would divide by zero.
    if (record.width <= 0 || record.height <= 0) return faults;
    // Window units per drawn pixel; the two sides may round apart by a pixel.
    const float unit = static_cast<float>(record.windowHeight) / static_cast<float>(record.height);
    // Half a hundredth of slack: the sizes are worked out in floating point.
    const float slack = 0.05f;
    for (const DrawnWidget& w : record.widgets) {
        if (w.alpha < 0.02f || w.rect.width < 1 || w.rect.height < 1) continue;
        // A control that a scroll view cuts off shows the rest of itself once scrolled to.
        if ((IsControl(w) || w.kind == Kind::ScrollView) && !w.clipped) {
            if (ShortSide(w.rect) * unit < finger - slack) {
                std::ostringstream s;
                s << "a control " << ShortSide(w.rect) * unit << " across (" << finger
                  << " needed): " << Describe(w);
                faults.push_back(s.str());
            }
            // The knob is measured apart from the slider, since a long and tall enough slider can
            // still have a small one. A slider that cannot be used is spared this.
            if (w.kind == Kind::Slider && w.usable && ShortSide(w.knob) * unit < finger - slack) {
                std::ostringstream s;
                s << "a knob " << ShortSide(w.knob) * unit << " across (" << finger
                  << " needed): " << Describe(w);
                faults.push_back(s.str());
            }
        }
        // A text that an animation scales is on its way to its size.
        if (w.kind == Kind::Text && !w.text.empty() && std::abs(w.scale - 1.0f) <= 0.02f &&
            w.fontPixels * unit < text - slack) {
            std::ostringstream s;
            s << "a text " << w.fontPixels * unit << " high (" << text << " needed): " << Describe(w);
            faults.push_back(s.str());
        }
    }
    return faults;
}

}  // namespace desktop_testing
