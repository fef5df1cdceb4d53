#include "content/DirectorTemplates.h"

#include <string>

#include "content/WalrusTemplates.h"
#include "content/Meshes.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "level/GirlController.h"
#include "level/MiniGirlController.h"
#include "walrus/ItemController.h"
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

void BuildFish(GameObject& root) {
    const Color scales{0.35f, 0.55f, 0.75f, 1}, fin{0.2f, 0.35f, 0.55f, 1};
    Item(root, "FatItem");
    MeshObject(root, "FishBody", MakeIcosphere(0.45f, 1, scales), {0, 0, 0}, {0.6f, 0.8f, 1.5f});
    MeshObject(root, "FishTail", MakeBox({0.08f, 0.6f, 0.4f}, fin), {0, 0, -0.75f}, Vector3::one(), {0, 0, 0});
}

void BuildGrease(GameObject& root) {
    const Color can{0.95f, 0.55f, 0.1f, 1}, cap{0.25f, 0.25f, 0.28f, 1};
    Item(root, "SpeedItem");
    MeshObject(root, "GreaseCan", MakeCylinder(0.35f, 0.8f, 8, can), {0, 0, 0});
    MeshObject(root, "GreaseCap", MakeCylinder(0.15f, 0.25f, 6, cap), {0, 0.5f, 0});
}

void BuildLong(GameObject& root) {
    const Color green{0.3f, 0.75f, 0.3f, 1}, dark{0.15f, 0.45f, 0.15f, 1};
    Item(root, "LongItem");
    for (int i = 0; i < 4; ++i)
        MeshObject(root, "Segment" + std::to_string(i + 1), MakeIcosphere(0.25f, 0, i % 2 ? dark : green),
              {0, 0, 0.4f * static_cast<float>(i) - 0.6f});
}

// A walrus lady with a bow: the girl of the level and, smaller, of the minigame.
void WalrusLady(GameObject& root, float size) {
    const Color skin{0.9f, 0.6f, 0.62f, 1}, bow{0.95f, 0.15f, 0.45f, 1}, tusk{0.96f, 0.94f, 0.86f, 1};
    MeshObject(root, "Body", MakeIcosphere(0.9f * size, 1, skin), {0, 0.8f * size, 0}, {0.95f, 0.9f, 1.15f});
    MeshObject(root, "Head", MakeIcosphere(0.55f * size, 1, skin), {0, 1.5f * size, 0.75f * size});
    MeshObject(root, "Bow", MakeBox(Vector3{0.6f, 0.25f, 0.15f} * size, bow), {0, 2.05f * size, 0.7f * size});
    MeshObject(root, "TuskLeft", MakeCylinder(0.05f * size, 0.4f * size, 5, tusk),
          Vector3{-0.12f, 1.05f, 1.2f} * size);
    MeshObject(root, "TuskRight", MakeCylinder(0.05f * size, 0.4f * size, 5, tusk),
          Vector3{0.12f, 1.05f, 1.2f} * size);
}

void BuildGirl(GameObject& root) {
    root.SetTag("GirlWalrus");
    WalrusLady(root, 1.0f);
    root.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    auto& sphere = root.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(1.2f);
    sphere.SetCenter({0, 0.9f, 0});
    sphere.SetIsTrigger(true);
    auto& girl = root.AddComponent<icefloe::GirlController>();
    girl.PoofItem = engine::Resources::Load(PoofTemplatePath);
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
    root.SetTag("MiniGirlWalrus");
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
    root.AddComponent<icefloe::MiniGirlController>().PoofItem = engine::Resources::Load(PoofTemplatePath);
}

void BuildMeteor(GameObject& root) {
    const Color hot{0.85f, 0.3f, 0.08f, 1}, crust{0.3f, 0.22f, 0.2f, 1};
    MeshObject(root, "MeteorRock", MakeIcosphere(MeteorTuning::radius, 1, crust), {0, 0, 0});
    MeshObject(root, "MeteorGlow", MakeIcosphere(MeteorTuning::radius * 0.8f, 0, hot), {0, 0.35f, 0});
    root.AddComponent<engine::Rigidbody>().SetMass(MeteorTuning::mass);
    root.AddComponent<engine::SphereCollider>().SetRadius(MeteorTuning::radius);
    root.AddComponent<icefloe::RockController>();
}

}  // namespace

void RegisterDirectorTemplates() {
    if (!engine::Resources::Load(PoofTemplatePath)) RegisterWalrusTemplates();
    engine::Resources::Register(FatItemTemplatePath, BuildFish);
    engine::Resources::Register(SpeedItemTemplatePath, BuildGrease);
    engine::Resources::Register(LongItemTemplatePath, BuildLong);
    engine::Resources::Register(GirlTemplatePath, BuildGirl);
    engine::Resources::Register(MiniGirlTemplatePath, BuildMiniGirl);
    engine::Resources::Register(MeteorTemplatePath, BuildMeteor);
}

}  // namespace content
