// The widgets' fonts after a build on a real OpenGL context (a virtual display): texts measure as
// a font the atlas builds untouched measures them, the replacement sign still stands in for a letter
// no font has, letters beyond the Latin ones still join on demand, and the tables indexed by letter
// end at the fonts' highest real letter rather than at the replacement sign.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "backend/gl/FontAtlas.h"
#include "backend/gl/FontFinder.h"
#include "engine/Log.h"

namespace {

constexpr int kHeight = 720;

class FontAtlasTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = desktop_testing::UseVirtualDisplay(); !why.empty())
            SKIP_TEST_BECAUSE(why);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) SKIP_TEST_BECAUSE(SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("fonts", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_) SKIP_TEST_BECAUSE(std::string("no OpenGL context: ") + SDL_GetError());
        ImGui::CreateContext();
        engine::Log::SetStderr(false);
    }
    void TearDown() override {
        if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// Every font of the built atlas beside one the atlas builds from the same file, size and letters
// and leaves as it is: each text is as wide in both, and its letters are the same glyphs.
TEST_F(FontAtlasTablesTest, TextsMeasureAsAnUntouchedFontMeasuresThem) {
    desktop::FontAtlas atlas;
    if (atlas.regularPath().empty()) SKIP_TEST_BECAUSE("no sans-serif font on this system");
    atlas.Build(kHeight, false);
    ASSERT_TRUE(atlas.built());

    // The letters of the smallest size, as the atlas asks for them; U+E000 is in no font's letters.
    const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2013, 0x2014, 0x2018,
                              0x201E, 0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC,
                              0x2605, 0x2606, 0x2665, 0x2665, 0xFFFD, 0xFFFD, 0};
    ImFont* ours = atlas.Pick(16, false);
    ASSERT_NE(ours, nullptr);
    ImFontAtlas reference;
    ImFontConfig config;
    config.OversampleH = ours->FontSize < 24 ? 2 : 1;
    config.OversampleV = 1;
    ImFont* plain =
        reference.AddFontFromFileTTF(atlas.regularPath().c_str(), ours->FontSize, &config, ranges);
    ASSERT_NE(plain, nullptr);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    reference.GetTexDataAsAlpha8(&pixels, &w, &h);
    ASSERT_EQ(plain->IndexLookup.Size, 0xFFFD + 1) << "the untouched font's tables reach the sign";

    const char* texts[] = {"Walrus 123",     "Ærøskøbing Łódź", "€ 1–2 “ice” …", "★☆♥",
                           "\xEF\xBF\xBD",    // the replacement sign itself
                           "a\xEE\x80\x80z",  // a letter no font has
                           "bad \xC3 byte",   // damaged UTF-8
                           "tab\there"};
    for (const char* text : texts) {
        const float a = ours->CalcTextSizeA(ours->FontSize, 1e9f, 0, text).x;
        const float b = plain->CalcTextSizeA(plain->FontSize, 1e9f, 0, text).x;
        EXPECT_FLOAT_EQ(a, b) << text;
    }
    const ImWchar letters[] = {'W', 0x00E6, 0x0141, 0x20AC, 0x2605, 0x2665, 0xFFFD, 0xE000, 0x4E00};
    for (const ImWchar c : letters) {
        const ImFontGlyph* g = ours->FindGlyph(c);
        const ImFontGlyph* r = plain->FindGlyph(c);
        ASSERT_NE(g, nullptr) << c;
        EXPECT_EQ(g->Codepoint, r->Codepoint) << c;
        EXPECT_FLOAT_EQ(g->AdvanceX, r->AdvanceX) << c;
        EXPECT_FLOAT_EQ(g->X1 - g->X0, r->X1 - r->X0) << c;
    }
    EXPECT_EQ(ours->FindGlyph(0xE000)->Codepoint, 0xFFFD) << "a missing letter is drawn as the sign";
    EXPECT_LT(ours->IndexLookup.Size, 0x3000) << "the tables end at the highest real letter";
    EXPECT_LT(ours->IndexAdvanceX.Size, 0x3000);
}

// The replacement sign counts as a letter the fonts have (asking for it would build again for
// nothing), and letters beyond the Latin ones join at the next build all the same.
TEST_F(FontAtlasTablesTest, LettersStillJoinOnDemand) {
    desktop::FontAtlas atlas;
    if (atlas.regularPath().empty()) SKIP_TEST_BECAUSE("no sans-serif font on this system");
    atlas.Build(kHeight, false);
    ASSERT_FALSE(atlas.NeedsBuild(kHeight, false));

    const std::string sign = "\xEF\xBF\xBD";
    ImFont* font = atlas.Pick(16, false, "x" + sign);
    EXPECT_EQ(desktop::FontAtlas::Missing(*font, sign), 0);
    EXPECT_FALSE(atlas.NeedsBuild(kHeight, false)) << "the sign asked for a build";

    const std::string greek = "Ωμέγα";
    font = atlas.Pick(16, false, greek);
    EXPECT_GT(desktop::FontAtlas::Missing(*font, greek), 0);
    ASSERT_TRUE(atlas.NeedsBuild(kHeight, false));
    atlas.Build(kHeight, false);
    font = atlas.Pick(16, false, greek);
    EXPECT_EQ(desktop::FontAtlas::Missing(*font, greek), 0);
    EXPECT_FALSE(atlas.NeedsBuild(kHeight, false));
    EXPECT_EQ(font->FindGlyph(0xE000)->Codepoint, 0xFFFD);
    EXPECT_EQ(desktop::FontAtlas::Missing(*font, "\xEE\x80\x80"), 1);
}

}  // namespace
