// The walrus's world in a level scene: the floes of the level's layout file, the walrus, the sea and
// the sea floor, fences, rocks, the flag island, the spawn points, the splash, the joystick, and the
// camera's targets.
#include <cmath>
#include <string>

#include "content/LevelLayout.h"
#include "content/Meshes.h"
#include "content/Pictures.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Ui.h"
#include "content/WalrusTemplates.h"
#include "core/Names.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "walrus/FenceController.h"
#include "walrus/FlagIslandController.h"
#include "walrus/LowPolyWater.h"
#include "walrus/MultiCamera.h"
#include "walrus/OnFlagIsland.h"
#include "walrus/RockController.h"
#include "walrus/SplashWater.h"
#include "walrus/TriggerItemService.h"
#include "walrus/WalrusController.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Where the sea surface and the sea floor are: the walrus splashes when it drops below the surface
// trigger's top and is lost when it reaches the floor trigger, 20 units further down. The floor is
// thick and reaches far beyond any level, so that nothing thrown off the ice (a meteor, a walrus hit
// by one) falls past it; the trigger reaches into the floor, so that a walrus stopped on the floor's
// top is inside it.
constexpr float SeaTriggerTop = -0.3f;
constexpr float SeafloorTriggerTop = -20.0f;
constexpr float SeafloorTop = -30.0f;
constexpr float SeafloorThickness = 20.0f;
constexpr float SeaExtent = 4000.0f;

GameObject& Visual(GameObject& o, std::shared_ptr<engine::Mesh> mesh) {
    o.AddComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<engine::MeshRenderer>();
    return o;
}

GameObject& Place(const std::string& name, Vector3 position, float yaw, GameObject* parent = nullptr) {
    GameObject& o = GameObject::Create(name, parent);
    o.transform().SetPosition(position);
    o.transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    return o;
}

// A weakening floe tips and settles a little lower; the pose is relative to where the layout put it.
std::shared_ptr<engine::AnimatorController> WeakenAnimation(const std::string& state, const GameObject& floe,
                                                            float tilt, float sink) {
    const Vector3 p = floe.transform().localPosition();
    const Vector3 e = floe.transform().localEulerAngles();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = state;
    clip->length = 2.0f;
    clip->curves.push_back(
        {"",
         engine::AnimatedProperty::LocalPosition,
         {{0, p}, {0.4f, p + Vector3{0, -sink * 0.5f, 0}}, {2.0f, p + Vector3{0, -sink, 0}}}});
    clip->curves.push_back({"",
                            engine::AnimatedProperty::LocalEulerAngles,
                            {{0, e},
                             {0.4f, e + Vector3{tilt, 0, tilt * 0.5f}},
                             {2.0f, e + Vector3{tilt * 0.6f, 0, tilt * 0.3f}}}});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{state, clip}};
    return controller;
}

// A floe that sways on the sea, back and forth along its offset: the pose of the object it rides on.
std::shared_ptr<engine::AnimatorController> DriftAnimation(const DriftLayout& drift, Vector3 at) {
    constexpr int Keys = 24;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Drift";
    clip->length = drift.period;
    clip->loop = true;
    engine::AnimationCurve curve{"", engine::AnimatedProperty::LocalPosition, {}};
    for (int k = 0; k <= Keys; ++k) {
        const float t = drift.period * static_cast<float>(k) / Keys;
        const float s = std::sin(engine::mathf::PI * 2.0f * (static_cast<float>(k) / Keys + drift.phase));
        curve.keys.push_back({t, at + Vector3{drift.offset.x * s, 0, drift.offset.y * s}});
    }
    clip->curves.push_back(std::move(curve));
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"Drift", clip}};
    controller->defaultState = "Drift";
    return controller;
}

