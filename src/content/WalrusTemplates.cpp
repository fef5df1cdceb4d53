#include "content/WalrusTemplates.h"

#include "content/Meshes.h"
#include "engine/Animation.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "walrus/TriggerItemService.h"
#include "walrus/WalrusController.h"
#include "walrus/WalrusMiniController.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

engine::Rigidbody& Body(GameObject& o, float mass) {
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetMass(mass);
    rb.SetDrag(WalrusTuning::drag);
    rb.SetAngularDrag(WalrusTuning::angularDrag);
    return rb;
}

template <class Controller>
Controller& BuildWalrus(GameObject& root, const Color& skin) {
    const Color tusk{0.96f, 0.94f, 0.86f, 1}, dark{0.08f, 0.06f, 0.05f, 1};
    root.SetTag("Walrus");
    root.SetLayer(WalrusLayer);
    auto& bodyRb = Body(root, WalrusTuning::bodyMass);
    root.AddComponent<engine::SphereCollider>().SetRadius(WalrusTuning::bodyRadius);
    MeshObject(root, "BodyMesh", MakeIcosphere(1.0f, 1, skin), {0, 0, 0}, {0.95f, 0.85f, 1.2f});

    // The tail's own scale is what long items stretch; its mesh reaches backwards from the pivot.
    GameObject& tail = GameObject::Create("Tail", &root);
    tail.transform().SetLocalPosition({0, -0.55f, -0.95f});
    MeshObject(tail, "TailMesh", MakeBox({1.1f, 0.14f, 0.7f}, skin), {0, 0, -0.35f});

    GameObject& nose = GameObject::Create("WalrusNose", &root);
    nose.SetTag("Walrus");
    nose.SetLayer(WalrusLayer);
    nose.transform().SetLocalPosition({0, WalrusTuning::noseRadius - WalrusTuning::bodyRadius, 1.05f});
    Body(nose, WalrusTuning::noseMass);
    nose.AddComponent<engine::SphereCollider>().SetRadius(WalrusTuning::noseRadius);
    nose.AddComponent<engine::FixedJoint>().SetConnectedBody(&bodyRb);
    GameObject& head = GameObject::Create("Head", &nose);
    head.transform().SetLocalPosition({0, 0.75f, 0.1f});
    MeshObject(head, "HeadMesh", MakeIcosphere(0.6f, 1, skin), {0, 0, 0}, {1.0f, 0.9f, 1.0f});
    MeshObject(head, "Snout", MakeIcosphere(0.32f, 1, skin), {0, -0.15f, 0.45f}, {1.3f, 0.8f, 0.9f});
    MeshObject(head, "EyeLeft", MakeIcosphere(0.08f, 0, dark), {-0.25f, 0.22f, 0.45f});
    MeshObject(head, "EyeRight", MakeIcosphere(0.08f, 0, dark), {0.25f, 0.22f, 0.45f});
    MeshObject(head, "TuskLeft", MakeCylinder(0.05f, 0.5f, 5, tusk), {-0.14f, -0.45f, 0.55f}, Vector3::one(), {15, 0, 0});
    MeshObject(head, "TuskRight", MakeCylinder(0.05f, 0.5f, 5, tusk), {0.14f, -0.45f, 0.55f}, Vector3::one(), {15, 0, 0});

    auto& pickups = root.AddComponent<icefloe::TriggerItemService>();
    pickups.Tail = &tail;
    pickups.SlideSpeed = WalrusTuning::slideSpeed;

    auto& controller = nose.AddComponent<Controller>();
    controller.slideSpeed = WalrusTuning::slideSpeed;
    controller.noseJumpVelocity = WalrusTuning::noseJumpVelocity;
    controller.bodyJumpVelocity = WalrusTuning::bodyJumpVelocity;
    controller.walrusparent = &root;
    controller.tail = &tail;
    controller.head = &head;
    return controller;
}

// A puff that swells and fades away within the second it lives.
std::shared_ptr<engine::AnimatorController> Swell(float size) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Swell";
    clip->length = 1.0f;
    clip->curves.push_back({"", engine::AnimatedProperty::LocalScale,
                            {{0, Vector3::one() * 0.3f * size}, {0.3f, Vector3::one() * 1.1f * size}, {1.0f, Vector3::zero()}}});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"Swell", clip}};
    controller->defaultState = "Swell";
    return controller;
}

void BuildEffect(GameObject& root, const Color& a, const Color& b, float size, int puffs) {
    for (int i = 0; i < puffs; ++i) {
        const float angle = engine::mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(puffs);
        const Vector3 at{std::cos(angle) * 0.6f, (i % 2) * 0.4f, std::sin(angle) * 0.6f};
        MeshObject(root, "Puff" + std::to_string(i + 1), MakeIcosphere(0.35f, 0, i % 2 ? a : b), at);
    }
    root.AddComponent<engine::Animator>().controller = Swell(size);
}

}  // namespace

GameObject* WalrusNose(GameObject& walrus) {
    engine::Transform* nose = walrus.transform().Find("WalrusNose");
    return nose ? &nose->gameObject() : nullptr;
}

void RegisterWalrusTemplates() {
    using engine::Resources;
    const Color skin{0.55f, 0.38f, 0.27f, 1}, pale{0.75f, 0.56f, 0.45f, 1};
    Resources::Register(WalrusTemplatePath, [skin](GameObject& root) { BuildWalrus<icefloe::WalrusController>(root, skin); });
    Resources::Register(MiniWalrusTemplatePath,
                        [pale](GameObject& root) { BuildWalrus<icefloe::WalrusMiniController>(root, pale); });
    Resources::Register(PoofTemplatePath, [](GameObject& root) {
        BuildEffect(root, {1, 1, 1, 1}, {0.9f, 0.95f, 1, 1}, 1.0f, 6);
    });
    Resources::Register(WaterSplashTemplatePath, [](GameObject& root) {
        BuildEffect(root, {0.55f, 0.8f, 1, 1}, {0.9f, 0.97f, 1, 1}, 1.5f, 8);
    });
    Resources::Register(BroilSplashTemplatePath, [](GameObject& root) {
        BuildEffect(root, {1, 0.45f, 0.05f, 1}, {0.35f, 0.3f, 0.3f, 1}, 1.8f, 8);
    });
}

}  // namespace content
