/*
 * Turns UTF-8 text into a string of code points in drawing order, using up to two font faces held
 * by HarfBuzz. Open fills a slot and must have succeeded before Shape is called on it, since Shape
 * uses the face unchecked. Shape cuts the text into lines, ShapeLine shapes each directional run,
 * and CodeFor gives private use codes to glyphs that no plain letter can stand for. Both slots
 * share one list of those glyphs, which only grows, so GlyphOf can turn a code back into its glyph
 * by position.
 */
#include "backend/gl/GlyphShaper.h"

#ifdef ICEFLOE_HARFBUZZ
#include <hb.h>

#include <algorithm>

#include "backend/gl/TextShaper.h"
#include "engine/Log.h"

namespace desktop {

namespace {
// Enough for every name and text of a session; a fuller cache starts again.
constexpr size_t kMaxShapedTexts = 512;
}  // namespace

struct GlyphShaper::Face {
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    // The letter each glyph of the face draws on its own (the lowest, where several share a glyph).
    std::unordered_map<unsigned, char32_t> letterOf;
    // Open may drop a Face before its font and buffer exist, hence the checks.
    ~Face() {
        if (buffer) hb_buffer_destroy(buffer);
        if (font) hb_font_destroy(font);
        if (face) hb_face_destroy(face);
    }
};

// Defined here because destroying faces_ needs the complete Face, which the header only declares.
GlyphShaper::GlyphShaper() = default;
GlyphShaper::~GlyphShaper() = default;

bool GlyphShaper::Open(int slot, const std::string& path, int index) {
    // The slot is emptied first, so a failed Open leaves it closed and without texts cached from
    // the former face.
    faces_[slot].reset();
    shaped_[slot].clear();
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) return false;
    auto face = std::make_unique<Face>();
    face->face = hb_face_create(blob, static_cast<unsigned>(index));
    // The face keeps its own reference to the blob.
    hb_blob_destroy(blob);
    // HarfBuzz returns an empty face rather than null for data it cannot use, so the glyph count
    // is the test.
    if (hb_face_get_glyph_count(face->face) == 0) return false;
    face->font = hb_font_create(face->face);  // its scale: the face's own units
    face->buffer = hb_buffer_create();
    hb_set_t* letters = hb_set_create();
    hb_face_collect_unicodes(face->face, letters);
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(letters, &c);) {
        // The atlas keeps its letters in 16 bits, and the private use area is the positioned glyphs'.
        if (c < 0x20 || c > 0xFFFF || IsPositioned(c)) continue;
        hb_codepoint_t glyph = 0;
        // The set is walked upwards and emplace keeps the first entry: where U+0041 and U+0391
        // share a glyph, U+0041 stays.
        if (hb_font_get_nominal_glyph(face->font, c, &glyph)) face->letterOf.emplace(glyph, c);
    }
    hb_set_destroy(letters);
    faces_[slot] = std::move(face);
    return true;
}

bool GlyphShaper::IsOpen(int slot) const {
    return faces_[slot] != nullptr;
}

// Control characters such as line breaks count as covered, and so does an empty text if the slot
// is open.
bool GlyphShaper::Covers(int slot, std::string_view text) const {
    if (!faces_[slot]) return false;
    hb_codepoint_t glyph = 0;
    for (const char32_t c : Decode(text))
        if (c >= 0x20 && !hb_font_get_nominal_glyph(faces_[slot]->font, c, &glyph)) return false;
    return true;
}

unsigned GlyphShaper::GlyphOf(int slot, char32_t drawn) const {
    if (IsPositioned(drawn)) {
        // The code is an index: 0xE005 means glyphs_[5], and gives 0 when that glyph belongs to
        // the other slot.
        const size_t i = drawn - kFirstCode;
        return i < glyphs_.size() && glyphs_[i].slot == slot ? glyphs_[i].glyph : 0;
    }
    hb_codepoint_t glyph = 0;
    return faces_[slot] && hb_font_get_nominal_glyph(faces_[slot]->font, drawn, &glyph) ? glyph : 0;
}

// A glyph with the same slot, offsets and advance gets its earlier code again; only a new
// combination takes up room.
char32_t GlyphShaper::CodeFor(const PositionedGlyph& g) {
    const auto it = std::find(glyphs_.begin(), glyphs_.end(), g);
    if (it != glyphs_.end()) return kFirstCode + static_cast<char32_t>(it - glyphs_.begin());
    if (glyphs_.size() >= kMaxGlyphs) {
        if (!full_)
            engine::Log::Warning("The font atlas holds as many shaped glyphs as it can (" +
                                 std::to_string(kMaxGlyphs) +
                                 "): further new ones show as a replacement sign");
        full_ = true;
        return 0xFFFD;
    }
    glyphs_.push_back(g);
    return kFirstCode + static_cast<char32_t>(glyphs_.size() - 1);
}

std::string GlyphShaper::ShapeLine(const std::u32string& line, Face& face, int slot) {
    std::string out;
    for (const TextRun& run : VisualRuns(line)) {
        hb_buffer_clear_contents(face.buffer);
        // The whole line is the context, so that a letter joins across the edge of its run.
        hb_buffer_add_utf32(face.buffer, reinterpret_cast<const uint32_t*>(line.data()),
                            static_cast<int>(line.size()), static_cast<unsigned>(run.begin),
                            static_cast<int>(run.end - run.begin));
        // Set before the guess, which fills in only what is still unset: script and language, but
        // not direction.
        hb_buffer_set_direction(face.buffer, run.rightToLeft() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(face.buffer);
        // Without kerning: a Latin word in a shaped text keeps the spacing it has everywhere else.
        static const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                            HB_FEATURE_GLOBAL_END};
        hb_shape(face.font, face.buffer, &noKerning, 1);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(face.buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(face.buffer, &count);
        // HarfBuzz gives a right-to-left run's glyphs from left to right too, so appending them
        // keeps drawing order.
        for (unsigned i = 0; i < count; ++i) {
            const unsigned glyph = info[i].codepoint;
            const auto letter = face.letterOf.find(glyph);
            const bool inPlace = pos[i].x_offset == 0 && pos[i].y_offset == 0 &&
                                 pos[i].x_advance == hb_font_get_glyph_h_advance(face.font, glyph);
            if (letter != face.letterOf.end() && inPlace) {
                Encode(letter->second, out);
            } else {
                Encode(CodeFor({slot, glyph, pos[i].x_offset, pos[i].y_offset, pos[i].x_advance}), out);
            }
        }
    }
    return out;
}

std::string GlyphShaper::Shape(std::string_view text, int slot) {
    auto& cache = shaped_[slot];
    if (const auto it = cache.find(std::string(text)); it != cache.end()) return it->second;
    std::string out;
    size_t start = 0;
    // The bound includes text.size(), so "a\n" gives the line "a", a break and an empty last line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out += ShapeLine(Decode(text.substr(start, end - start)), *faces_[slot], slot);
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    // Emptied before the insertion, so a slot never caches more than 512 texts.
    if (cache.size() >= kMaxShapedTexts) cache.clear();
    cache.emplace(std::string(text), out);
    return out;
}

}  // namespace desktop
#else
namespace desktop {
// Without HarfBuzz the atlas keeps an empty shaper and never asks it for anything.
struct GlyphShaper::Face {};
// The empty Face above is complete, which is enough for the unique_ptr members to compile.
GlyphShaper::GlyphShaper() = default;
GlyphShaper::~GlyphShaper() = default;
}  // namespace desktop
#endif