void BuildFloes(LevelContext& level, const LevelLayout& layout) {
    GameObject& ice = GameObject::Create("Ice");
    uint32_t seed = static_cast<uint32_t>(level.level) * 100u;
    for (const FloeLayout& f : layout.floes) {
        GameObject* holder = &ice;
        if (f.drift.period > 0) {
            holder = &Place(f.name + "Drift", f.position, 0, &ice);
            holder->AddComponent<engine::Animator>().controller = DriftAnimation(f.drift, f.position);
        }
        GameObject& floe = Place(f.name, f.position, f.yaw, holder);
        auto mesh = MakeBox(f.size, layout.palette.floe);
        TintVertices(*mesh, 0.03f, ++seed);
        Visual(floe, std::move(mesh));
        // Kinematic: animations, the drift and the turning floe carry the walrus along instead of
        // passing through it.
        floe.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        floe.AddComponent<engine::BoxCollider>().SetSize(f.size);
        const char* state = f.role == "berg1"   ? "berg1Animation"
                            : f.role == "berg2" ? "berg2Animation"
                            : f.role == "block" ? "railblockAnimation"
                                                : nullptr;
        if (state)
            floe.AddComponent<engine::Animator>().controller =
                WeakenAnimation(state, floe, f.weaken.tilt, f.weaken.sink);
        if (f.role == "berg1")
            level.berg1 = &floe;
        else if (f.role == "berg2")
            level.berg2 = &floe;
        else if (f.role == "block")
            level.block = &floe;
        else if (f.role == "rotate")
            level.rotate = &floe;
    }
}

// The level's sky and sunlight (the camera and the light come with the scene's shell).
void ApplyPalette(const LevelContext& level, const LevelLayout& layout) {
    if (level.camera)
        if (auto* camera = level.camera->GetComponent<engine::Camera>())
            camera->backgroundColor = layout.palette.sky;
    for (auto* light : engine::FindObjectsOfType<engine::Light>()) light->color = layout.palette.light;
}

