// Names typed in any script, as the level's scoreboard shows them in the real window: every letter
// drawn from a glyph of its own (the painter's record says none is missing, and the pixels of each
// name differ from those of the replacement sign drawn in its place and from each other), Arabic
// letters joined, right to left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreQueries.h"
#include "support/Fixture.h"

namespace {

using desktop::DrawnWidget;
using desktop_testing::FullyShownText;
using desktop_testing::GameWindowTest;

// The ink of a text: which pixels of its ink box differ from the box's most common colour (what lies
// behind the glyphs), on a grid of fixed size, so that texts of any width compare.
struct Ink {
    static constexpr int W = 40, H = 12;
    std::vector<float> grid = std::vector<float>(W * H, 0.0f);
    std::vector<bool> columns;  // every pixel column of the box: holds ink
};

Ink InkOf(const std::vector<unsigned char>& rgba, int width, int height, const engine::Rect& box) {
    const int x0 = std::clamp(static_cast<int>(std::floor(box.x)), 0, width - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(box.y)), 0, height - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil(box.x + box.width)), x0 + 1, width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(box.y + box.height)), y0 + 1, height);
    auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; };
    std::map<unsigned, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = at(x, y);
            ++counts[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)];
        }
    const unsigned back = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                              return a.second < b.second;
                          })->first;
    const int br = static_cast<int>(back >> 10) << 3, bg = static_cast<int>((back >> 5) & 31) << 3,
              bb = static_cast<int>(back & 31) << 3;
    Ink ink;
    ink.columns.assign(static_cast<size_t>(x1 - x0), false);
    std::vector<int> cells(Ink::W * Ink::H, 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = at(x, y);
            const int cx = (x - x0) * Ink::W / (x1 - x0), cy = (y - y0) * Ink::H / (y1 - y0);
            ++cells[cy * Ink::W + cx];
            if (std::abs(p[0] - br) + std::abs(p[1] - bg) + std::abs(p[2] - bb) < 90) continue;
            ink.grid[cy * Ink::W + cx] += 1;
            ink.columns[static_cast<size_t>(x - x0)] = true;
        }
    for (size_t i = 0; i < ink.grid.size(); ++i) ink.grid[i] /= static_cast<float>(std::max(1, cells[i]));
    return ink;
}

float Difference(const Ink& a, const Ink& b) {
    float sum = 0;
    for (size_t i = 0; i < a.grid.size(); ++i) sum += std::abs(a.grid[i] - b.grid[i]);
    return sum / static_cast<float>(a.grid.size());
}

class NamesInAnyScriptTest : public GameWindowTest {
  protected:
    // The ink of every name on the board in view, in the order asked (a name asked twice: its rows
    // from the top).
    std::vector<Ink> InkOfNames(const std::vector<std::string>& names, const std::string& board) {
        const std::vector<unsigned char> picture = Picture();
        if (!board.empty()) KeepPicture(picture, board);
        const int width = session().window().drawableWidth(), height = session().window().drawableHeight();
        const float sx = static_cast<float>(width) / static_cast<float>(record().windowWidth),
                    sy = static_cast<float>(height) / static_cast<float>(record().windowHeight);
        std::vector<Ink> out;
        std::map<std::string, int> asked;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const DrawnWidget* drawn = nullptr;
            int skip = asked[name]++;
            for (const auto& w : record().widgets)
                if (w.text == name && FullyShownText(record(), w) && skip-- == 0) drawn = &w;
            EXPECT_NE(drawn, nullptr) << "not on the board";
            if (!drawn) continue;
            EXPECT_EQ(drawn->missingGlyphs, 0) << "letters drawn as the replacement sign";
            const engine::Rect box{drawn->ink.x * sx, drawn->ink.y * sy, drawn->ink.width * sx,
                                   drawn->ink.height * sy};
            EXPECT_GT(box.width, drawn->fontPixels * 0.5f) << "hardly any ink";
            out.push_back(InkOf(picture, width, height, box));
        }
        return out;
    }
};

