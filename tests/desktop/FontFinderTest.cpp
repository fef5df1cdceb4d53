// The fonts the widgets are drawn in, as fontconfig finds them on this system (with the packages
// tools/setup-deps.sh installs: DejaVu Sans, and WenQuanYi Micro Hei for Han, kana and Hangul), and
// which files the font builder is given: whole fonts only.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backend/gl/FontFinder.h"
#include "support/Fixture.h"

namespace {

using desktop::FontFinder;

std::vector<unsigned char> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(FontFinderTest, TheGameFaceFirstThenAFontForEachLetterItLacks) {
    testing_support::LogCapture log;
    FontFinder finder;
    const auto regular = finder.Primary(false);
    const auto bold = finder.Primary(true);
    ASSERT_TRUE(regular && bold);
    EXPECT_TRUE(EndsWith(regular->path, "/DejaVuSans.ttf")) << regular->path;
    EXPECT_TRUE(EndsWith(bold->path, "/DejaVuSans-Bold.ttf")) << bold->path;
    for (const char32_t own : {U'A', U'\u0418', U'\u03BB', U'\u05D0', U'\u0645', U'\uFEFC'})
        EXPECT_TRUE(finder.PrimaryHas(own)) << static_cast<unsigned>(own);

    // Han, kana and Hangul: from another font, which really draws them.
    for (const char32_t other : {U'\u674E', U'\u9F8D', U'\u3042', U'\uAC00'}) {
        SCOPED_TRACE(static_cast<unsigned>(other));
        EXPECT_FALSE(finder.PrimaryHas(other));
        const auto face = finder.FallbackFor(other);
        ASSERT_TRUE(face);
        EXPECT_NE(face->path, regular->path);
        EXPECT_TRUE(FontFinder::Readable(Read(face->path), face->index, other)) << face->path;
    }

    // Letters of the private use area: no font has them; the log says so once for the script.
    EXPECT_FALSE(finder.FallbackFor(U'\uE000'));
    EXPECT_FALSE(finder.FallbackFor(U'\uE001'));
    int said = 0;
    for (const auto& [level, line] : log.lines)
        if (level == engine::LogLevel::Warning && line.find("U+E000") != std::string::npos &&
            line.find("replacement sign") != std::string::npos)
            ++said;
    EXPECT_EQ(said, 1);
    EXPECT_FALSE(log.Contains("U+E001"));
}

TEST(FontFinderTest, OnlyWholeFontsAreHandedToTheBuilder) {
    FontFinder finder;
    const auto regular = finder.Primary(false);
    ASSERT_TRUE(regular);
    const std::vector<unsigned char> whole = Read(regular->path);
    ASSERT_GT(whole.size(), 10000u);
    const std::vector<unsigned char> half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    const std::vector<unsigned char> head(whole.begin(), whole.begin() + 200);
    struct Case {
        const char* what;
        const std::vector<unsigned char>& data;
        int index;
        char32_t letter;
        bool readable;
    };
    const std::vector<unsigned char> zeros(4096, 0), empty;
    const Case cases[] = {
        {"the whole face", whole, 0, 0, true},
        {"the whole face, a letter it has", whole, 0, U'\u0418', true},
        {"the whole face, a letter it lacks", whole, 0, U'\u674E', false},
        {"a face the file does not hold", whole, 3, 0, false},
        {"the first half of the file", half, 0, 0, false},
        {"its first 200 bytes", head, 0, 0, false},
        {"zeros", zeros, 0, 0, false},
        {"nothing", empty, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontFinder::Readable(c.data, c.index, c.letter), c.readable) << c.what;
}

}  // namespace
