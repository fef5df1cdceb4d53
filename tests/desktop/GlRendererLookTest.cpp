// The renderer's look on Mesa's software rasteriser: the shaders in both dialects, the sun's shadows
// (the walrus's shadow on the ice, and how it moves when he jumps), the sea's surface, the sky, and
// the particles, those over the widgets included.
#include <epoxy/gl.h>

#include <string>

#include "SessionFixture.h"
#include "content/Effects.h"
#include "content/Meshes.h"
#include "content/Ui.h"
#include "content/WalrusTemplates.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace {

using desktop_testing::SessionTest;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

TEST(GlRendererShaders, EveryProgramAlsoBuildsAsOpenGlEs3) {
    for (desktop::ShaderKind kind : desktop::AllShaderKinds()) {
        const desktop::ShaderSource desktopForm =
            desktop::ShaderSourceFor(kind, desktop::ShaderDialect::Desktop);
        const desktop::ShaderSource embedded =
            desktop::ShaderSourceFor(kind, desktop::ShaderDialect::Embedded);
        EXPECT_EQ(desktopForm.vertex.rfind("#version 330 core\n", 0), 0u);
        EXPECT_EQ(embedded.vertex.rfind("#version 300 es\n", 0), 0u);
        EXPECT_EQ(desktopForm.vertex.substr(desktopForm.vertex.find('\n')),
                  embedded.vertex.substr(embedded.vertex.find('\n')))
            << "one body for both dialects: " << desktop::ShaderName(kind);
    }
}

class GlRendererLookTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped()) return;
        session().renderer().RecordFrames(true);
        content::RegisterWalrusTemplates();
    }

    GameObject& Camera(Vector3 position, Vector3 euler) {
        GameObject& o = GameObject::Create("Main Camera");
        o.SetTag("MainCamera");
        o.AddComponent<engine::Camera>().fieldOfView = 40;
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(euler);
        return o;
    }
    // The sun high in the south-west, the sky of a level, a slab of ice whose top is at height 0.5.
    GameObject& World() {
        GameObject& sun = GameObject::Create("Sun");
        sun.AddComponent<engine::Light>();
        sun.transform().SetEulerAngles({35, 30, 0});
        GameObject::Create("Sky").AddComponent<engine::Environment>();
        GameObject& ice = GameObject::Create("Ice");
        ice.AddComponent<engine::MeshFilter>().sharedMesh =
            content::MakeBox({30, 1, 30}, {0.93f, 0.97f, 1, 1});
        ice.AddComponent<engine::MeshRenderer>();
        return sun;
    }
    // Where a ray from `from` towards the ground, along the sunlight, meets the ice's top.
    static Vector3 ShadowOnIce(const GameObject& sun, Vector3 from) {
        const Vector3 towardsSun = (sun.transform().forward() * -1.0f).normalized();
        return from - towardsSun * ((from.y - 0.5f) / towardsSun.y);
    }
    int Brightness(Vector3 world) {
        Vector2 pixel;
        EXPECT_TRUE(session().renderer().view().Project(world, pixel));
        const Picture picture = Read();
        const unsigned char* p =
            picture.At(static_cast<int>(pixel.x), picture.height - 1 - static_cast<int>(pixel.y));
        return p[0] + p[1] + p[2];
    }
    const desktop::DrawnObject* Drawn(const std::string& name) {
        for (const auto& o : session().renderer().lastFrame().objects)
            if (o.name == name) return &o;
        return nullptr;
    }
};

