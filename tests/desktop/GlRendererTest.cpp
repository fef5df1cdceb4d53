// The OpenGL renderer on Mesa's software rasteriser: meshes, their uploads, the quality presets,
// the widgets' order, alpha and colours, 3D texts, and frames that need no drawing.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>

#include "SessionFixture.h"
#include "content/Effects.h"
#include "content/Meshes.h"
#include "content/Ui.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/UI.h"

namespace {

using desktop_testing::SessionTest;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The tests build a scene from engine objects, let Frame run the session, then judge it by the
// pixels Read returns or by the renderer's own counters. The helpers keep scenes small: one
// camera, at most one light, and a mesh in plain colours, so that a single pixel tells what was
// drawn there.
class GlRendererTest : public SessionTest {
  protected:
    // The black background is what lets Black() mean that nothing was drawn at a pixel. The object
    // is returned so that a test can move or turn the camera between frames.
    GameObject& Camera(Vector3 position, Vector3 euler) {
        GameObject& o = GameObject::Create("Main Camera");
        o.SetTag("MainCamera");
        auto& camera = o.AddComponent<engine::Camera>();
        camera.backgroundColor = Color::black();
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(euler);
        return o;
    }
    // A light shining from behind the camera straight at what it sees.
    void Light() { GameObject::Create("Light").AddComponent<engine::Light>(); }
    // The filter is returned because it leads to both things tests change later: the mesh through
    // sharedMesh, and the object's place through transform().
    engine::MeshFilter& Shape(std::shared_ptr<engine::Mesh> mesh, Vector3 position = {}) {
        GameObject& o = GameObject::Create("Shape");
        auto& filter = o.AddComponent<engine::MeshFilter>();
        filter.sharedMesh = std::move(mesh);
        o.AddComponent<engine::MeshRenderer>();
        o.transform().SetPosition(position);
        return filter;
    }
    // The limits are loose because light and shading change the brightness: a strong channel
    // passes from 121 up, while the other two must stay under 40, so white and grey fail.
    static bool Reddish(const unsigned char* p) { return p[0] > 120 && p[1] < 40 && p[2] < 40; }
    static bool Greenish(const unsigned char* p) { return p[1] > 120 && p[0] < 40 && p[2] < 40; }
    static bool Black(const unsigned char* p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }
};

TEST_F(GlRendererTest, DrawsMeshesAndUploadsThemAgainOnlyWhenTheyChange) {
    Camera({0, 0, -10}, {0, 0, 0});
    Light();
    auto& filter = Shape(content::MakeBox({4, 4, 4}, Color::red()));
    Frame();
    EXPECT_TRUE(Reddish(Read().At(kWidth / 2, kHeight / 2)));
    EXPECT_TRUE(Black(Read().At(5, 5)));
    EXPECT_EQ(session().renderer().meshes().uploads(), 1u);
    // Three more frames of the same mesh must leave the counter at 1: drawing alone costs no
    // upload.
    Frame(3);
    EXPECT_EQ(session().renderer().meshes().uploads(), 1u);

    // The colours are edited in place, in the mesh the renderer has already uploaded. MarkChanged
    // announces the edit, and the next frame must both show green and raise the counter from 1 to
    // 2.
    for (auto& c : filter.sharedMesh->colors) c = Color{0, 1, 0, 1};
    filter.sharedMesh->MarkChanged();
    Frame();
    EXPECT_TRUE(Greenish(Read().At(kWidth / 2, kHeight / 2)));
    EXPECT_EQ(session().renderer().meshes().uploads(), 2u);
}

TEST_F(GlRendererTest, TrianglesShowTheirFrontOnly) {
    // Ten units above the grid, pitched 90 degrees to look straight down. The second half mirrors
    // this from y = -10 with a pitch of -90, so the grid is still in the middle of the view and a
    // black pixel can only mean that its back was left out.
    GameObject& camera = Camera({0, 10, 0}, {90, 0, 0});
    Light();
    Shape(content::MakeGrid(8, 8, 2, 2, Color::red()));
    Frame();
    EXPECT_FALSE(Black(Read().At(kWidth / 2, kHeight / 2))) << "the grid faces up, towards the camera";
    camera.transform().SetPosition({0, -10, 0});
    camera.transform().SetEulerAngles({-90, 0, 0});
    Frame();
    EXPECT_TRUE(Black(Read().At(kWidth / 2, kHeight / 2))) << "seen from below the grid is not drawn";
}

TEST_F(GlRendererTest, StreamsDynamicMeshesEveryTimeTheyChange) {
    Camera({0, 0, -10}, {0, 0, 0});
    Light();
    auto& filter = Shape(content::MakeBox({4, 4, 4}, Color::red()));
    filter.sharedMesh->MarkDynamic();
    Frame();
    // Counted after the first frame, so the check below measures just the three changes and not
    // what the first upload cost.
    const uint64_t before = session().renderer().meshes().uploads();
    for (int i = 0; i < 3; ++i) {
        // The vertices move, not the object: after three passes they are 30 units to the right
        // while the transform and the camera stay put. The centre can only turn black if the new
        // vertices reached the renderer.
        for (auto& v : filter.sharedMesh->vertices) v.x += 10;
        filter.sharedMesh->MarkChanged();
        Frame();
    }
    EXPECT_EQ(session().renderer().meshes().uploads(), before + 3);
    EXPECT_TRUE(Black(Read().At(kWidth / 2, kHeight / 2))) << "the box has moved out of the view";
}

// A mesh that changes every frame mostly only moves its corners (the sea's waves), but its colours
// may change as well, and the picture follows both.
TEST_F(GlRendererTest, AStreamedMeshShowsTheColoursItHasNowWhereItIsNow) {
    Camera({0, 0, -10}, {0, 0, 0});
    Light();
    auto& filter = Shape(content::MakeBox({4, 4, 4}, Color::red()));
    filter.sharedMesh->MarkDynamic();
    const Color red = Color::red(), green{0, 1, 0, 1};
    const struct {
        float x;             // where the box is moved to
        const Color* color;  // its new colour, or none to keep it
        bool red;            // the colour seen in the middle of the picture
    } steps[] = {{0.5f, nullptr, true},  {-0.5f, nullptr, true}, {0.0f, &green, false},
                 {0.5f, nullptr, false}, {0.0f, nullptr, false}, {-0.5f, &red, true}};
    Frame();
    const std::vector<Vector3> start = filter.sharedMesh->vertices;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.x);
        auto& mesh = *filter.sharedMesh;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) mesh.vertices[i] = start[i] + Vector3{step.x, 0, 0};
        if (step.color)
            for (auto& c : mesh.colors) c = *step.color;
        mesh.MarkChanged();
        Frame();
        const Picture picture = Read();
        const unsigned char* middle = picture.At(kWidth / 2, kHeight / 2);
        EXPECT_TRUE(step.red ? Reddish(middle) : Greenish(middle));
    }
}

