// The walrus's world in a level scene: the floes of the level's layout file, the walrus, the sea and
// the sea floor, fences, rocks, the flag island, the spawn points, the splash, the joystick, and the
// camera's targets.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/Effects.h"
#include "content/LevelLayout.h"
#include "content/LevelLook.h"
#include "content/Meshes.h"
#include "content/Pictures.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Ui.h"
#include "content/WalrusTemplates.h"
#include "core/Names.h"
#include "core/SoundNames.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Particles.h"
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

// Scale of a crack before it opens: too small to see, never zero.
constexpr float Closed = 0.001f;

// A difficulty step weakens a floe as a player sees it happen: cracks run across its top, it gives a
// jolt, lurches over to its full tilt, rocks back and forth and settles tipped and lower in the water
// (the tilt never goes past the file's "tilt", nor the sinking past its "sink"). The pose is relative
// to where the layout put it.
std::shared_ptr<engine::AnimatorController> WeakenAnimation(const std::string& state, const GameObject& floe,
                                                            float tilt, float sink) {
    const Vector3 p = floe.transform().localPosition();
    const Vector3 e = floe.transform().localEulerAngles();
    const Vector3 lean{tilt, 0, tilt * 0.5f};
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = state;
    clip->length = 3.2f;
    auto down = [&](float share) { return p + Vector3{0, -sink * share, 0}; };
    clip->curves.push_back({"",
                            engine::AnimatedProperty::LocalPosition,
                            {{0, p},
                             {0.12f, down(0.15f)},
                             {0.3f, down(0.1f)},
                             {0.8f, down(0.6f)},
                             {1.5f, down(0.8f)},
                             {2.2f, down(0.95f)},
                             {3.2f, down(1.0f)}}});
    clip->curves.push_back({"",
                            engine::AnimatedProperty::LocalEulerAngles,
                            {{0, e},
                             {0.3f, e + lean * 0.15f},
                             {0.8f, e + lean},
                             {1.4f, e + lean * 0.35f},
                             {2.0f, e + lean * 0.85f},
                             {2.6f, e + lean * 0.5f},
                             {3.2f, e + lean * 0.6f}}});
    const Vector3 closed{Closed, 1, Closed};
    clip->curves.push_back(
        {"Crack1", engine::AnimatedProperty::LocalScale, {{0, closed}, {0.25f, Vector3::one()}}});
    clip->curves.push_back({"Crack2",
                            engine::AnimatedProperty::LocalScale,
                            {{0, closed}, {0.15f, closed}, {0.45f, Vector3::one()}}});
    clip->curves.push_back({"Crack3",
                            engine::AnimatedProperty::LocalScale,
                            {{0, closed}, {0.3f, closed}, {0.6f, Vector3::one()}}});
    // Spray (embers on lava) thrown up as it lurches into the sea.
    clip->events.push_back({0.6f, "Play"});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{state, clip}};
    return controller;
}

// The spray a weakening floe throws up along its edges when it lurches over, waiting for its cue.
void AddSpray(GameObject& floe, const FloeLayout& f, bool lava) {
    const size_t before = floe.GetComponents<engine::ParticleSystem>().size();
    if (lava)
        AddBroil(floe);
    else
        AddWaterSplash(floe);
    const auto systems = floe.GetComponents<engine::ParticleSystem>();
    for (size_t i = before; i < systems.size(); ++i) {
        engine::ParticleSystem* p = systems[i];
        p->Stop(true);
        p->playOnAwake = false;
        p->emitFrom = engine::EmitterShape::Box;
        p->extent = {f.size.x * 0.5f + 0.4f, 0.2f, f.size.z * 0.5f + 0.4f};
        p->size = p->size * 1.6f;
        if (!lava) p->startColor = {0.62f, 0.82f, 0.95f, 0.95f};
    }
}