TEST_F(GlRendererLookTest, TheWalrusThrowsHisShadowOnTheIceAndItShowsHowHighHeJumps) {
    const GameObject& sun = World();
    // Facing the sun, so that his shadow falls towards the camera.
    Camera({3, 18, 18}, {45, 190, 0});
    GameObject* walrus = engine::Instantiate(*engine::Resources::Load(content::WalrusTemplatePath),
                                             {0, 1.5f, 0}, engine::Quaternion::identity());
    engine::Time::SetTimeScale(0);  // he stays where he is put
    engine::QualitySettings::SetQualityLevel(2);
    Frame(2);
    const desktop::DrawnFrame& frame = session().renderer().lastFrame();
    EXPECT_EQ(frame.shadowMapSize, 1024);
    EXPECT_TRUE(frame.sky);
    ASSERT_NE(Drawn("BodyMesh"), nullptr);
    EXPECT_TRUE(Drawn("BodyMesh")->shadowCaster);
    EXPECT_TRUE(Drawn("Ice")->shadowCaster);

    // The shadow of his back, clear of where he lies.
    const Vector3 resting = ShadowOnIce(sun, {0, 2.1f, 0});
    const Vector3 aside = resting + Vector3{6, 0, 3};  // open ice, in the sun
    const int shaded = Brightness(resting), open = Brightness(aside);
    EXPECT_LT(shaded, open * 85 / 100) << "the ice under him is in his shadow";

    // In the air his shadow moves away along the sunlight: the higher, the further.
    walrus->transform().SetPosition({0, 4.0f, 0});
    Frame(2);
    const Vector3 jumping = ShadowOnIce(sun, {0, 4.6f, 0});
    ASSERT_GT((jumping - resting).magnitude(), 3.0f);
    EXPECT_LT(Brightness(jumping), open * 85 / 100) << "his shadow where he is now";
    EXPECT_GT(Brightness(resting), open * 9 / 10) << "the ice he left is in the sun again";

    // No shadows at the lowest preset.
    walrus->transform().SetPosition({0, 1.5f, 0});
    engine::QualitySettings::SetQualityLevel(0);
    Frame(2);
    EXPECT_EQ(session().renderer().lastFrame().shadowMapSize, 0);
    EXPECT_GT(Brightness(resting), open * 9 / 10);
}

TEST_F(GlRendererLookTest, TheShadowsAreKeptWhileNothingThatThrowsOneMovesAndFollowWhatDoes) {
    const GameObject& sun = World();
    Camera({3, 18, 18}, {45, 190, 0});
    GameObject* walrus = engine::Instantiate(*engine::Resources::Load(content::WalrusTemplatePath),
                                             {0, 1.5f, 0}, engine::Quaternion::identity());
    // Something that throws no shadow moves every frame, so that every frame is drawn.
    GameObject& bird = GameObject::Create("Bird");
    bird.AddComponent<engine::MeshFilter>().sharedMesh = content::MakeBox({1, 1, 1}, {1, 0.2f, 0.2f, 1});
    bird.AddComponent<engine::MeshRenderer>().castShadows = false;
    engine::Time::SetTimeScale(0);
    engine::QualitySettings::SetQualityLevel(2);
    const Vector3 resting = ShadowOnIce(sun, {0, 2.1f, 0});
    const Vector3 aside = resting + Vector3{6, 0, 3};
    struct Step {
        const char* what;
        Vector3 walrusAt;
        bool drawnAgain;
        Vector3 shaded;
    };
    const Step steps[] = {
        {"he rests", {0, 1.5f, 0}, false, resting},
        {"he jumps", {0, 4.0f, 0}, true, ShadowOnIce(sun, {0, 4.6f, 0})},
        {"he hangs in the air", {0, 4.0f, 0}, false, ShadowOnIce(sun, {0, 4.6f, 0})},
        {"he lands", {0, 1.5f, 0}, true, resting},
    };
    Frame(2);
    for (const Step& step : steps) {
        walrus->transform().SetPosition(step.walrusAt);
        const uint64_t before = session().renderer().shadowDraws();
        for (int i = 0; i < 3; ++i) {
            bird.transform().SetPosition({-8.0f + static_cast<float>(i), 3.0f, 6.0f});
            Frame();
        }
        const uint64_t draws = session().renderer().shadowDraws() - before;
        EXPECT_EQ(draws, step.drawnAgain ? 1u : 0u) << step.what;
        EXPECT_EQ(session().renderer().lastFrame().shadowMapSize, 1024) << step.what;
        EXPECT_LT(Brightness(step.shaded), Brightness(aside) * 85 / 100) << step.what << ": his shadow";
    }
    EXPECT_GT(Brightness(ShadowOnIce(sun, {0, 4.6f, 0})), Brightness(aside) * 9 / 10)
        << "the ice he jumped over is in the sun again";
}

