// Texts set by HarfBuzz in the game's own face, as the atlas draws them: Arabic letters in the forms
// the face joins them with, a combining accent on its letter, right-to-left runs set right to left,
// and Latin texts left as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/gl/FontAtlas.h"
#include "backend/gl/FontFinder.h"
#include "backend/gl/GlyphShaper.h"
#include "backend/gl/TextShaper.h"

namespace {

using desktop::GlyphShaper;

std::string Utf8(const std::u32string& s) {
    std::string out;
    for (const char32_t c : s) desktop::Encode(c, out);
    return out;
}

class GlyphShaperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desktop::FontFinder finder;
        const auto face = finder.Primary(false);
        ASSERT_TRUE(face) << "no outline font on this system";
        ASSERT_TRUE(shaper_.Open(0, face->path, face->index)) << face->path;
    }
    // The glyphs a drawn text stands for, left to right.
    std::vector<unsigned> Glyphs(const std::u32string& drawn) const {
        std::vector<unsigned> out;
        for (const char32_t c : drawn) out.push_back(shaper_.GlyphOf(0, c));
        return out;
    }
    GlyphShaper shaper_;
};

TEST_F(GlyphShaperTest, LettersTakeTheFacesJoinedFormsAndRightToLeftRunsTurnRound) {
    struct Case {
        const char* what;
        std::u32string typed;
        // What is seen, left to right, as the letters (presentation forms too) of the face that look so.
        std::u32string seen;
    };
    const Case cases[] = {
        // meem hah meem dal: initial, medial, medial, final; the first letter drawn rightmost.
        {"a joined Arabic name", U"\u0645\u062D\u0645\u062F", U"\uFEAA\uFEE4\uFEA4\uFEE3"},
        {"lam and alef as one", U"\u0644\u0627", U"\uFEFB"},
        {"a Hebrew name", U"\u05E9\u05E8\u05D4", U"\u05D4\u05E8\u05E9"},
        {"Latin inside a Hebrew text", U"\u05E9\u05E8\u05D4 Bob", U"Bob \u05D4\u05E8\u05E9"},
        {"an accent typed after its letter, where the face has the accented letter", U"Jose\u0301",
         U"Jos\u00E9"},
        {"Latin", U"Walrus 42", U"Walrus 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u32string drawn = desktop::Decode(shaper_.Shape(Utf8(c.typed), 0));
        EXPECT_EQ(Glyphs(drawn), Glyphs(c.seen));
        // Where a glyph stands as its letter would, it is drawn as that letter: as it always was.
        EXPECT_EQ(Utf8(drawn), Utf8(c.seen));
    }
    EXPECT_TRUE(shaper_.glyphs().empty()) << "every glyph of these stands where its letter would";
}

TEST_F(GlyphShaperTest, AnAccentWithoutItsOwnLetterSitsOnItsLetterAsOneCluster) {
    // No letter of the face is q with an acute: the accent is a glyph of its own, moved onto the q.
    const std::u32string drawn = desktop::Decode(shaper_.Shape(Utf8(U"q\u0301a"), 0));
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], U'q');
    EXPECT_EQ(drawn[2], U'a');
    ASSERT_TRUE(GlyphShaper::IsPositioned(drawn[1]));
    const desktop::PositionedGlyph& mark = shaper_.glyphs().at(drawn[1] - GlyphShaper::kFirstCode);
    EXPECT_EQ(mark.advance, 0) << "the accent takes no room of its own: the a follows the q";
    EXPECT_EQ(mark.glyph, shaper_.GlyphOf(0, U'\u0301'));
    // The same text again draws the same positioned glyph, not another one.
    EXPECT_EQ(desktop::Decode(shaper_.Shape(Utf8(U"q\u0301a"), 0)), drawn);
    EXPECT_EQ(desktop::Decode(shaper_.Shape(Utf8(U"aq\u0301"), 0))[2], drawn[1]);
    EXPECT_EQ(shaper_.glyphs().size(), 1u);
}

TEST(GlyphShapingTest, OnlyTextsThatNeedItAreShaped) {
    const struct {
        std::u32string text;
        bool shaped;
    } cases[] = {
        {U"Walrus", false},
        {U"Jos\u00E9", false},
        {U"\u0418\u0432\u0430\u043D", false},
        {U"\u0395\u03BB\u03AD\u03BD\u03B7", false},
        {U"\u674E\u5C0F\u9F8D", false},
        {U"Jose\u0301", true},
        {U"\u05E9\u05E8\u05D4", true},
        {U"\u0645\u062D\u0645\u062F", true},
    };
    for (const auto& c : cases) EXPECT_EQ(desktop::FontAtlas::Shapes(Utf8(c.text)), c.shaped) << Utf8(c.text);
}

}  // namespace