// The cracks a difficulty step opens in a floe (closed until then): one from the edge that faces the
// middle of the level most of the way across, a branch off it, and one from the far edge; glowing
// where they open onto a sea that `glows`.
void AddCracks(GameObject& floe, const FloeLayout& f, const LevelLayout& layout, bool glows, uint32_t seed) {
    const float hx = f.size.x * 0.5f - 0.8f, hz = f.size.z * 0.5f - 0.8f;
    if (hx <= 0.2f || hz <= 0.2f) return;
    const Vector3 toMiddle =
        floe.transform().InverseTransformDirection(Vector3{-f.position.x, 0, -f.position.z});
    engine::Vector2 d{toMiddle.x, toMiddle.z};
    d = d.magnitude() > 1e-3f ? d.normalized() : engine::Vector2{-1, 0};
    const float reach = std::min(std::abs(d.x) > 1e-3f ? hx / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-3f ? hz / std::abs(d.y) : 1e9f);
    const engine::Vector2 start = d * reach;
    const engine::Vector2 across = d * (-reach * 1.6f);
    const engine::Vector2 side{-d.y, d.x};
    const Color dark = glows ? layout.palette.seaShallow
                             : Color::Lerp(layout.palette.seaDeep, layout.palette.floeEdge, 0.25f);
    const float top = f.size.y * 0.5f + 0.015f;
    auto crack = [&](const char* name, engine::Vector2 at, engine::Vector2 to, float width, uint32_t s) {
        // Inside the top, away from the rim.
        const engine::Vector2 from{std::clamp(at.x, -hx, hx), std::clamp(at.y, -hz, hz)};
        const engine::Vector2 end{std::clamp(at.x + to.x, -hx, hx), std::clamp(at.y + to.y, -hz, hz)};
        GameObject& c = MeshObject(floe, name, MakeCrack(end - from, width, 7, s, dark),
                                   {from.x, top, from.y}, {Closed, 1, Closed});
        auto* renderer = c.GetComponent<engine::MeshRenderer>();
        renderer->castShadows = false;
        if (glows) renderer->surface = engine::Surface::Glow;
    };
    const float turn = seed % 2 ? 1.0f : -1.0f;
    crack("Crack1", start, across, 0.42f, seed);
    const engine::Vector2 fork = start + across * 0.4f;
    crack("Crack2", fork, across * 0.45f + side * (reach * 0.6f * turn), 0.3f, seed + 7);
    const engine::Vector2 far = d * (-reach) + side * (reach * 0.3f * turn);
    crack("Crack3", far, d * (reach * 0.7f) - side * (reach * 0.25f * turn), 0.3f, seed + 13);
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
    const SlabColors colors{layout.palette.floe, layout.palette.floeSide, layout.palette.floeEdge};
    // On a sea of lava the cracks glow and the floes throw up embers.
    const bool lava = ThemeDefaults(layout.theme).seaGlow > 0;
    for (const FloeLayout& f : layout.floes) {
        GameObject* holder = &ice;
        if (f.drift.period > 0) {
            holder = &Place(f.name + "Drift", f.position, 0, &ice);
            holder->AddComponent<engine::Animator>().controller = DriftAnimation(f.drift, f.position);
        }
        GameObject& floe = Place(f.name, f.position, f.yaw, holder);
        auto mesh = MakeSlab(f.size, -f.position.y, ++seed, colors);
        TintSides(*mesh, 0.04f, seed);
        // A floe's shadow would fall only on the water beside it: not worth a second drawing.
        Visual(floe, std::move(mesh)).GetComponent<engine::MeshRenderer>()->castShadows = false;
        // Kinematic: animations, the drift and the turning floe carry the walrus along instead of
        // passing through it.
        floe.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        floe.AddComponent<engine::BoxCollider>().SetSize(f.size);
        const char* state = f.role == "berg1"   ? "berg1Animation"
                            : f.role == "berg2" ? "berg2Animation"
                            : f.role == "block" ? "railblockAnimation"
                                                : nullptr;
        if (state) {
            AddCracks(floe, f, layout, lava, seed);
            AddSpray(floe, f, lava);
            floe.AddComponent<engine::Animator>().controller =
                WeakenAnimation(state, floe, f.weaken.tilt, f.weaken.sink);
        }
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

// Icebergs (smoking crags, grey peaks) far off in the haze, beyond the play area, where the camera
// sees them from its opening and when it draws back: a few hundred triangles in all, drawn as one.
void BuildHorizon(const LevelContext& level, const LevelLayout& layout) {
    constexpr int Count = 7;
    const Color top = layout.palette.bergs;
    const Color flank = Color::Lerp(layout.palette.bergs, layout.palette.floeSide, 0.6f);
    const bool crags = layout.theme != "ice";
    auto bergs = std::make_shared<engine::Mesh>();
    bergs->name = "Horizon";
    for (int i = 0; i < Count; ++i) {
        const uint32_t seed = static_cast<uint32_t>(level.level * 31 + i);
        const float share = static_cast<float>(i) / static_cast<float>(Count - 1);
        const float wobble = static_cast<float>((seed * 2654435761u) >> 24) / 255.0f;  // 0 to 1
        const float bearing = (share * 2.0f - 1.0f) * 64.0f + (wobble - 0.5f) * 10.0f;
        const float distance = 46.0f + 14.0f * wobble;
        const float radius = crags ? 2.5f + 2.0f * wobble : 3.0f + 3.0f * wobble;
        const float height = crags ? 6.0f + 4.0f * (1.0f - wobble) : 3.5f + 4.5f * (1.0f - wobble);
        AppendMesh(*bergs, *MakeIceberg(radius, height, 6, seed, top, flank),
                   {distance * std::sin(bearing * engine::mathf::Deg2Rad), 0,
                    5.0f + distance * std::cos(bearing * engine::mathf::Deg2Rad)},
                   {0, wobble * 360.0f, 0});
    }
    GameObject& horizon = GameObject::Create("Horizon");
    Visual(horizon, std::move(bergs));
    auto* renderer = horizon.GetComponent<engine::MeshRenderer>();
    renderer->castShadows = false;
    renderer->receiveShadows = false;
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

void BuildFence(const FenceLayout& f, uint32_t seed) {
    const Color wood{0.55f, 0.36f, 0.2f, 1}, snow{0.95f, 0.97f, 1.0f, 1};
    GameObject& fence = Place("Fence", f.position, f.yaw);
    auto& rb = fence.AddComponent<engine::Rigidbody>();
    rb.SetMass(1.0f);
    rb.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    fence.AddComponent<engine::BoxCollider>().SetSize({f.length, 1.0f, 0.2f});
    // Rough-hewn posts, each leaning its own way a little, with a cap of snow; two rails nailed on
    // slightly askew.
    for (int i = 0; i < 3; ++i) {
        const float lean = static_cast<float>((seed + static_cast<uint32_t>(i) * 7u) % 5) - 2.0f;
        auto post = MakeCylinder(0.09f, 0.95f, 5, wood);
        TintVertices(*post, 0.06f, seed + static_cast<uint32_t>(i));
        AppendMesh(*post, *MakeCone(0.12f, 0.14f, 5, snow), {0, 0.54f, 0});
        MeshObject(fence, "Post", std::move(post),
                   {f.length * (static_cast<float>(i) * 0.5f - 0.5f), -0.025f, 0}, Vector3::one(),
                   {lean * 1.5f, 0, -lean});
    }
    int k = 0;
    for (const float y : {0.25f, -0.15f}) {
        auto rail = MakeBox({f.length + 0.2f, 0.14f, 0.07f}, wood);
        TintVertices(*rail, 0.05f, seed + 11u + static_cast<uint32_t>(k));
        MeshObject(fence, "Rail", std::move(rail), {0, y, 0.1f}, Vector3::one(),
                   {0, 0, k++ == 0 ? 2.0f : -1.5f});
    }
    auto& sound = fence.AddComponent<engine::AudioSource>();
    sound.clip = Clip(icefloe::sounds::FenceBreak);
    sound.outputAudioMixerGroup = &MasterGroup();
    fence.AddComponent<icefloe::FenceController>();
}

void BuildRock(const RockLayout& r, uint32_t seed) {
    GameObject& rock = Place("Rock", r.position, 0);
    auto mesh = MakeCraggy(r.radius, 1, 0.22f, seed, {0.45f, 0.45f, 0.48f, 1});
    TintVertices(*mesh, 0.05f, seed);
    Visual(rock, std::move(mesh));
    rock.AddComponent<engine::Rigidbody>().SetMass(3.0f);
    rock.AddComponent<engine::SphereCollider>().SetRadius(r.radius);
    rock.AddComponent<icefloe::RockController>();
}

// The flag's sheet: red, with a white band across it.
std::shared_ptr<engine::Mesh> FlagSheet() {
    constexpr int CellsX = 9, CellsY = 5;
    auto sheet = MakeSheet(1.8f, 1.1f, CellsX, CellsY, {0.9f, 0.1f, 0.12f, 1});
    for (size_t i = 0; i < sheet->vertices.size(); ++i) {
        const int row = static_cast<int>(i) / (CellsX + 1);
        if (row == 2 || row == 3) sheet->colors[i] = {0.97f, 0.97f, 0.95f, 1};
    }
    sheet->MarkChanged();
    return sheet;
}

void BuildFlagIsland(Vector3 at, const engine::Prefab* poof, const LevelLayout& layout, uint32_t seed) {
    const Color sand{0.86f, 0.78f, 0.55f, 1}, pole{0.85f, 0.85f, 0.8f, 1}, gold{1.0f, 0.8f, 0.25f, 1};
    GameObject& ground = Place("FlagIslandGround", at, 0);
    // Drawn as a low-poly mound inside the disc it stands on.
    const Color top = layout.theme == "ice" ? sand : Color::Lerp(layout.palette.floe, sand, 0.25f);
    const SlabColors islet{top, Color::Lerp(top, {0.5f, 0.42f, 0.3f, 1}, 0.5f), layout.palette.floeEdge};
    auto mound = MakeIslet(FlagIslandRadius, 1.0f, seed, islet);
    TintSides(*mound, 0.05f, seed);
    for (int i = 0; i < 3; ++i) {
        const float angle = static_cast<float>(i) * 2.1f + 0.6f;
        AppendMesh(*mound,
                   *MakeCraggy(0.22f + 0.08f * static_cast<float>(i), 0, 0.3f,
                               seed + static_cast<uint32_t>(i), {0.5f, 0.48f, 0.46f, 1}),
                   {1.5f * std::cos(angle), 0.55f, 1.5f * std::sin(angle)});
    }
    Visual(ground, std::move(mound));
    ground.AddComponent<engine::MeshCollider>().SetSharedMesh(MakeCylinder(FlagIslandRadius, 1.0f, 10, sand));
    ground.AddComponent<icefloe::OnFlagIsland>();
    GameObject& flagPole = Place("FlagPole", at + Vector3{0, 2.0f, 0}, 0);
    Visual(flagPole, MakeCylinder(0.07f, 3.0f, 6, pole));
    MeshObject(flagPole, "Knob", MakeIcosphere(0.12f, 0, gold), {0, 1.55f, 0});

    // The flag is hoisted up the pole when the island is reached; it is not below the island's trigger,
    // which is hidden then.
    GameObject& flag = Place("Flag", at + Vector3{0.07f, 1.6f, 0}, 0);
    auto sheet = FlagSheet();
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
    // The furled flag waits at the foot of the pole, rolled up.
    GameObject& bundle = GameObject::Create("FlagBundle", &island);
    bundle.transform().SetLocalPosition({0.35f, -0.72f, 0});
    bundle.transform().SetLocalEulerAngles({0, 0, 90});
    Visual(bundle, MakeCylinder(0.16f, 0.8f, 6, {0.9f, 0.1f, 0.12f, 1}));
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
    SetActorShade(layout.palette.actors);
    if (!engine::Resources::Load(WalrusTemplatePath)) RegisterWalrusTemplates();
    const engine::Prefab* poof = engine::Resources::Load(PoofTemplatePath);

    BuildFloes(level, layout);
    BuildHorizon(level, layout);
    BuildSea(level, layout);
    const uint32_t seed = static_cast<uint32_t>(level.level) * 1000u;
    for (size_t i = 0; i < layout.fences.size(); ++i)
        BuildFence(layout.fences[i], seed + static_cast<uint32_t>(i));
    for (size_t i = 0; i < layout.rocks.size(); ++i)
        BuildRock(layout.rocks[i], seed + 100u + static_cast<uint32_t>(i));
    if (layout.flagIsland) BuildFlagIsland(*layout.flagIsland, poof, layout, seed + 200u);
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
        ui::Compact(base.gameObject(), {{0, 0}, {16, 16}, {240, 240}});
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
    BuildLevelLook(level, layout);
}

}  // namespace content
