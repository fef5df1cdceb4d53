// Texts in drawing order: Arabic letters in their joined forms, right-to-left runs turned round, the
// marks staying on their letters, left-to-right texts untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backend/gl/TextShaper.h"

namespace {

std::string Utf8(const std::u32string& s) {
    std::string out;
    for (const char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct Case {
    const char* what;
    std::u32string typed, drawn;
};

TEST(TextShaperTest, LettersJoinAndRightToLeftRunsTurnRound) {
    const Case cases[] = {
        // meem hah meem dal: initial, medial, medial, final; the first letter drawn rightmost.
        {"a joined Arabic name", U"\u0645\u062D\u0645\u062F", U"\uFEAA\uFEE4\uFEA4\uFEE3"},
        // seen, then lam-alef as one glyph joined to it; meem after alef (which joins no further) alone.
        {"lam and alef as one", U"\u0633\u0644\u0627\u0645", U"\uFEE1\uFEFC\uFEB3"},
        {"lam and alef alone", U"\u0644\u0627", U"\uFEFB"},
        // A fatha on the first beh stays behind it (a mark is drawn over the glyph before it).
        {"a mark keeps its letter", U"\u0628\u064E\u0628", U"\uFE90\uFE91\u064E"},
        // Hamza joins neither side: the letters round it take their end forms.
        {"a letter that breaks the join", U"\u0628\u0621\u0628", U"\uFE8F\u0621\uFE8F"},
        {"Hebrew", U"\u05E9\u05DC\u05D5\u05DD", U"\u05DD\u05D5\u05DC\u05E9"},
        {"Hebrew inside a Latin text", U"Ana \u05D3\u05E0\u05D9 7", U"Ana \u05D9\u05E0\u05D3 7"},
        {"Latin inside a Hebrew text", U"\u05E9\u05DC\u05D5\u05DD Bob", U"Bob \u05DD\u05D5\u05DC\u05E9"},
        {"digits after an Arabic name", U"\u0645\u062D\u0645\u062F \u0662\u0663",
         U"\u0662\u0663 \uFEAA\uFEE4\uFEA4\uFEE3"},
        {"brackets turned with the run", U"(\u05D3\u05E0\u05D9)", U"(\u05D9\u05E0\u05D3)"},
        {"each line on its own", U"a\n\u05E9\u05DC", U"a\n\u05DC\u05E9"},
        {"Latin with a combining accent", U"Jose\u0301", U"Jose\u0301"},
        {"Cyrillic, Greek, Han", U"\u0418\u0432\u0430\u043D \u0395\u03BB \u674E",
         U"\u0418\u0432\u0430\u043D \u0395\u03BB \u674E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(desktop::ShapeForDrawing(Utf8(c.typed)), Utf8(c.drawn));
    }
}

TEST(TextShaperTest, OnlyRightToLeftScriptsAskForShaping) {
    EXPECT_TRUE(desktop::NeedsShaping(Utf8(U"Ali \u0645\u062D\u0645\u062F")));
    EXPECT_TRUE(desktop::NeedsShaping(Utf8(U"\u05D3\u05E0\u05D9")));
    for (const char32_t* latin :
         {U"Jos\u00E9 \u2605", U"\u0418\u0432\u0430\u043D", U"\u674E\u5C0F\u9F8D", U""})
        EXPECT_FALSE(desktop::NeedsShaping(Utf8(latin)));
}

// Cut to fit: as typed, then shaped; here a code point is one unit wide.
TEST(TextShaperTest, ATextTooLongLosesItsLastLettersWhateverItsDirection) {
    const auto width = [](std::string_view t) {
        return static_cast<float>(
            std::count_if(t.begin(), t.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    const Case cases[] = {
        {"Latin", U"Bartholomew", U"Bar\u2026"},
        {"Latin, a space before the cut", U"Ann Lee", U"Ann\u2026"},
        // meem hah meem (the last now final before the dots), the dots on the left.
        {"Arabic", U"\u0645\u062D\u0645\u062F \u0639\u0644\u064A", U"\u2026\uFEE2\uFEA4\uFEE3"},
        {"Hebrew", U"\u05E9\u05DC\u05D5\u05DD\u05D9\u05EA", U"\u2026\u05D5\u05DC\u05E9"},
        {"room for the dots alone", U"\u05E9\u05DC", U"\u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float room = c.drawn.size() == 1 ? 1 : 4;
        EXPECT_EQ(desktop::ShortenForDrawing(Utf8(c.typed), room, width), Utf8(c.drawn));
    }
}

TEST(TextShaperTest, BrokenBytesDrawAsTheReplacementSign) {
    EXPECT_EQ(desktop::ShapeForDrawing("\xD7"), Utf8(U"\uFFFD"));
}

}  // namespace