void BuildSea(LevelContext& level, const LevelLayout& layout) {
    GameObject& surface = GameObject::Create("SeaSurface");
    surface.transform().SetPosition({0, 0, 10});
    // Shades that differ a little from facet to facet, so that the light picks out the waves.
    auto seaMesh = MakeGrid(SeaGrid::Columns(), SeaGrid::Rows(), layout.sea.color);
    TintVertices(*seaMesh, 0.05f, static_cast<uint32_t>(level.level));
    Visual(surface, std::move(seaMesh));
    auto& water = surface.AddComponent<icefloe::LowPolyWater>();
    water.waveHeight = layout.sea.waveHeight;
    water.waveFrequency = layout.sea.waveFrequency;
    water.waveLength = layout.sea.waveLength;

    GameObject& sea = GameObject::Create(icefloe::tags::Sea);
    sea.SetTag(icefloe::tags::Sea);
    sea.transform().SetPosition({0, SeaTriggerTop - 0.5f, 0});
    auto& seaTrigger = sea.AddComponent<engine::BoxCollider>();
    seaTrigger.SetSize({SeaExtent, 1.0f, SeaExtent});
    seaTrigger.SetIsTrigger(true);

    // The floor stops what sinks (fences, rocks, meteors: they vanish on touching it); the walrus is
    // lost on entering the trigger above it.
    GameObject& floor = GameObject::Create(icefloe::tags::Seafloor);
    floor.SetTag(icefloe::tags::Seafloor);
    floor.transform().SetPosition({0, SeafloorTop - SeafloorThickness * 0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({SeaExtent, SeafloorThickness, SeaExtent});
    GameObject& deep = GameObject::Create("SeafloorTrigger", &floor);
    deep.SetTag(icefloe::tags::Seafloor);
    const float deepHeight = SeafloorTriggerTop - SeafloorTop + 2.0f;
    deep.transform().SetPosition({0, SeafloorTriggerTop - deepHeight * 0.5f, 0});
    auto& deepTrigger = deep.AddComponent<engine::BoxCollider>();
    deepTrigger.SetSize({SeaExtent, deepHeight, SeaExtent});
    deepTrigger.SetIsTrigger(true);
    level.seafloor = &floor;
}

void BuildFence(const FenceLayout& f) {
    const Color wood{0.55f, 0.36f, 0.2f, 1};
    GameObject& fence = Place("Fence", f.position, f.yaw);
    auto& rb = fence.AddComponent<engine::Rigidbody>();
    rb.SetMass(1.0f);
    rb.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    fence.AddComponent<engine::BoxCollider>().SetSize({f.length, 1.0f, 0.2f});
    for (int i = 0; i < 3; ++i) {
        GameObject& post = GameObject::Create("Post", &fence);
        post.transform().SetLocalPosition({f.length * (static_cast<float>(i) * 0.5f - 0.5f), 0, 0});
        Visual(post, MakeBox({0.18f, 1.0f, 0.18f}, wood));
    }
    for (const float y : {0.25f, -0.15f}) {
        GameObject& rail = GameObject::Create("Rail", &fence);
        rail.transform().SetLocalPosition({0, y, 0});
        Visual(rail, MakeBox({f.length, 0.14f, 0.08f}, wood));
    }
    auto& sound = fence.AddComponent<engine::AudioSource>();
    sound.clip = Clip("FenceBreak");
    sound.outputAudioMixerGroup = &MasterGroup();
    fence.AddComponent<icefloe::FenceController>();
}

void BuildRock(const RockLayout& r) {
    GameObject& rock = Place("Rock", r.position, 0);
    Visual(rock, MakeIcosphere(r.radius, 0, {0.45f, 0.45f, 0.48f, 1}));
    rock.AddComponent<engine::Rigidbody>().SetMass(3.0f);
    rock.AddComponent<engine::SphereCollider>().SetRadius(r.radius);
    rock.AddComponent<icefloe::RockController>();
}

void BuildFlagIsland(Vector3 at, const engine::Prefab* poof) {
    const Color sand{0.86f, 0.78f, 0.55f, 1}, pole{0.85f, 0.85f, 0.8f, 1};
    GameObject& ground = Place("FlagIslandGround", at, 0);
    auto islet = MakeCylinder(FlagIslandRadius, 1.0f, 10, sand);
    Visual(ground, islet);
    ground.AddComponent<engine::MeshCollider>().SetSharedMesh(islet);
    ground.AddComponent<icefloe::OnFlagIsland>();
    GameObject& flagPole = Place("FlagPole", at + Vector3{0, 2.0f, 0}, 0);
    Visual(flagPole, MakeCylinder(0.07f, 3.0f, 6, pole));

    // The flag is hoisted up the pole when the island is reached; it is not below the island's trigger,
    // which is hidden then.
    GameObject& flag = Place("Flag", at + Vector3{0.07f, 1.6f, 0}, 0);
    auto sheet = MakeSheet(1.8f, 1.1f, 9, 5, {0.9f, 0.1f, 0.12f, 1});
    Visual(flag, sheet);
    auto& cloth = flag.AddComponent<engine::Cloth>();
    for (size_t i = 0; i < sheet->vertices.size(); ++i)
        if (sheet->vertices[i].x == 0.0f) cloth.pinnedVertices.push_back(static_cast<int>(i));
    cloth.mass = 0.3f;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "flagAnimation";
    clip->length = 1.5f;
    const Vector3 low = flag.transform().localPosition();
    clip->curves.push_back(
        {"", engine::AnimatedProperty::LocalPosition, {{0, low}, {1.5f, low + Vector3{0, 1.8f, 0}}}});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"flagAnimation", clip}};
    flag.AddComponent<engine::Animator>().controller = controller;
    flag.SetActive(false);

    GameObject& island = Place("FlagIsland", at + Vector3{0, 1.5f, 0}, 0);
    island.SetTag(icefloe::tags::FlagIsland);
    auto& trigger = island.AddComponent<engine::BoxCollider>();
    trigger.SetSize({4.0f, 2.0f, 4.0f});
    trigger.SetIsTrigger(true);
    GameObject& bundle = GameObject::Create("FlagBundle", &island);
    bundle.transform().SetLocalPosition({0.3f, -0.2f, 0});
    Visual(bundle, MakeBox({0.5f, 0.5f, 0.5f}, {0.9f, 0.1f, 0.12f, 1}));
    auto& controllerIsland = island.AddComponent<icefloe::FlagIslandController>();
    controllerIsland.Flag = &cloth;
    controllerIsland.PoofItem = poof;
}