// A large mesh (the sea) goes up in patches, each with its bounds, which together hold every one of
// its triangles once; the patches out of sight are left out, and what is in sight is still drawn.
TEST_F(GlRendererTest, ALargeMeshGoesUpInPatchesAndWhatIsInSightIsDrawn) {
    GameObject& camera = Camera({19, 4, 19}, {90, 0, 0});
    Light();
    auto& filter = Shape(content::MakeGrid(40, 40, 40, 40, Color::red()));
    Frame();
    // The check for null comes first because the loop below reads the parts through this pointer.
    const auto* buffers = session().renderer().meshes().Find(*filter.sharedMesh, true);
    ASSERT_NE(buffers, nullptr);
    ASSERT_GT(buffers->parts.size(), 4u);
    // Holds the index at which the next patch must start. Patches that begin at 0, follow each
    // other without a gap and end at buffers->count cover each index exactly once; a count
    // divisible by 3 means no triangle is split between two patches.
    int next = 0;
    for (const auto& part : buffers->parts) {
        EXPECT_EQ(part.first, next) << "the patches follow each other";
        EXPECT_EQ(part.count % 3, 0);
        next = part.first + part.count;
        EXPECT_LT(part.high.x - part.low.x, 40.0f) << "a patch is a part of the surface";
        EXPECT_GE(part.low.x, -20.0f);
        EXPECT_LE(part.high.z, 20.0f);
    }
    EXPECT_EQ(next, buffers->count);
    // 40 by 40 cells, two triangles a cell and three indices a triangle: 9600.
    EXPECT_EQ(buffers->count, 40 * 40 * 2 * 3);

    // Over a corner of the grid and over the opposite one: the grid below the camera, and nothing
    // beyond the grid's edge.
    auto red = [](const unsigned char* p) { return p[0] > 60 && p[1] < 20 && p[2] < 20; };
    // The grid runs from -20 to 20, so a camera at x = 19 is one unit from the right edge: column
    // 3 still looks at the grid, and the column 3 short of the right border looks past it. At x =
    // -19 the two columns swap.
    const struct {
        engine::Vector3 at;
        int gridSide, beyond;  // columns of the picture
    } corners[] = {{{19, 4, 19}, 3, kWidth - 3}, {{-19, 4, -19}, kWidth - 3, 3}};
    for (const auto& corner : corners) {
        SCOPED_TRACE(corner.at.x);
        camera.transform().SetPosition(corner.at);
        Frame();
        const Picture picture = Read();
        EXPECT_TRUE(red(picture.At(kWidth / 2, kHeight / 2)));
        EXPECT_TRUE(red(picture.At(corner.gridSide, kHeight / 2)));
        EXPECT_TRUE(Black(picture.At(corner.beyond, kHeight / 2)));
    }
    // Three frames from two camera positions have been drawn by now, with different patches in
    // sight, and the count still has to be 1.
    const uint64_t uploads = session().renderer().meshes().uploads();
    EXPECT_EQ(uploads, 1u) << "leaving patches out does not upload the mesh again";
}

