#include "content/MenuBackdrop.h"

#include <cmath>

#include "content/LevelLook.h"
#include "content/Meshes.h"
#include "content/WalrusTemplates.h"
#include "core/Names.h"
#include "core/SettingsKeys.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "walrus/LowPolyWater.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A slow wave of `period` seconds, between -1 and 1.
float Swell(float t, float period, float phase = 0) {
    return std::sin(2.0f * engine::mathf::PI * (t / period + phase));
}

GameObject& Slab(GameObject& root, const char* name, Vector3 at, float yaw, float radius, float thickness,
                 int sides, uint32_t seed) {
    auto mesh =
        MakeFloe(radius, thickness, sides, seed, Color{0.95f, 0.98f, 1, 1}, Color{0.62f, 0.82f, 0.93f, 1});
    TintVertices(*mesh, 0.03f, seed);
    return MeshObject(root, name, std::move(mesh), at, Vector3::one(), {0, yaw, 0});
}

}  // namespace

void MenuBackdrop::Update() {
    // It moves only while the main menu shows it, with nothing over it (the welcome): behind the
    // other screens and the welcome's dimming the scene waits, and is not drawn again meanwhile.
    if (shownWith && !shownWith->activeInHierarchy()) return;
    if (heldBy && heldBy->activeInHierarchy()) return;
    clock_ += engine::Time::deltaTime();
    // Where the pictures are drawn in software the scene moves in small steps, a few a second:
    // between them the picture stays as it is and is not drawn again, which spares the processor
    // most of the work. Elsewhere it moves smoothly, every frame.
    if (engine::Screen::drawnInSoftware() && stepsPerSecond > 0) {
        const auto step = static_cast<int64_t>(std::floor(clock_ * stepsPerSecond));
        if (step == step_) return;
        step_ = step;
        Pose(static_cast<float>(step) / stepsPerSecond);
    } else {
        Pose(clock_);
    }
    // The sea's swell follows the quality adaption, as in a level.
    if (sea && icefloe::settings::ActiveSea.Get() == 1) {
        if (!sea->mesh) sea->CreateMeshLowPoly(sea->GetComponent<engine::MeshFilter>());
        sea->GenerateWaves();
    }
}

void MenuBackdrop::Pose(float t) {
    if (floe) {
        // The swell lifts and rocks the floe; it turns a little one way and back.
        floe->transform().SetPosition(floeAt + Vector3{0, 0.12f * Swell(t, 5.3f), 0});
        floe->transform().SetEulerAngles(
            {1.6f * Swell(t, 6.1f, 0.2f), 30.0f + 10.0f * Swell(t, 47.0f), 1.3f * Swell(t, 4.7f, 0.6f)});
    }
    // He looks about: to the camera, out to sea, back again.
    if (head) head->transform().SetLocalEulerAngles({4.0f * Swell(t, 3.9f), 24.0f * Swell(t, 11.0f), 0});
    if (camera) {
        const float yaw = (cameraYaw + 9.0f * Swell(t, 37.0f)) * engine::mathf::Deg2Rad;
        const float height = cameraHeight + 0.5f * Swell(t, 23.0f, 0.3f);
        const Vector3 from =
            focus + Vector3{std::sin(yaw) * cameraDistance, height, std::cos(yaw) * cameraDistance};
        camera->transform().SetPosition(from);
        camera->transform().LookAt(focus);
        camera->transform().SetRotation(Quaternion::AngleAxis(-aimAside, Vector3::up()) *
                                        camera->transform().rotation());
    }
}

MenuBackdrop& BuildMenuBackdrop() {
    const LevelLook look = LookOfTheme("ice");
    GameObject& root = GameObject::Create("MenuBackdrop");

    MakeEnvironment(look, &root);
    ApplySun(GameObject::Create("Sun", &root).AddComponent<engine::Light>(), look);

    // The sea: a coarse grid is enough this far from the ice; its swell follows the quality adaption.
    auto grid = MakeGrid(240, 240, 80, 80, Color{0.1f, 0.38f, 0.62f, 1});
    TintVertices(*grid, 0.05f, 3);
    GameObject& sea = MeshObject(root, "SeaSurface", std::move(grid), Vector3::zero());
    auto& water = *sea.GetComponent<engine::MeshRenderer>();
    water.surface = engine::Surface::Water;
    water.castShadows = false;
    // Its swell is stepped with the rest of the scene, not every frame.
    auto& waves = sea.AddComponent<icefloe::LowPolyWater>();
    waves.SetEnabled(false);
    waves.waveHeight = 0.25f;
    waves.waveFrequency = 0.12f;
    waves.waveLength = 14.0f;
    waves.waveOriginPosition = {-60, 0, 90};

    // His floe, and a few others drifting further out.
    auto& backdrop = root.AddComponent<MenuBackdrop>();
    backdrop.sea = &waves;
    backdrop.floeAt = {0, 0.05f, 0};
    GameObject& floe = Slab(root, "MenuFloe", backdrop.floeAt, 30, 3.8f, 1.0f, 9, 7);
    backdrop.floe = &floe;
    Slab(root, "FarFloe1", {-16, 0.05f, 22}, 70, 4.5f, 0.9f, 8, 11);
    Slab(root, "FarFloe2", {14, 0.05f, 30}, 10, 3.2f, 0.9f, 7, 12);
    Slab(root, "FarFloe3", {-34, 0.05f, 55}, 40, 6.0f, 0.9f, 9, 13);

    // The walrus: the player's own looks, without his physics; he lies on the floe's top.
    GameObject& walrus = GameObject::Create("MenuWalrus", &floe);
    walrus.transform().SetLocalPosition({0.2f, 0.5f + 0.95f, -0.3f});
    walrus.transform().SetLocalEulerAngles({0, 150, 0});
    backdrop.head = &AddWalrusFigure(walrus, PlayerWalrusColors(), false);

    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag(icefloe::tags::MainCamera);
    camera.AddComponent<engine::Camera>().fieldOfView = 40.0f;
    backdrop.camera = &camera;
    backdrop.focus = {0, 1.2f, 0};
    backdrop.Pose(0);
    return backdrop;
}

}  // namespace content