std::vector<GameObject*> SpawnPoints(const std::string& group, const std::string& name,
                                     const std::vector<Vector3>& points) {
    GameObject& parent = GameObject::Create(group);
    std::vector<GameObject*> out;
    for (size_t i = 0; i < points.size(); ++i) {
        GameObject& p = GameObject::Create(name + std::to_string(i + 1), &parent);
        p.transform().SetPosition(points[i]);
        out.push_back(&p);
    }
    return out;
}

}  // namespace

void BuildLevelWorld(LevelContext& level) {
    const LevelLayout layout = LoadLevelLayout(level.level);
    if (!engine::Resources::Load(WalrusTemplatePath)) RegisterWalrusTemplates();
    const engine::Prefab* poof = engine::Resources::Load(PoofTemplatePath);

    BuildFloes(level, layout);
    ApplyPalette(level, layout);
    BuildSea(level, layout);
    for (const auto& f : layout.fences) BuildFence(f);
    for (const auto& r : layout.rocks) BuildRock(r);
    if (layout.flagIsland) BuildFlagIsland(*layout.flagIsland, poof);
    level.itemSpawnPoints = SpawnPoints("ItemSpawnPoints", "ItemSpawnPoint", layout.itemSpawnPoints);
    level.girlSpawnPoints = SpawnPoints("GirlSpawnPoints", "GirlSpawnPoint", layout.girlSpawnPoints);

    GameObject* walrus =
        engine::Instantiate(*engine::Resources::Load(WalrusTemplatePath), layout.walrusPosition,
                            Quaternion::Euler(0, layout.walrusYaw, 0));
    GameObject* nose = WalrusNose(*walrus);
    level.walrus = walrus;
    level.walrusController = nose ? nose->GetComponent<icefloe::WalrusController>() : nullptr;
    level.triggerItemService = walrus->GetComponent<icefloe::TriggerItemService>();

    GameObject& splash = GameObject::Create("SplashWater");
    auto& splashWater = splash.AddComponent<icefloe::SplashWater>();
    splashWater.Walrus = walrus;
    splashWater.WaterSplash = engine::Resources::Load(WaterSplashTemplatePath);
    splashWater.BroilSplash = engine::Resources::Load(BroilSplashTemplatePath);

    if (level.hud) {
        // A touch on the stick is the game's (the joystick reads it), so its pictures take no presses.
        engine::Image& base =
            ui::MakePicture(*level.hud, "Joystick", sprites::JoystickBase, {{0, 0}, {40, 40}, {300, 300}});
        GameObject& stick = base.gameObject();
        engine::Image& knob =
            ui::MakePicture(stick, "JoystickKnob", sprites::JoystickKnob, {{0.5f, 0.5f}, {0, 0}, {120, 120}});
        level.joystick = &stick.AddComponent<engine::Joystick>();
        level.joystick->handle = knob.GetComponent<engine::RectTransform>();
        stick.SetActive(false);
    }
    if (auto* controller = level.walrusController) {
        controller->joystick = level.joystick;
        if (level.recalibrateButton)
            level.recalibrateButton->onClick.AddListener(
                [walrus = engine::Ref<icefloe::WalrusController>(controller)] {
                    if (walrus) walrus->reCalibrateAccelerometer();
                });
    }
    if (level.cameraTargets) {
        level.cameraTargets->clear();
        level.cameraTargets->push_back(walrus);
        if (!level.itemSpawnPoints.empty()) level.cameraTargets->push_back(level.itemSpawnPoints.front());
    }
}

}  // namespace content