// While he slides on, the map is drawn only every other frame; the frames between keep the last one
// with the sun's box it was drawn in, so that his shadow stays under him as the camera follows him,
// and the ice he has left is in the sun again.
TEST_F(GlRendererLookTest, WhileHeSlidesOnHisShadowKeepsUpWithHim) {
    const GameObject& sun = World();
    GameObject& camera = Camera({3, 18, 18}, {45, 190, 0});
    GameObject* walrus = engine::Instantiate(*engine::Resources::Load(content::WalrusTemplatePath),
                                             {-4, 1.5f, 0}, engine::Quaternion::identity());
    engine::Time::SetTimeScale(0);
    engine::QualitySettings::SetQualityLevel(2);
    Frame(2);
    const Vector3 start = ShadowOnIce(sun, {-4, 2.1f, 0});
    const uint64_t before = session().renderer().shadowDraws();
    const int frames = 16;
    for (int i = 1; i <= frames; ++i) {
        const float x = -4.0f + 0.2f * static_cast<float>(i);
        walrus->transform().SetPosition({x, 1.5f, 0});
        camera.transform().SetPosition({3 + x + 4, 18, 18});
        Frame();
        const Vector3 under = ShadowOnIce(sun, {x, 2.1f, 0});
        const Vector3 aside = under + Vector3{0, 0, 4};
        EXPECT_LT(Brightness(under), Brightness(aside) * 85 / 100) << "frame " << i << ": his shadow";
        if (i >= 14) {
            EXPECT_GT(Brightness(start), Brightness(aside) * 9 / 10)
                << "frame " << i << ": the ice he left is in the sun again";
        }
    }
    const uint64_t draws = session().renderer().shadowDraws() - before;
    EXPECT_GE(draws, static_cast<uint64_t>(frames / 2));
    EXPECT_LE(draws, static_cast<uint64_t>(frames / 2 + 1)) << "drawn every other frame while he moves";
}

// A floe of its own, away from the one he stands on, still takes his shadow where the sun throws it.
TEST_F(GlRendererLookTest, HisShadowFallsOnAnotherFloeWhereTheSunThrowsIt) {
    GameObject& sun = GameObject::Create("Sun");
    sun.AddComponent<engine::Light>();
    sun.transform().SetEulerAngles({35, 30, 0});
    GameObject::Create("Sky").AddComponent<engine::Environment>();
    Camera({3, 18, 18}, {45, 190, 0});
    GameObject* walrus = engine::Instantiate(*engine::Resources::Load(content::WalrusTemplatePath),
                                             {0, 5.0f, 0}, engine::Quaternion::identity());
    const Vector3 shadow = ShadowOnIce(sun, {0, 5.6f, 0});
    const Vector3 aside = shadow + Vector3{0, 0, 2.5f};
    GameObject& floe = GameObject::Create("Floe");
    floe.AddComponent<engine::MeshFilter>().sharedMesh = content::MakeBox({4, 1, 8}, {0.93f, 0.97f, 1, 1});
    floe.AddComponent<engine::MeshRenderer>();
    floe.transform().SetPosition({shadow.x, 0, shadow.z + 1.5f});
    engine::Time::SetTimeScale(0);
    engine::QualitySettings::SetQualityLevel(2);
    Frame(2);
    ASSERT_GT((Vector3{shadow.x, 0, shadow.z}).magnitude(), 4.0f) << "the floe lies away from under him";
    EXPECT_LT(Brightness(shadow), Brightness(aside) * 85 / 100) << "his shadow on the other floe";
    walrus->transform().SetPosition({0, 5.0f, -30});
    Frame(2);
    EXPECT_GT(Brightness(shadow), Brightness(aside) * 9 / 10) << "with him gone, the floe is in the sun";
}

