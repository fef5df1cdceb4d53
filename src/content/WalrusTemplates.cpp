/*
 * Registers builders that turn an empty root object into a walrus or an effect. BuildWalrus sets
 * up the bodies, the joint and the scripts, and takes the visible parts from the AddWalrus
 * functions, which AddWalrusFigure uses too for a walrus without physics. The walrus builders
 * finish with ShadeActor, which reads one shared shade at that moment, so SetActorShade has to
 * come before the walrus is made; it does not recolour those already built.
 */
#include "content/WalrusTemplates.h"

#include <algorithm>

#include "content/Effects.h"
#include "content/Meshes.h"
#include "core/Names.h"
#include "engine/Animation.h"
#include "engine/Rendering.h"
#include "engine/ResetOnShutdown.h"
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

// Controller may be any component with the speed, jump and part fields set at the end; the two
// walruses differ only in that type and in their colours. The root's rigid body is made first
// because the nose's joint needs it.
template <class Controller>
Controller& BuildWalrus(GameObject& root, const WalrusColors& colors) {
    root.SetTag(icefloe::tags::Walrus);
    root.SetLayer(WalrusLayer);
    auto& bodyRb = Body(root, WalrusTuning::bodyMass);
    root.AddComponent<engine::SphereCollider>().SetRadius(WalrusTuning::bodyRadius);
    AddWalrusBody(root, colors);

    // The tail's own scale is what long items stretch; its mesh reaches backwards from the pivot.
    GameObject& tail = GameObject::Create("Tail", &root);
    tail.transform().SetLocalPosition(WalrusTailOnBody);
    AddWalrusTail(tail, colors);

    GameObject& nose = GameObject::Create(icefloe::names::WalrusNose, &root);
    nose.SetTag(icefloe::tags::Walrus);
    nose.SetLayer(WalrusLayer);
    // The height is 0.55 - 1 = -0.45, so the nose's sphere reaches down to -1, just as the body's
    // does. Change either radius and the two stay level.
    nose.transform().SetLocalPosition({0, WalrusTuning::noseRadius - WalrusTuning::bodyRadius, 1.05f});
    Body(nose, WalrusTuning::noseMass);
    nose.AddComponent<engine::SphereCollider>().SetRadius(WalrusTuning::noseRadius);
    nose.AddComponent<engine::FixedJoint>().SetConnectedBody(&bodyRb);
    GameObject& head = GameObject::Create("Head", &nose);
    // The head hangs from the nose, so the nose's offset is taken off again: {0, 0.3, 1.15} less
    // {0, -0.45, 1.05} gives {0, 0.75, 0.1}. This holds as long as the nose is neither turned nor
    // scaled.
    head.transform().SetLocalPosition(WalrusHeadOnBody - nose.transform().localPosition());
    AddWalrusHead(head, colors, false);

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

const Color kTusk{0.97f, 0.95f, 0.86f, 1}, kEye{0.06f, 0.05f, 0.05f, 1}, kGlint{1, 1, 1, 1};

}  // namespace

void AddWalrusBody(GameObject& body, const WalrusColors& c) {
    // Broad shoulders tapering to the tail, a little flat, the bottom on the ice.
    const std::vector<engine::Vector2> profile = {{-1.4f, 0.3f}, {-1.05f, 0.62f}, {-0.5f, 0.9f},
                                                  {0.15f, 1.0f}, {0.7f, 0.9f},    {1.05f, 0.64f},
                                                  {1.3f, 0.34f}};
    MeshObject(body, "BodyMesh", MakeLathe(profile, 10, c.skin, c.belly, -0.3f, 0.85f), {0, -0.1f, 0});
    // The side, -1 or 1, mirrors the x position and the turns about y and z, so one set of numbers
    // shapes both flippers.
    for (const float side : {-1.0f, 1.0f}) {
        MeshObject(body, side < 0 ? "FlipperLeft" : "FlipperRight", MakeIcosphere(0.5f, 1, c.flipper),
                   {side * 0.95f, -0.72f, 0.5f}, {0.95f, 0.16f, 0.55f}, {0, side * 28.0f, side * -10.0f});
    }
}

void AddWalrusHead(GameObject& head, const WalrusColors& c, bool lady) {
    MeshObject(head, "HeadMesh", MakeIcosphere(0.6f, 1, c.skin), {0, 0, 0}, {1.0f, 0.88f, 1.0f});
    MeshObject(head, "Muzzle", MakeIcosphere(0.32f, 1, c.muzzle), {0, -0.2f, 0.42f}, {1.55f, 0.95f, 1.0f});
    for (const float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "Left" : "Right";
        MeshObject(head, "Eye" + s, MakeIcosphere(0.075f, 0, kEye), {side * 0.22f, 0.16f, 0.44f});
        // The glint's middle lies about 0.076 from the eye's, whose radius is 0.075, so that half
        // of it stands out of the surface. Move or resize the eye and the glint has to follow.
        MeshObject(head, "EyeGlint" + s, MakeIcosphere(0.026f, 0, kGlint), {side * 0.245f, 0.19f, 0.505f});
        // Tusks point down and a little forward from under the muzzle.
        MeshObject(head, "Tusk" + s, MakeCone(0.07f, 0.85f, 6, kTusk), {side * 0.15f, -0.6f, 0.68f},
                   Vector3::one(), {150, 0, side * -6.0f});
        // The whiskers fan out: from top to bottom they sit at -0.16, -0.23 and -0.30 and tilt by
        // 8, -1 and -10 degrees, mirrored on the other side.
        for (int k = 0; k < 3; ++k) {
            MeshObject(head, "Whisker" + s + std::to_string(k + 1), MakeBox({0.42f, 0.022f, 0.022f}, kTusk),
                       {side * 0.56f, -0.16f - 0.07f * static_cast<float>(k), 0.58f}, Vector3::one(),
                       {0, side * -12.0f, side * (8.0f - 9.0f * static_cast<float>(k))});
        }
        if (lady) {
            // The three lashes stand at 0.17, 0.22 and 0.27, centred over the eye at 0.22, with
            // the middle one upright and the outer two leaning 20 degrees either way.
            for (int k = 0; k < 3; ++k)
                MeshObject(head, "Lash" + s + std::to_string(k + 1), MakeBox({0.018f, 0.11f, 0.018f}, kEye),
                           {side * (0.17f + 0.05f * static_cast<float>(k)), 0.26f, 0.47f}, Vector3::one(),
                           {-20, 0, side * (20.0f - 20.0f * static_cast<float>(k))});
            MeshObject(head, "Bow" + s, MakeIcosphere(0.22f, 0, c.bow), {side * 0.2f, 0.5f, 0.02f},
                       {1.2f, 0.75f, 0.45f}, {0, 0, side * -20.0f});
        }
    }
    if (lady) MeshObject(head, "BowKnot", MakeIcosphere(0.1f, 0, c.bow), {0, 0.5f, 0.05f});
}

