/*
 * Judges a font file from its raw bytes and names the Unicode block a character falls in. The file
 * check runs in stages: the directory of tables is measured against the file's size first, and
 * only then does stb_truetype parse the face and look up a glyph. Neither function keeps state
 * between calls.
 */
#include "backend/gl/FontFinder.h"

// The same reader as the font builder's, a copy of our own to look at a file before it is handed over.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>
#pragma GCC diagnostic pop

namespace desktop {

// The first range holding the character wins, and several ranges share a name: U+4E2D lies in 4E00
// to 9FFF and gives "Han". A character in a gap between ranges, such as U+0250, gives "other".
const char* FontFinder::ScriptOf(char32_t c) {
    struct Block {
        char32_t first, last;
        const char* name;
    };
    static const Block blocks[] = {
        {0x0000, 0x024F, "Latin"},         {0x0300, 0x036F, "combining marks"},
        {0x0370, 0x03FF, "Greek"},         {0x0400, 0x052F, "Cyrillic"},
        {0x0530, 0x058F, "Armenian"},      {0x0590, 0x05FF, "Hebrew"},
        {0x0600, 0x06FF, "Arabic"},        {0x0750, 0x077F, "Arabic"},
        {0x0900, 0x097F, "Devanagari"},    {0x0E00, 0x0E7F, "Thai"},
        {0x10A0, 0x10FF, "Georgian"},      {0x1100, 0x11FF, "Hangul"},
        {0x1E00, 0x1EFF, "Latin"},         {0x1F00, 0x1FFF, "Greek"},
        {0x3040, 0x30FF, "Japanese kana"}, {0x3400, 0x4DBF, "Han"},
        {0x4E00, 0x9FFF, "Han"},           {0xAC00, 0xD7AF, "Hangul"},
        {0xF900, 0xFAFF, "Han"},           {0xFB1D, 0xFB4F, "Hebrew"},
        {0xFB50, 0xFDFF, "Arabic"},        {0xFE70, 0xFEFF, "Arabic"},
    };
    for (const Block& b : blocks)
        if (c >= b.first && c <= b.last) return b.name;
    return "other";
}

bool FontFinder::Readable(const std::vector<unsigned char>& data, int index, char32_t codePoint) {
    // Turns away an empty or very short file before its first bytes are read.
    if (data.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), index);
    // The offset is negative when the data is no known font or has no face `index`.
    if (offset < 0 || static_cast<size_t>(offset) + 12 > data.size()) return false;
    // The tables it points at must lie inside the file: a cut one would be read past its end.
    const unsigned char* table = data.data() + offset;
    const unsigned tables = (table[4] << 8) | table[5];
    // Each table has a 16-byte entry after the 12-byte header, so 17 tables at offset 0 need 284
    // bytes.
    if (static_cast<size_t>(offset) + 12 + 16 * static_cast<size_t>(tables) > data.size()) return false;
    for (unsigned t = 0; t < tables; ++t) {
        const unsigned char* entry = table + 12 + 16 * t;
        // Big-endian, and counted from the start of the file even for a face inside a collection,
        // hence no `offset` is added.
        const size_t at =
            (size_t{entry[8]} << 24) | (size_t{entry[9]} << 16) | (size_t{entry[10]} << 8) | entry[11];
        const size_t length =
            (size_t{entry[12]} << 24) | (size_t{entry[13]} << 16) | (size_t{entry[14]} << 8) | entry[15];
        if (at + length > data.size()) return false;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data.data(), offset)) return false;
    // Glyph 0 is the font's sign for a missing character; code point 0 asks only whether the face
    // can be read.
    return codePoint == 0 || stbtt_FindGlyphIndex(&info, static_cast<int>(codePoint)) != 0;
}

}  // namespace desktop
