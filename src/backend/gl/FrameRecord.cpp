/*
 * Writes a frame's record as a single line of JSON, appending piece by piece to one string. The
 * record's sizes come first, then the widgets in their stored order, then the frame counter. The
 * small helpers each append one complete value, while the function that calls them supplies the
 * keys, commas and brackets between values.
 */
#include "backend/gl/FrameRecord.h"

#include <cstdio>

namespace desktop {

namespace {

const char* KindName(DrawnWidget::Kind kind) {
    switch (kind) {
        case DrawnWidget::Kind::Panel:
            return "panel";
        case DrawnWidget::Kind::Picture:
            return "picture";
        case DrawnWidget::Kind::Text:
            return "text";
        case DrawnWidget::Kind::Button:
            return "button";
        case DrawnWidget::Kind::Slider:
            return "slider";
        case DrawnWidget::Kind::Toggle:
            return "toggle";
        case DrawnWidget::Kind::Field:
            return "field";
        case DrawnWidget::Kind::ScrollView:
            return "scrollview";
        case DrawnWidget::Kind::Label3D:
            return "label3d";
        case DrawnWidget::Kind::Row:
            return "row";
    }
    // Reached only by a value outside the named kinds; it keeps the output well formed.
    return "panel";
}

void String(std::string& out, const std::string& s) {
    out += '"';
    for (const char c : s) {
        // Where char is signed, bytes from 0x80 up would be negative and be taken for control
        // characters below.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            // Holds the six characters of the escape and the closing null.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Three decimals at all times, so 0.5 is written as 0.500.
void Number(std::string& out, float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    out += text;
}

// An array in the order x, y, width, height, without keys; a reader must rely on that order.
void Box(std::string& out, const engine::Rect& r) {
    out += '[';
    Number(out, r.x);
    out += ',';
    Number(out, r.y);
    out += ',';
    Number(out, r.width);
    out += ',';
    Number(out, r.height);
    out += ']';
}

}  // namespace

std::string FrameRecordJson(const FrameRecord& record) {
    std::string out = "{\"width\":" + std::to_string(record.width) +
                      ",\"height\":" + std::to_string(record.height) +
                      ",\"windowWidth\":" + std::to_string(record.windowWidth) +
                      ",\"windowHeight\":" + std::to_string(record.windowHeight) +
                      ",\"covered\":" + (record.covered ? "true" : "false") + ",\"widgets\":[";
    for (size_t i = 0; i < record.widgets.size(); ++i) {
        const DrawnWidget& w = record.widgets[i];
        // The comma goes before every widget but the first, so there is no trailing one and an
        // empty list gives [].
        if (i > 0) out += ',';
        out += "{\"object\":";
        String(out, w.object);
        out += ",\"path\":";
        String(out, w.path);
        out += ",\"kind\":\"";
        // Needs no escaping, as KindName returns only plain fixed words.
        out += KindName(w.kind);
        out += "\",\"order\":" + std::to_string(w.order) + ",\"rect\":";
        Box(out, w.rect);
        out += ",\"clipped\":";
        out += w.clipped ? "true" : "false";
        out += ",\"alpha\":";
        Number(out, w.alpha);
        out += ",\"scale\":";
        Number(out, w.scale);
        out += ",\"takesPresses\":";
        out += w.takesPresses ? "true" : "false";
        out += ",\"usable\":";
        out += w.usable ? "true" : "false";
        out += ",\"reachable\":";
        out += w.reachable ? "true" : "false";
        out += ",\"sprite\":";
        String(out, w.sprite);
        out += ",\"text\":";
        String(out, w.text);
        out += ",\"ink\":";
        Box(out, w.ink);
        out += ",\"fontPixels\":";
        Number(out, w.fontPixels);
        out += ",\"missingGlyphs\":" + std::to_string(w.missingGlyphs);
        out += ",\"knob\":";
        Box(out, w.knob);
        out += ",\"panel\":" + std::to_string(w.panel) + "}";
    }
    out += "],\"counter\":{\"text\":";
    String(out, record.counter.text);
    out += ",\"rect\":";
    Box(out, record.counter.rect);
    // Closes the counter, then the whole record.
    out += "}}";
    return out;
}

}  // namespace desktop