// The head hangs straight from the body here, with no nose between, so its offset is used as it
// stands. Nothing is shaded: a caller that wants the level's shade calls ShadeActor afterwards.
GameObject& AddWalrusFigure(GameObject& body, const WalrusColors& colors, bool lady) {
    AddWalrusBody(body, colors);
    GameObject& head = GameObject::Create("Head", &body);
    head.transform().SetLocalPosition(WalrusHeadOnBody + Vector3{0, lady ? 0.1f : 0.0f, 0});
    AddWalrusHead(head, colors, lady);
    GameObject& tail = GameObject::Create("Tail", &body);
    tail.transform().SetLocalPosition(WalrusTailOnBody);
    AddWalrusTail(tail, colors);
    return head;
}

// The parts lie almost wholly behind the pivot, the flukes at -0.98, so scaling the tail lengthens
// it backwards while its root stays in the body: at twice the length the flukes are at -1.96.
void AddWalrusTail(GameObject& tail, const WalrusColors& c) {
    const std::vector<engine::Vector2> stock = {{-0.8f, 0.16f}, {-0.3f, 0.3f}, {0.05f, 0.42f}};
    MeshObject(tail, "TailMesh", MakeLathe(stock, 8, c.skin, c.belly, -0.3f, 0.55f), {0, 0.05f, 0});
    for (const float side : {-1.0f, 1.0f})
        MeshObject(tail, side < 0 ? "FlukeLeft" : "FlukeRight", MakeIcosphere(0.45f, 1, c.flipper),
                   {side * 0.3f, 0.0f, -0.98f}, {0.85f, 0.14f, 0.5f}, {0, side * -38.0f, 0});
}

// Looks the nose up by name and gives null where there is no such child, as on a bare figure, so
// the result needs a test.
GameObject* WalrusNose(GameObject& walrus) {
    engine::Transform* nose = walrus.transform().Find(icefloe::names::WalrusNose);
    return nose ? &nose->gameObject() : nullptr;
}

// A mid brown: darker than the snow, lighter than the lava level's black rock.
WalrusColors PlayerWalrusColors() {
    // In order: skin, belly, flipper, muzzle. The bow keeps its default colour.
    return {{0.62f, 0.42f, 0.29f, 1},
            {0.76f, 0.58f, 0.44f, 1},
            {0.47f, 0.31f, 0.21f, 1},
            {0.8f, 0.64f, 0.52f, 1}};
}

namespace {
float g_actorShade = 1.0f;
// Puts the shade back to 1 at shutdown, so that the last level's value does not carry over.
engine::ResetOnShutdown resetActorShade{[] { g_actorShade = 1.0f; }};
}  // namespace

void SetActorShade(float shade) {
    g_actorShade = std::clamp(shade, 0.0f, 1.0f);
}

// Multiplies the colours the meshes have now, so it must run once for each object, after its parts
// are added: twice at 0.8 would leave 0.64. Alpha is kept.
void ShadeActor(GameObject& root) {
    if (g_actorShade >= 1.0f) return;
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        r->color = {r->color.r * g_actorShade, r->color.g * g_actorShade, r->color.b * g_actorShade,
                    r->color.a};
    }
}

void RegisterWalrusTemplates() {
    using engine::Resources;
    const WalrusColors brown = PlayerWalrusColors();
    // The minigame's walrus is the same fellow in his lighter summer coat.
    const WalrusColors pale{
        {0.72f, 0.54f, 0.42f, 1}, {0.86f, 0.72f, 0.6f, 1}, {0.58f, 0.42f, 0.32f, 1}, {0.9f, 0.78f, 0.68f, 1}};
    // The colours are captured by value, because a builder can run long after this function's
    // locals are gone.
    Resources::Register(WalrusTemplatePath, [brown](GameObject& root) {
        BuildWalrus<icefloe::WalrusController>(root, brown);
        ShadeActor(root);
    });
    Resources::Register(MiniWalrusTemplatePath, [pale](GameObject& root) {
        BuildWalrus<icefloe::WalrusMiniController>(root, pale);
        ShadeActor(root);
    });
    Resources::Register(PoofTemplatePath, [](GameObject& root) { AddPoof(root); });
    Resources::Register(WaterSplashTemplatePath, [](GameObject& root) { AddWaterSplash(root); });
    Resources::Register(BroilSplashTemplatePath, [](GameObject& root) { AddBroil(root); });
    RegisterEffectTemplates();
}

}  // namespace content