TEST_F(GlRendererTest, AMeshWithBrokenTrianglesDrawsTheRest) {
    Camera({0, 0, -10}, {0, 0, 0});
    Light();
    auto mesh = content::MakeBox({4, 4, 4}, Color::red());
    std::vector<int> triangles = mesh->triangles();
    // Two bad triangles, each with one index that names no vertex: 100000 is past the end and -5
    // is before the start. They are appended, so the box's own triangles stay intact in front of
    // them.
    triangles.insert(triangles.end(), {0, 1, 100000, -5, 2, 3});
    mesh->SetTriangles(triangles);
    mesh->colors.pop_back();  // fewer colours than vertices: white
    Shape(mesh);
    Frame();
    const Picture picture = Read();
    const unsigned char* p = picture.At(kWidth / 2, kHeight / 2);
    // Red alone would prove nothing, since the box was made red; it is the green channel that
    // tells white from red.
    EXPECT_GT(p[0], 120);
    EXPECT_GT(p[1], 120) << "a mesh without a colour for every vertex is drawn white";
}

TEST_F(GlRendererTest, QualityPresetsSetTheRenderScale) {
    Camera({0, 0, -10}, {0, 0, 0});
    Light();
    Shape(content::MakeBox({4, 4, 4}, Color::red()));
    // Pairs of quality level and expected target width: half, three quarters, then full. The
    // multiplication comes before the division, because 3 / 4 in integers would be 0.
    const std::pair<int, int> widths[] = {{0, kWidth / 2}, {1, kWidth * 3 / 4}, {2, kWidth}, {4, kWidth}};
    for (const auto& [level, width] : widths) {
        engine::QualitySettings::SetQualityLevel(level);
        Frame();
        EXPECT_EQ(session().renderer().target().width(), width) << "quality " << level;
        // The pixel is looked up in window coordinates at every level, so a smaller target must
        // still fill the window when shown.
        EXPECT_TRUE(Reddish(Read().At(kWidth / 2, kHeight / 2))) << "quality " << level;
        // A software rasteriser draws without multisampling unless asked to.
        EXPECT_EQ(session().renderer().target().samples(), 0) << "quality " << level;
    }
}

// Pixels that are neither the background nor the colour at the centre: the blended edges that
// multisampling gives.
int BlendedPixels(const SessionTest::Picture& p) {
    // The centre must lie on the shape, and the shape must show a single flat colour: a second
    // visible shade would be counted as blended.
    const unsigned char* face = p.At(p.width / 2, p.height / 2);
    int blended = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* q = p.At(x, y);
            // A difference of up to 2 per channel is taken as the same colour. With a face of
            // (200, 0, 0), a pixel of (198, 0, 0) is face, (2, 0, 0) is background and (100, 0, 0)
            // is blended.
            const bool background = q[0] < 3 && q[1] < 3 && q[2] < 3;
            const bool face_ =
                std::abs(q[0] - face[0]) < 3 && std::abs(q[1] - face[1]) < 3 && std::abs(q[2] - face[2]) < 3;
            if (!background && !face_) ++blended;
        }
    }
    return blended;
}

