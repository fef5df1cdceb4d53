// The widgets' pictures drawn from a texture made once look as their shapes drawn one by one every
// frame do, in the real window: the title and icons of the game over a coloured panel, at places
// that fall between pixels, tinted and faded; moved by whole pixels they keep their texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "SessionFixture.h"
#include "backend/gl/UiPainter.h"
#include "content/Logo.h"
#include "content/Pictures.h"
#include "content/Ui.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace {

using desktop_testing::SessionTest;
using engine::Color;
using engine::Vector2;

class PictureBakingTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped()) return;
        content::RegisterPictures();
        engine::GameObject& canvas = content::ui::MakeCanvas("Canvas");
        // Not a plain black: a picture's coverage shows against it.
        content::ui::MakePanel(canvas, "Back", {{0.5f, 0.5f}, {}, {1900, 1060}},
                               Color{0.35f, 0.55f, 0.3f, 1});
        group = &canvas.AddComponent<engine::CanvasGroup>();
        image = &content::ui::MakePicture(canvas, "Shown", content::LogoSprite, {});
    }

    struct Region {
        int x0, y0, x1, y1;  // pixels, top-left origin, x1 and y1 past the end
    };
    // The image's pixels with room for its smoothed edges.
    Region Around() const {
        const engine::Rect r = image->GetComponent<engine::RectTransform>()->ScreenRect();
        const int x0 = std::max(0, static_cast<int>(std::floor(r.x)) - 4);
        const int x1 = std::min(kWidth, static_cast<int>(std::ceil(r.x + r.width)) + 4);
        const int y0 = std::max(0, kHeight - static_cast<int>(std::ceil(r.y + r.height)) - 4);
        const int y1 = std::min(kHeight, kHeight - static_cast<int>(std::floor(r.y)) + 4);
        return {x0, y0, x1, y1};
    }

    // The frame drawn with the picture baked, and drawn shape by shape; the largest difference of a
    // channel in the picture's region, and how many of its pixels are not the panel's.
    struct Compared {
        int largest = 0, drawn = 0;
    };
    Compared Compare() {
        desktop::PictureBaker& baker = session().painter().pictures();
        baker.SetBaking(false);
        Frame(2);
        const Picture shapes = Read();
        baker.SetBaking(true);
        Frame(2);
        const Picture baked = Read();
        const Region region = Around();
        const unsigned char* panel = shapes.At(2, 2);
        Compared c;
        for (int y = region.y0; y < region.y1; ++y)
            for (int x = region.x0; x < region.x1; ++x) {
                const unsigned char *a = shapes.At(x, y), *b = baked.At(x, y);
                bool differs = false;
                for (int k = 0; k < 3; ++k) {
                    c.largest = std::max(c.largest, std::abs(a[k] - b[k]));
                    differs = differs || std::abs(a[k] - panel[k]) > 8;
                }
                c.drawn += differs ? 1 : 0;
            }
        return c;
    }
    void Place(const std::string& sprite, Vector2 position, Vector2 size, Color tint, float alpha) {
        image->sprite = sprite;
        image->color = tint;
        group->alpha = alpha;
        image->GetComponent<engine::RectTransform>()->At(position, size);
    }

    engine::CanvasGroup* group = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(PictureBakingTest, ABakedPictureLooksAsItsShapesDrawnOneByOne) {
    struct Case {
        const char* sprite;
        Vector2 position, size;
        Color tint;
        float alpha;
    };
    // Canvas units at a third of a pixel each: positions between pixels.
    const Case cases[] = {
        {content::LogoSprite, {10.4f, 120.7f}, {1500, 420}, Color::white(), 1.0f},
        {content::LogoSprite, {-3.2f, -41.9f}, {700, 200}, Color::white(), 0.55f},
        {content::sprites::Star, {200.5f, 0.3f}, {240, 240}, content::ui::palette::Gold, 1.0f},
        {content::sprites::Card, {-500.8f, -200.2f}, {600, 400}, Color{0.08f, 0.27f, 0.46f, 1}, 0.8f},
        {content::sprites::Lock, {400.1f, -300.6f}, {150, 190}, Color{0.8f, 0.85f, 0.9f, 1}, 0.4f},
        {content::sprites::Clock, {-700.3f, 300.9f}, {200, 200}, Color::white(), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " at " + std::to_string(c.position.x) + ", " +
                     std::to_string(c.position.y) + ", alpha " + std::to_string(c.alpha));
        Place(c.sprite, c.position, c.size, c.tint, c.alpha);
        const Compared compared = Compare();
        EXPECT_GT(compared.drawn, 200) << "the picture is on show";
        // Each texel of the texture was rounded to eight bits once more than the frame's pixel.
        EXPECT_LE(compared.largest, 3);
    }
}

TEST_F(PictureBakingTest, APictureMovedByWholePixelsKeepsItsTextureAndOneMovedWithinAPixelIsDrawnAgain) {
    const desktop::PictureBaker& baker = session().painter().pictures();
    // Three canvas units are a pixel in this window.
    const float pixel = 1.0f / engine::CanvasScale();
    Place(content::LogoSprite, {0.2f * pixel, 0.3f * pixel}, {900, 260}, Color::white(), 1.0f);
    Frame(2);
    const int first = baker.bakes();
    EXPECT_EQ(first, 1);
    Place(content::LogoSprite, {7.2f * pixel, -4.7f * pixel}, {900, 260}, Color::white(), 1.0f);
    Frame(3);
    EXPECT_EQ(baker.bakes(), first) << "moved by whole pixels";
    EXPECT_LE(Compare().largest, 3);
    const int before = baker.bakes();
    Place(content::LogoSprite, {7.7f * pixel, -4.7f * pixel}, {900, 260}, Color::white(), 1.0f);
    Frame(3);
    EXPECT_EQ(baker.bakes(), before + 1) << "moved by half a pixel";
    EXPECT_LE(Compare().largest, 3);
    EXPECT_LE(baker.kept(), 2u) << "one texture for the picture on show, at most one more kept a while";
}

}  // namespace