// Where the sea fills every line of sight the sky is left out; wherever the sea ends in view or the
// horizon shows, it is drawn. The sky is one plain colour no sea pixel has, so a sky left out where
// it shows would leave a picture without it.
TEST_F(GlRendererLookTest, TheSkyIsLeftOutOnlyWhereTheSeaFillsTheView) {
    GameObject& sun = GameObject::Create("Sun");
    sun.AddComponent<engine::Light>();
    sun.transform().SetEulerAngles({50, 30, 0});
    auto& sky = GameObject::Create("Sky").AddComponent<engine::Environment>();
    sky.zenith = sky.horizon = Color{1, 0, 1, 1};
    sky.sunDisc = false;
    sky.clouds = 0;
    sky.fogStart = 5000;
    sky.fogEnd = 9000;
    GameObject& camera = Camera({0, 30, 0}, {90, 0, 0});
    GameObject& sea = GameObject::Create("Sea");
    sea.AddComponent<engine::MeshFilter>().sharedMesh =
        content::MakeGrid(120, 120, 40, 40, {0.1f, 0.38f, 0.62f, 1});
    sea.AddComponent<engine::MeshRenderer>().surface = engine::Surface::Water;
    engine::QualitySettings::SetQualityLevel(2);
    struct View {
        const char* what;
        Vector3 eye, euler;
        float seaTurn;  // about the upright, degrees
        bool skyShows;
    };
    const View views[] = {
        {"down on the middle of the sea", {0, 30, 0}, {90, 0, 0}, 0, false},
        {"down on the sea, tilted", {0, 30, -10}, {60, 20, 0}, 0, false},
        {"down where the sea ends", {55, 30, 0}, {90, 0, 0}, 0, true},
        {"down on a turned sea, its corner in view", {55, 20, 30}, {90, 0, 0}, 45, true},
        {"over the sea towards the horizon", {0, 5, 0}, {10, 0, 0}, 0, true},
    };
    for (const View& view : views) {
        camera.transform().SetPosition(view.eye);
        camera.transform().SetEulerAngles(view.euler);
        sea.transform().SetEulerAngles({0, view.seaTurn, 0});
        Frame(2);
        const Picture picture = Read();
        int skyPixels = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const unsigned char* p = picture.At(x, y);
                skyPixels += p[0] > 200 && p[1] < 80 && p[2] > 200 ? 1 : 0;
            }
        EXPECT_EQ(session().renderer().lastFrame().sky, view.skyShows) << view.what;
        if (view.skyShows)
            EXPECT_GT(skyPixels, picture.width * picture.height / 100) << view.what;
        else
            EXPECT_EQ(skyPixels, 0) << view.what;
    }
}