class MultisampledRendererTest : public GlRendererTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp, so that the option is already in place when the session is
        // started.
        rendererOptions_.multisampleInSoftware = true;
        GlRendererTest::SetUp();
    }
};

TEST_F(MultisampledRendererTest, HigherPresetsSmoothTheEdges) {
    Camera({0, 0, -10}, {0, 0, 0});
    Light();
    // Turned 30 degrees about the viewing axis, so that the edges cut across pixels. Upright edges
    // would run along the rows and columns and leave little to blend.
    Shape(content::MakeBox({4, 4, 4}, Color::red())).transform().SetEulerAngles({0, 0, 30});
    engine::QualitySettings::SetQualityLevel(2);  // Medium: two samples, which this rasteriser rounds up
    Frame();
    EXPECT_GT(session().renderer().target().samples(), 0);
    EXPECT_GT(BlendedPixels(Read()), 50);
    engine::QualitySettings::SetQualityLevel(4);  // Ultra: as many samples as the device has, up to 8
    Frame();
    // A device that offers 4 samples gives 4 here, and one that offers 16 gives 8.
    EXPECT_EQ(session().renderer().target().samples(), std::min(8, session().renderer().maxSamples()));
    // Stepping down in the same session checks that a multisampled target is given up again, not
    // just that one can be made.
    engine::QualitySettings::SetQualityLevel(1);  // Low: none
    Frame();
    EXPECT_EQ(session().renderer().target().samples(), 0);
}

// A step that holds back the expensive part of a change (the quality adaption's cheap steps) keeps the
// multisampling and the shadow map of the preset before; a later change that allows it brings them in.
TEST_F(MultisampledRendererTest, ACheapStepKeepsTheSamplesAndTheShadowsUntilAllowed) {
    Camera({0, 0, -10}, {0, 0, 0});
    Light();
    Shape(content::MakeBox({4, 4, 4}, Color::red())).transform().SetEulerAngles({0, 0, 30});
    session().renderer().RecordFrames(true);
    engine::QualitySettings::SetQualityLevel(4);  // Ultra: samples, shadows 2048 texels wide
    Frame();
    const int ultraSamples = session().renderer().target().samples();
    ASSERT_GT(ultraSamples, 0);
    EXPECT_EQ(session().renderer().lastFrame().shadowMapSize, 2048);
    engine::QualitySettings::SetQualityLevel(1, false);  // Low, but the expensive part waits
    Frame();
    EXPECT_EQ(session().renderer().lastFrame().preset, "Low");
    EXPECT_EQ(session().renderer().target().width(), kWidth * 3 / 4) << "the render scale is cheap";
    EXPECT_EQ(session().renderer().target().samples(), ultraSamples);
    EXPECT_EQ(session().renderer().lastFrame().shadowMapSize, 2048);
    engine::QualitySettings::SetQualityLevel(1, true);
    Frame();
    EXPECT_EQ(session().renderer().target().samples(), 0);
    EXPECT_EQ(session().renderer().lastFrame().shadowMapSize, 512);
}

TEST_F(GlRendererTest, WithoutMultisamplingEdgesAreHard) {
    Camera({0, 0, -10}, {0, 0, 0});
    Light();
    Shape(content::MakeBox({4, 4, 4}, Color::red())).transform().SetEulerAngles({0, 0, 30});
    // The preset that asks for the most samples, on the same tilted box as the test above: the
    // zero below shows that the preset alone does not turn multisampling on here.
    engine::QualitySettings::SetQualityLevel(4);
    Frame();
    EXPECT_EQ(BlendedPixels(Read()), 0);
}

// --- widgets -----------------------------------------------------------------------------------

using content::ui::Place;

