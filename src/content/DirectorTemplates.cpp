#include "content/DirectorTemplates.h"

#include <string>

#include "content/Effects.h"
#include "content/Meshes.h"
#include "content/WalrusTemplates.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "level/GirlController.h"
#include "level/MiniGirlController.h"
#include "walrus/ItemController.h"
#include "walrus/LandingMarkController.h"
#include "walrus/RockController.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// A trigger the walrus runs into. Kinematic, so that the spinning moves it in the physics world too.
void Trigger(GameObject& root, float radius) {
    root.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    auto& sphere = root.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(true);
}

void Item(GameObject& root, const char* tag) {
    root.SetTag(tag);
    Trigger(root, 0.9f);
    root.AddComponent<icefloe::ItemController>().PoofItem = engine::Resources::Load(PoofTemplatePath);
}

// What the walrus fetches or meets is coloured to stand out from the ground of every level: deeper than
// the snow and the moon's dust, lighter than the lava's black rock.
void BuildFish(GameObject& root) {
    const Color back{0.12f, 0.45f, 0.85f, 1}, belly{0.5f, 0.66f, 0.84f, 1}, fin{0.08f, 0.3f, 0.7f, 1};
    const Color white{1, 1, 1, 1}, pupil{0.05f, 0.05f, 0.08f, 1};
    Item(root, icefloe::tags::FatItem);
    // A plump fish, head forward: its body narrow from side to side.
    const std::vector<engine::Vector2> profile = {{-0.62f, 0.07f}, {-0.35f, 0.28f}, {0.0f, 0.42f},
                                                  {0.32f, 0.38f},  {0.55f, 0.2f},   {0.68f, 0.0f}};
    MeshObject(root, "FishBody", MakeLathe(profile, 8, back, belly, -0.15f), {0, 0, 0}, {0.55f, 1.0f, 1.0f});
    MeshObject(root, "FishTail", MakeFin({0, 0, -0.55f}, {0, 0.45f, -0.98f}, {0, -0.45f, -0.98f}, 0.06f, fin),
               {0, 0, 0});
    MeshObject(root, "FishFin", MakeFin({0, 0.38f, 0.2f}, {0, 0.36f, -0.28f}, {0, 0.64f, -0.22f}, 0.05f, fin),
               {0, 0, 0});
    for (const float side : {-1.0f, 1.0f}) {
        MeshObject(root, side < 0 ? "EyeLeft" : "EyeRight", MakeIcosphere(0.085f, 0, white),
                   {side * 0.14f, 0.1f, 0.38f});
        MeshObject(root, side < 0 ? "PupilLeft" : "PupilRight", MakeIcosphere(0.045f, 0, pupil),
                   {side * 0.19f, 0.1f, 0.41f});
    }
    root.transform().SetLocalScale(Vector3::one() * 1.25f);
    ShadeActor(root);
}

// Grease that makes the walrus slide: a red oil can with its spout and a lightning bolt on both sides.
void BuildGrease(GameObject& root) {
    const Color can{0.9f, 0.18f, 0.14f, 1}, metal{0.78f, 0.8f, 0.84f, 1}, bolt{1.0f, 0.86f, 0.15f, 1};
    Item(root, icefloe::tags::SpeedItem);
    MeshObject(root, "GreaseCan", MakeCylinder(0.36f, 0.7f, 10, can), {0, -0.1f, 0});
    MeshObject(root, "GreaseShoulder", MakeCone(0.36f, 0.3f, 10, metal), {0, 0.4f, 0});
    MeshObject(root, "GreaseSpout", MakeCylinder(0.05f, 0.7f, 6, metal), {0, 0.72f, 0.2f}, Vector3::one(),
               {45, 0, 0});
    for (const float side : {-1.0f, 1.0f}) {
        const float z = side * 0.37f;
        MeshObject(root, side < 0 ? "BoltBackUpper" : "BoltUpper",
                   MakeFin({0.14f, 0.28f, z}, {-0.15f, -0.04f, z}, {0.03f, -0.02f, z}, 0.03f, bolt),
                   {0, -0.1f, 0});
        MeshObject(root, side < 0 ? "BoltBackLower" : "BoltLower",
                   MakeFin({-0.14f, -0.3f, z}, {0.15f, 0.04f, z}, {-0.03f, 0.02f, z}, 0.03f, bolt),
                   {0, -0.1f, 0});
    }
    ShadeActor(root);
}

// The long item: a striped double arrow, longer is what it says.
void BuildLong(GameObject& root) {
    const Color green{0.08f, 0.52f, 0.2f, 1}, stripe{0.96f, 0.84f, 0.1f, 1};
    Item(root, icefloe::tags::LongItem);
    for (int i = 0; i < 5; ++i)
        MeshObject(root, "Segment" + std::to_string(i + 1),
                   MakeCylinder(0.12f, 0.28f, 8, i % 2 ? stripe : green),
                   {0, 0, 0.28f * static_cast<float>(i) - 0.56f}, Vector3::one(), {90, 0, 0});
    MeshObject(root, "ArrowFront", MakeCone(0.3f, 0.42f, 8, green), {0, 0, 0.9f}, Vector3::one(), {90, 0, 0});
    MeshObject(root, "ArrowBack", MakeCone(0.3f, 0.42f, 8, green), {0, 0, -0.9f}, Vector3::one(),
               {-90, 0, 0});
    ShadeActor(root);
}