TEST_F(GlRendererLookTest, TheSeaTakesItsLookAndTheIceShowsOnItAsFoam) {
    World();
    Camera({20, 30, -25}, {50, 0, 0});
    GameObject& sea = GameObject::Create("Sea");
    auto grid = content::MakeGrid(121, 121, 44, 44, {0.1f, 0.38f, 0.62f, 1});
    sea.AddComponent<engine::MeshFilter>().sharedMesh = grid;
    auto& water = sea.AddComponent<engine::MeshRenderer>();
    water.surface = engine::Surface::Water;
    engine::QualitySettings::SetQualityLevel(2);
    Frame(2);
    EXPECT_TRUE(session().renderer().lastFrame().coverage);
    ASSERT_NE(Drawn("Sea"), nullptr);
    EXPECT_EQ(Drawn("Sea")->surface, engine::Surface::Water);
    EXPECT_FALSE(Drawn("Sea")->shadowCaster);
    // Water right by the ice is lighter than where the ice is gone.
    auto band = [&] {
        int sum = 0;
        for (float x = 0; x <= 12; x += 1)
            sum += Brightness({x, 0, 16.4f}) + Brightness({x + 0.5f, 0, 17.4f});
        return sum / 26;
    };
    const int byTheIce = band();
    GameObject* ice = GameObject::Find("Ice");
    ASSERT_NE(ice, nullptr);
    ice->transform().SetPosition({-200, 0, 0});
    Frame(2);
    const int open = band();
    EXPECT_GT(byTheIce, open + 60);
    ice->transform().SetPosition({0, 0, 0});

    // Lava glows the same in the sun and in the shade of the sky.
    auto* environment = engine::FindObjectOfType<engine::Environment>();
    environment->sea.glow = 1.0f;
    environment->sea.specular = 0.0f;
    for (auto& c : grid->colors) c = Color{0.85f, 0.3f, 0.05f, 1};
    grid->MarkChanged();
    Frame(2);
    Vector2 pixel;
    ASSERT_TRUE(session().renderer().view().Project({31, 0, 5}, pixel));
    const Picture picture = Read();
    const unsigned char* lava =
        picture.At(static_cast<int>(pixel.x), picture.height - 1 - static_cast<int>(pixel.y));
    EXPECT_GT(lava[0], 200);
    EXPECT_LT(lava[2], 120);
}

TEST_F(GlRendererLookTest, ParticlesAreDrawnInTheWorldAndConfettiOverTheWidgets) {
    World();
    Camera({0, 6, -10}, {20, 0, 0});
    GameObject& puff = GameObject::Create("Puff");
    puff.transform().SetPosition({0, 2, 0});
    content::AddPoof(puff);
    Frame(2);
    EXPECT_GT(session().renderer().lastFrame().particles, 10);
    EXPECT_EQ(session().renderer().lastFrame().overlayParticles, 0);

    // A panel over the whole screen hides the world, but not the confetti of a result.
    GameObject& canvas = content::ui::MakeCanvas("Canvas");
    content::ui::MakePanel(canvas, "Cover", {{0, 0}, {0, 0}, {0, 0}}, Color{0.1f, 0.1f, 0.4f, 1})
        .GetComponent<engine::RectTransform>()
        ->Stretch();
    ASSERT_NE(content::SpawnConfetti(), nullptr);
    Frame(3);
    EXPECT_GT(session().renderer().lastFrame().overlayParticles, 20);
    const Picture picture = Read();
    int coloured = 0;
    for (int y = 0; y < picture.height; y += 2)
        for (int x = 0; x < picture.width; x += 2) {
            const unsigned char* p = picture.At(x, y);
            if (p[0] > 120 || p[1] > 120) ++coloured;
        }
    EXPECT_GT(coloured, 30) << "confetti over the panel";
}

}  // namespace

namespace {

class GlRendererDialectTest : public desktop_testing::SessionTest {};

// The web build compiles the same programs as OpenGL ES 3.0 shaders; this desktop driver can check
// them where it also takes that dialect.
TEST_F(GlRendererDialectTest, EveryProgramCompilesAndLinksInBothDialects) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility") && major * 10 + minor < 43)
        SKIP_TEST_BECAUSE("this driver takes no OpenGL ES 3.0 shaders");
    for (desktop::ShaderKind kind : desktop::AllShaderKinds()) {
        for (desktop::ShaderDialect dialect :
             {desktop::ShaderDialect::Desktop, desktop::ShaderDialect::Embedded}) {
            unsigned program = 0;
            EXPECT_NO_THROW(program = desktop::GlRenderer::LinkProgram(kind, dialect))
                << desktop::ShaderName(kind);
            EXPECT_NE(program, 0u);
            if (program) glDeleteProgram(program);
        }
    }
}

}  // namespace