TEST_F(NamesInAnyScriptTest, TheBoardDrawsEveryLetterOfEveryName) {
    Open(1280, 720, R"({"ints": {"FirstRun": 1}})");
    if (IsSkipped()) return;
    // Level 1's board holds the names; level 2's, in the same rows, the replacement sign once for
    // each of their letters: what the names would look like with glyphs missing from the atlas.
    const std::vector<std::string> names = {"Иван", "Ελένη", "李小龍", "محمد", "José"};  // the Arabic one 4th
    const std::vector<std::string> signs = {"����", "�����", "���", "����", "Jos�"};
    auto& db = icefloe::SQLiteHelper::Shared();
    for (size_t i = 0; i < names.size(); ++i) {
        icefloe::ScoreQueries::StoreResult(db, 1, names[i], "", 50 - 10 * static_cast<int>(i));
        icefloe::ScoreQueries::StoreResult(db, 2, signs[i], "", 50 - 10 * static_cast<int>(i));
    }
    Click(icefloe::names::ScoresBtn);
    ASSERT_TRUE(Active(icefloe::names::Scoreboards));
    Frames(20);
    const std::vector<Ink> shown = InkOfNames(names, "names-in-any-script");
    ASSERT_EQ(shown.size(), names.size());
    Click("BoardTab2");
    Frames(20);
    const std::vector<Ink> missing = InkOfNames(signs, "");
    ASSERT_EQ(missing.size(), signs.size());

    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_GT(Difference(shown[i], missing[i]), 0.05f) << "drawn like the replacement sign";
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_GT(Difference(shown[i], shown[j]), 0.05f) << "drawn like " << names[j];
    }
    // Joined Arabic letters make one line of ink from end to end; letters standing alone, or joined in
    // the wrong order, leave gaps between them.
    const std::vector<bool>& columns = shown[3].columns;
    const auto first = std::find(columns.begin(), columns.end(), true);
    const auto last = std::find(columns.rbegin(), columns.rend(), true).base();
    ASSERT_LT(first, last);
    EXPECT_EQ(std::count(first, last, false), 0) << "the letters of the Arabic name are not joined";

    // An Arabic name too long for its row loses its last words: the dots stand at its left end, and it
    // stays inside its row.
    icefloe::ScoreQueries::StoreResult(
        db, 3, "عبد الرحمن بن عبد العزيز بن محمد بن سعود بن فيصل بن عبد الله الكبير", "", 10);
    Click("BoardTab3");
    Frames(20);
    KeepPicture(Picture(), "names-long-arabic");
    const DrawnWidget* cut = nullptr;
    for (const auto& w : record().widgets)
        if (w.kind == DrawnWidget::Kind::Text && w.text.rfind("…", 0) == 0) cut = &w;
    ASSERT_NE(cut, nullptr) << "no text cut short with the dots on its left";
    EXPECT_EQ(cut->missingGlyphs, 0);
    EXPECT_LE(cut->ink.x + cut->ink.width, cut->rect.x + cut->rect.width + 1);
    EXPECT_NE(cut->text.find("\uFEE4"), std::string::npos)
        << "its first word, joined, is kept: " << cut->text;
}

// An accent typed after its letter (as some keyboards send it) reads as the accented letter itself:
// "José" with a combining acute draws the very pixels of "José" typed with é, at its width; a letter
// with no accented form of its own carries the accent over it, in no room of its own.
TEST_F(NamesInAnyScriptTest, AnAccentTypedAfterItsLetterSitsOnIt) {
    Open(1280, 720, R"({"ints": {"FirstRun": 1}})");
    if (IsSkipped()) return;
    const std::vector<std::string> names = {"Jos\u00E9", "Jose\u0301", "Aq\u0301", "Aq"};
    auto& db = icefloe::SQLiteHelper::Shared();
    for (size_t i = 0; i < names.size(); ++i)
        icefloe::ScoreQueries::StoreResult(db, 1, names[i], "", 50 - 10 * static_cast<int>(i));
    Click(icefloe::names::ScoresBtn);
    ASSERT_TRUE(Active(icefloe::names::Scoreboards));
    Frames(20);
    const std::vector<Ink> shown = InkOfNames(names, "names-with-accents");
    ASSERT_EQ(shown.size(), names.size());
    std::vector<const DrawnWidget*> drawn;
    for (const std::string& name : names)
        for (const auto& w : record().widgets)
            if (w.text == name) drawn.push_back(&w);
    ASSERT_EQ(drawn.size(), names.size());
    EXPECT_EQ(Difference(shown[0], shown[1]), 0.0f) << "the typed accent draws otherwise than the letter é";
    EXPECT_EQ(shown[0].columns, shown[1].columns);
    EXPECT_FLOAT_EQ(drawn[1]->ink.width, drawn[0]->ink.width);
    EXPECT_NEAR(drawn[2]->ink.width, drawn[3]->ink.width, 0.5f) << "the accent took room beside the q";
    EXPECT_GT(Difference(shown[2], shown[3]), 0.01f) << "no accent drawn over the q";
}