TEST_F(GlRendererTest, CanvasesDrawInTheirSortingOrder) {
    Camera({0, 0, -10}, {0, 0, 0});
    // The panels are 400 wide with their middles at -100 and 100, so they span -300 to 100 and
    // -100 to 300. The centre of the window lies in the overlap, where the canvas drawn last
    // shows.
    GameObject& back = content::ui::MakeCanvas("Back", 0);
    content::ui::MakePanel(back, "Red", {{0.5f, 0.5f}, {-100, 0}, {400, 400}}, Color::red());
    GameObject& front = content::ui::MakeCanvas("Front", 5);
    content::ui::MakePanel(front, "Blue", {{0.5f, 0.5f}, {100, 0}, {400, 400}}, Color{0, 0, 1, 1});
    Frame();
    Picture picture = Read();
    const unsigned char* overlap = picture.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(overlap[2], 200);
    EXPECT_LT(overlap[0], 30);
    // Now 10 against 5, with both canvases created in the same order as before: the order has to
    // be read again for the new frame.
    back.GetComponent<engine::Canvas>()->sortingOrder = 10;
    Frame();
    picture = Read();
    // Fetched again because the earlier pointer belonged to the picture that was just replaced.
    overlap = picture.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(overlap[0], 200);
    EXPECT_LT(overlap[2], 30);
}

TEST_F(GlRendererTest, WidgetsShowTheirGroupsAlphaAndSaturatedColours) {
    Camera({0, 0, -10}, {0, 0, 0});
    GameObject& canvas = content::ui::MakeCanvas("Canvas");
    GameObject& faded =
        content::ui::MakePanel(canvas, "Faded", {{0.25f, 0.5f}, {0, 0}, {300, 300}}, Color::white());
    faded.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    // Channels above 1 saturate: the game's fade colour draws white.
    content::ui::MakePanel(canvas, "Bright", {{0.75f, 0.5f}, {0, 0}, {300, 300}}, Color{100, 118, 135, 1});
    Frame();
    const Picture p = Read();
    const unsigned char* half = p.At(kWidth / 4, kHeight / 2);
    // White at half alpha over black is 255 * 0.5, about 128; the 6 leaves room for rounding.
    EXPECT_NEAR(half[0], 128, 6);
    EXPECT_NEAR(half[2], 128, 6);
    const unsigned char* white = p.At(kWidth * 3 / 4, kHeight / 2);
    // All three channels must be full, which tells clamping from scaling by the largest: 100 / 135
    // * 255 would leave red at about 189.
    EXPECT_GT(white[0], 250);
    EXPECT_GT(white[1], 250);
    EXPECT_GT(white[2], 250);
}

TEST_F(GlRendererTest, AScaledWidgetGrowsAboutItsPivot) {
    Camera({0, 0, -10}, {0, 0, 0});
    GameObject& canvas = content::ui::MakeCanvas("Canvas");
    // Half of 120 canvas units, in pixels at the window's scale.
    const float half = 60 * engine::CanvasScale();
    auto at = [&](float share) { return kWidth / 2 + static_cast<int>(half * share); };
    GameObject& panel =
        content::ui::MakePanel(canvas, "Panel", {{0.5f, 0.5f}, {0, 0}, {120, 120}}, Color::red());
    Frame();
    EXPECT_TRUE(Reddish(Read().At(at(0.75f), kHeight / 2)));
    EXPECT_TRUE(Black(Read().At(at(1.5f), kHeight / 2)));
    panel.transform().SetLocalScale({2, 2, 1});
    Frame();
    EXPECT_TRUE(Reddish(Read().At(at(1.5f), kHeight / 2)));
    EXPECT_TRUE(Black(Read().At(at(2.25f), kHeight / 2)));
}

TEST_F(GlRendererTest, TextsAreDrawnInTheirRectangle) {
    Camera({0, 0, -10}, {0, 0, 0});
    GameObject& canvas = content::ui::MakeCanvas("Canvas");
    auto& text = content::ui::MakeText(canvas, "Title", "MMMM", {{0.5f, 0.5f}, {0, 0}, {900, 200}}, 150);
    auto count = [this] {
        const Picture p = Read();
        // The rectangle is 200 units high, about 67 pixels, or 33 to each side of the middle row.
        // Bright pixels 40 rows or more away count as outside, which leaves a few rows of slack.
        int white = 0, outside = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.At(x, y)[0] > 200) (std::abs(y - kHeight / 2) < 40 ? white : outside)++;
        return std::pair{white, outside};
    };
    Frame();
    auto [inside, outside] = count();
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);
    // An empty text must clear what the last frame showed, without upsetting the drawing.
    text.SetText("");
    Frame();
    EXPECT_EQ(count().first, 0);
}