// A walrus lady with a bow and lashes, facing whoever comes to her: the girl of the level and,
// smaller, of the minigame.
void WalrusLady(GameObject& root, float size) {
    const WalrusColors lady{{0.8f, 0.3f, 0.46f, 1},
                            {0.9f, 0.56f, 0.64f, 1},
                            {0.64f, 0.2f, 0.36f, 1},
                            {0.94f, 0.66f, 0.68f, 1},
                            {0.85f, 0.06f, 0.18f, 1}};
    GameObject& body = GameObject::Create("Body", &root);
    body.transform().SetLocalPosition({0, 0.82f * size, 0});
    body.transform().SetLocalScale(Vector3::one() * size * 0.85f);
    body.transform().SetLocalEulerAngles({0, 180, 0});
    AddWalrusFigure(body, lady, true);
    ShadeActor(root);
}

void BuildGirl(GameObject& root) {
    root.SetTag(icefloe::tags::GirlWalrus);
    WalrusLady(root, 1.0f);
    root.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    auto& sphere = root.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(1.2f);
    sphere.SetCenter({0, 0.9f, 0});
    sphere.SetIsTrigger(true);
    auto& girl = root.AddComponent<icefloe::GirlController>();
    girl.PoofItem = engine::Resources::Load(GirlPoofTemplatePath);
    // The countdown above her head, with a dark copy just behind it as its shadow.
    GameObject& timer = GameObject::Create("GirlTimer", &root);
    timer.transform().SetLocalPosition({0, 3.2f, 0});
    auto& text = timer.AddComponent<engine::Text3D>();
    text.characterSize = 0.6f;
    text.color = Color{1, 0.9f, 0.2f, 1};
    GameObject& shadow = GameObject::Create("GirlTimerShadow", &timer);
    shadow.transform().SetLocalPosition({0.04f, -0.04f, -0.05f});
    auto& text2 = shadow.AddComponent<engine::Text3D>();
    text2.characterSize = 0.6f;
    text2.color = Color{0.1f, 0.05f, 0.1f, 1};
    girl.timer = &text;
    girl.timer2 = &text2;
}

void BuildMiniGirl(GameObject& root) {
    root.SetTag(icefloe::tags::MiniGirlWalrus);
    WalrusLady(root, 0.7f);
    // She falls at a set speed (her controller sets it every physics step); her collider is a trigger,
    // so that she falls through the ice and the walrus catches her by running into her.
    auto& rb = root.AddComponent<engine::Rigidbody>();
    rb.SetMass(0.3f);
    rb.SetUseGravity(false);
    auto& sphere = root.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(0.9f);
    sphere.SetCenter({0, 0.7f, 0});
    sphere.SetIsTrigger(true);
    root.AddComponent<icefloe::MiniGirlController>().PoofItem = engine::Resources::Load(GirlPoofTemplatePath);
}

// A craggy rock whose glowing heart shows through its cracks, trailing fire and smoke. The crust
// covers most of the heart, so that the rock reads dark on snow and lava, its glow on black rock.
void BuildMeteor(GameObject& root) {
    const Color hot{1.0f, 0.42f, 0.08f, 1}, crust{0.48f, 0.37f, 0.31f, 1};
    MeshObject(root, "MeteorRock", MakeCraggy(MeteorTuning::radius, 1, 0.32f, 7, crust), {0, 0, 0});
    GameObject& glow =
        MeshObject(root, "MeteorGlow", MakeIcosphere(MeteorTuning::radius * 0.88f, 1, hot), {0, 0, 0});
    auto* heart = glow.GetComponent<engine::MeshRenderer>();
    heart->surface = engine::Surface::Glow;
    heart->castShadows = false;
    ShadeActor(root);
    AddMeteorSmoke(root);
    AddMeteorFire(root);
    root.AddComponent<engine::Rigidbody>().SetMass(MeteorTuning::mass);
    root.AddComponent<engine::SphereCollider>().SetRadius(MeteorTuning::radius);
    root.AddComponent<icefloe::RockController>();

    // Where it will come down: a scorch with a glowing rim, dark on snow, dust and lava, bright on
    // black rock. At impact it covers the ground where the rock would hit a walrus.
    GameObject& mark = GameObject::Create("LandingMark", &root);
    const Color scorch{0.3f, 0.05f, 0.03f, 1}, rim{1.0f, 0.32f, 0.08f, 1};
    MeshObject(mark, "LandingScorch", MakeRing(0, 0.82f, 24, scorch), {0, 0, 0});
    MeshObject(mark, "LandingRim", MakeRing(0.8f, 1.0f, 24, rim), {0, 0.005f, 0});
    for (auto* r : mark.GetComponentsInChildren<engine::MeshRenderer>()) {
        r->surface = engine::Surface::Glow;
        r->castShadows = false;
        r->receiveShadows = false;
    }
    mark.SetActive(false);
    auto& landing = root.AddComponent<icefloe::LandingMarkController>();
    landing.mark = &mark;
    landing.groundMask = engine::Physics::DefaultRaycastLayers & ~(1 << WalrusLayer);
    landing.size = MeteorTuning::radius + WalrusTuning::bodyRadius;
}

}  // namespace

void RegisterDirectorTemplates() {
    if (!engine::Resources::Load(PoofTemplatePath) || !engine::Resources::Load(GirlPoofTemplatePath))
        RegisterWalrusTemplates();
    engine::Resources::Register(FatItemTemplatePath, BuildFish);
    engine::Resources::Register(SpeedItemTemplatePath, BuildGrease);
    engine::Resources::Register(LongItemTemplatePath, BuildLong);
    engine::Resources::Register(GirlTemplatePath, BuildGirl);
    engine::Resources::Register(MiniGirlTemplatePath, BuildMiniGirl);
    engine::Resources::Register(MeteorTemplatePath, BuildMeteor);
}

}  // namespace content