// The font that draws Han letters is damaged after fontconfig has listed it (cut to half its
// length): the log names it, the Han name shows its replacement signs, everything else reads as before.
TEST_F(NamesInAnyScriptTest, ADamagedFallbackFontLeavesTheOtherNamesDrawn) {
    const std::string fonts = dir_.file("fonts"), cache = dir_.file("font-cache");
    std::filesystem::create_directories(fonts);
    const std::string han = fonts + "/wqy-microhei.ttc";
    std::filesystem::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", han);
    const std::string conf = dir_.file("fonts.conf");
    std::ofstream(conf)
        << "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><dir>" << fonts
        << "</dir><cachedir>" << cache << "</cachedir></fontconfig>\n";
    const char* before = std::getenv("FONTCONFIG_FILE");
    const std::string saved = before ? before : "";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    testing_support::LogCapture log;
    Open(1280, 720, R"({"ints": {"FirstRun": 1}})");
    if (before)
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    if (IsSkipped()) return;
    std::filesystem::resize_file(han, std::filesystem::file_size(han) / 2);

    auto& db = icefloe::SQLiteHelper::Shared();
    icefloe::ScoreQueries::StoreResult(db, 1, "Иван", "", 20);
    icefloe::ScoreQueries::StoreResult(db, 1, "李小龍", "", 10);
    Click(icefloe::names::ScoresBtn);
    ASSERT_TRUE(Active(icefloe::names::Scoreboards));
    Frames(20);
    const DrawnWidget *cyrillic = nullptr, *chinese = nullptr;
    for (const auto& w : record().widgets) {
        if (w.text == "Иван") cyrillic = &w;
        if (w.text == "李小龍") chinese = &w;
    }
    ASSERT_TRUE(cyrillic && chinese);
    EXPECT_EQ(cyrillic->missingGlyphs, 0);
    EXPECT_EQ(chinese->missingGlyphs, 3) << "its letters show as the replacement sign";
    EXPECT_TRUE(log.Contains("cannot be read as a font"));
    KeepPicture(Picture(), "names-damaged-font");
}

// More new letters than the atlas takes (a text of 700 Han letters): the texture stays within 4096
// texels a side, the log says it is full, the atlas is not built again every frame, and the Latin
// texts of the screen still read.
TEST_F(NamesInAnyScriptTest, ManyNewLettersKeepTheTextureBounded) {
    testing_support::LogCapture log;
    Open(1280, 720, R"({"ints": {"FirstRun": 1}})");
    if (IsSkipped()) return;
    ASSERT_TRUE(Active(icefloe::names::MainMenu));
    engine::Text* text = nullptr;
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>())
        if (t->isActiveAndEnabled() && t->text() == "Play") text = t;
    ASSERT_NE(text, nullptr);
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 700; ++c) {
        many += static_cast<char>(0xE0 | (c >> 12));
        many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    text->SetText(many);
    Frames(5);
    const desktop::FontAtlas& fonts = session().painter().fonts();
    EXPECT_LE(fonts.textureWidth(), 4096);
    EXPECT_LE(fonts.textureHeight(), 4096);
    EXPECT_TRUE(log.Contains("as many letters beyond the Latin ones as it can"));
    const int builds = fonts.builds();
    Frames(10);
    EXPECT_EQ(fonts.builds(), builds) << "built again while nothing new was asked for";
    int latin = 0;
    for (const auto& w : record().widgets)
        if (w.kind == DrawnWidget::Kind::Text && !w.text.empty() &&
            static_cast<unsigned char>(w.text[0]) < 0x80) {
            EXPECT_EQ(w.missingGlyphs, 0) << w.text;
            ++latin;
        }
    EXPECT_GT(latin, 3);
}

}  // namespace