TEST_F(GlRendererTest, ThreeDimensionalTextsFollowTheirObject) {
    Camera({0, 0, -10}, {0, 0, 0});
    GameObject& o = GameObject::Create("Countdown");
    auto& label = o.AddComponent<engine::Text3D>();
    label.SetText("5");
    label.characterSize = 3;
    // Counts bright pixels in the left and right halves of the picture. The scene has no light, so
    // the text must be bright by itself.
    auto brightColumns = [this] {
        const Picture p = Read();
        int left = 0, right = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.At(x, y)[0] > 200) (x < kWidth / 2 ? left : right)++;
        return std::pair{left, right};
    };
    Frame();
    auto [left, right] = brightColumns();
    EXPECT_GT(left + right, 200);
    // Five units to the right is far enough for the whole digit to leave the left half, so the
    // left count must drop to exactly 0.
    o.transform().SetPosition({5, 0, 0});
    Frame();
    std::tie(left, right) = brightColumns();
    EXPECT_GT(right, 200);
    EXPECT_EQ(left, 0);
}

TEST_F(GlRendererTest, AnUnchangedScreenOfWidgetsIsNotDrawnAgain) {
    GameObject& canvas = content::ui::MakeCanvas("Canvas");
    // With an alpha of 1 the panel hides whatever is behind it. It is switched off further down to
    // let the scene show through.
    GameObject& menu = content::ui::MakeFullPanel(canvas, "Menu", Color{0.05f, 0.25f, 0.45f, 1});
    auto& title = content::ui::MakeText(menu, "Title", "Icefloe", {{0.5f, 0.5f}, {0, 300}, {1200, 200}}, 150);
    Frame();
    EXPECT_TRUE(session().renderer().drawn());
    Frame(2);  // the window's second buffer
    Frame();
    EXPECT_FALSE(session().renderer().drawn());
    title.SetText("Paused");
    Frame();
    EXPECT_TRUE(session().renderer().drawn());
    Frame();
    EXPECT_FALSE(session().renderer().drawn());
    // Nothing in the scene has changed here, so the next frame is drawn on account of this call
    // alone.
    session().renderer().Invalidate();
    Frame();
    EXPECT_TRUE(session().renderer().drawn());
    // A scene that shows through is drawn again when it changes (the camera, a mesh, its colour, the
    // quality), or while particles are in the air; a still one is not.
    GameObject& camera = Camera({0, 0, -10}, {0, 0, 0});
    // Kept because one of the changes below switches the level; it is put back at the end.
    const int quality = engine::QualitySettings::GetQualityLevel();
    auto& box = Shape(content::MakeBox({4, 4, 4}, Color::red()));
    menu.SetActive(false);
    // Lets the new scene settle, so that the single frame after the pixel checks has nothing left
    // to draw.
    Frame(3);
    EXPECT_TRUE(Black(Read().At(5, 5)));
    EXPECT_TRUE(Reddish(Read().At(kWidth / 2, kHeight / 2)));
    Frame();
    EXPECT_FALSE(session().renderer().drawn()) << "nothing changed";
    // The changes add up, since none is undone. Hiding the box comes last, because later changes
    // to it could not be seen.
    const std::function<void()> changes[] = {
        [&] {
            camera.transform().SetPosition({0.5f, 0, -10});
        },
        [&] {
            box.transform().SetPosition({0.2f, 0, 0});
        },
        [&] {
            box.GetComponent<engine::MeshRenderer>()->color = Color{0.5f, 0.5f, 1, 1};
        },
        [&] {
            box.sharedMesh->colors[0] = Color{0, 1, 0, 1};
            box.sharedMesh->MarkChanged();
        },
        [&] {
            // Goes to 1 from level 0 and to 0 from any other, so the level differs whatever it was
            // before.
            engine::QualitySettings::SetQualityLevel(engine::QualitySettings::GetQualityLevel() == 0 ? 1 : 0);
        },
        [&] { box.gameObject().SetActive(false); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        Frame();
        EXPECT_TRUE(session().renderer().drawn());
        // A second frame without a change must be skipped: one change costs one drawing and does
        // not keep the renderer busy.
        Frame();
        EXPECT_FALSE(session().renderer().drawn());
    }
    GameObject& puff = GameObject::Create("Puff");
    content::AddPoof(puff);
    // Two frames, because the second is the telling one: after an ordinary change it would have
    // been skipped.
    Frame(2);
    EXPECT_TRUE(session().renderer().drawn()) << "particles in the air";
    engine::QualitySettings::SetQualityLevel(quality);
}

TEST_F(GlRendererTest, TheScreenFollowsTheWindowsSizeAndF11SwitchesFullScreen) {
    Camera({0, 0, -10}, {0, 0, 0});
    GameObject& canvas = content::ui::MakeCanvas("Canvas");
    content::ui::MakePanel(canvas, "Middle", {{0.5f, 0.5f}, {0, 0}, {120, 120}}, Color::red());
    SDL_SetWindowSize(session().window().handle(), 960, 540);
    // The new size arrives with the window's events, so they are pumped until it shows, for about
    // half a second at most. The ASSERT after the loop tells success from running out of tries.
    for (int i = 0; i < 50 && engine::Screen::width() != 960; ++i) {
        SDL_Delay(10);
        session().PumpEvents(engine());
    }
    ASSERT_EQ(engine::Screen::width(), 960);
    EXPECT_EQ(engine::Screen::height(), 540);
    Frame(2);  // the driver takes the new size at the swap after the change
    const Picture picture = Read();
    EXPECT_EQ(picture.width, 960);
    // A canvas is 1080 units high, as 120 units are 40 pixels at a height of 360. At 540 the panel
    // is 60 pixels wide and ends at 510, so column 520 is already outside.
    EXPECT_TRUE(Reddish(picture.At(480, 270))) << "the widget stays in the middle";
    EXPECT_TRUE(Black(picture.At(480 + 40, 270))) << "and keeps its size in canvas units: 60 pixels";

    // F11 on a display with no window manager (the virtual one): the window covers the display and
    // the game is laid out for it and drawn all over it; F11 again brings the window back.
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    for (const auto& [fullscreen, width, height] :
         {std::tuple{true, display.w, display.h}, std::tuple{false, 960, 540}}) {
        // The event is built by hand and given straight to the session, so no real key press is
        // needed. The same event serves both passes: the first enters full screen, the second
        // leaves it.
        session().HandleEvent(f11, engine());
        EXPECT_EQ(session().window().fullscreen(), fullscreen);
        for (int i = 0; i < 50 && engine::Screen::width() != width; ++i) {
            SDL_Delay(10);
            session().PumpEvents(engine());
        }
        ASSERT_EQ(engine::Screen::width(), width);
        ASSERT_EQ(engine::Screen::height(), height);
        Frame(2);
        const Picture shown = Read();
        // Stops the test on a wrong size, since the pixel looked up next is placed by the expected
        // width and height.
        ASSERT_EQ(shown.width, width);
        EXPECT_TRUE(Reddish(shown.At(width / 2, height / 2))) << "drawn in the middle of " << width;
    }
}

// Started with --fullscreen where no window manager runs: the window covers the display and the
// whole of it is drawn, not just the corner a window of the asked size would have had.
class FullScreenStartTest : public GlRendererTest {
  protected:
    // Set in the constructor because the test framework runs it before SetUp.
    FullScreenStartTest() { startFullscreen_ = true; }
};

TEST_F(FullScreenStartTest, TheWholeDisplayIsDrawn) {
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    EXPECT_TRUE(session().window().fullscreen());
    Camera({0, 0, -10}, {0, 0, 0});
    GameObject& canvas = content::ui::MakeCanvas("Canvas");
    // Anchored at (1, 1), the top right of the canvas, while the picture's rows count down from
    // the top: hence row 40 below. On a display 1080 pixels high the panel is 80 pixels wide and
    // the pixel checked is its middle; at 720 it is about 53 and still covers it.
    content::ui::MakePanel(canvas, "TopRight", {{1, 1}, {0, 0}, {80, 80}}, Color::red());
    for (int i = 0; i < 50 && engine::Screen::width() != display.w; ++i) {
        SDL_Delay(10);
        session().PumpEvents(engine());
    }
    ASSERT_EQ(engine::Screen::width(), display.w);
    ASSERT_EQ(engine::Screen::height(), display.h);
    Frame(6);
    const Picture shown = Read();
    ASSERT_EQ(shown.width, display.w);
    ASSERT_EQ(shown.height, display.h);
    EXPECT_TRUE(Reddish(shown.At(display.w - 40, 40))) << "the panel in the top-right corner of the display";
}

}  // namespace
