// Object templates of the walrus and its effects:
//   "Prefabs/Walrus/walrus"      the level walrus (WalrusController, TriggerItemService)
//   "Prefabs/Walrus/walrusmini"  the minigame walrus (WalrusMiniController, TriggerItemService)
//   "Prefabs/Effects/Poof"       the poof of items, girls and the flag island
//   "Prefabs/Effects/WaterSplash", "Prefabs/Effects/BroilSplash"
//
// A walrus is two joined bodies: its root is the body (tag "Walrus", the sphere collider the ground test
// reads, the rigid body that fish make heavier, TriggerItemService); the child "WalrusNose" carries the
// controller, its own rigid body (the slide force acts on it) and the head, held to the body by a fixed
// joint; the child "Tail" is what long items stretch. Both bodies are on WalrusLayer, so that the ground
// rays (default layer only) never find the walrus itself.
#pragma once

#include "engine/GameObject.h"

namespace content {

inline constexpr int WalrusLayer = 8;

inline constexpr const char* WalrusTemplatePath = "Prefabs/Walrus/walrus";
inline constexpr const char* MiniWalrusTemplatePath = "Prefabs/Walrus/walrusmini";
inline constexpr const char* PoofTemplatePath = "Prefabs/Effects/Poof";
inline constexpr const char* WaterSplashTemplatePath = "Prefabs/Effects/WaterSplash";
inline constexpr const char* BroilSplashTemplatePath = "Prefabs/Effects/BroilSplash";

// Tuning of the walrus. It rests on two spheres, the body and the nose, whose bottoms are level, so
// that it slides like a sled rather than rolling; the ice's friction holds it still under a tilt of
// less than about 9 degrees.
struct WalrusTuning {
    static constexpr float slideSpeed = 40.0f;
    static constexpr float bodyMass = 2.0f;
    static constexpr float noseMass = 0.5f;
    static constexpr float drag = 1.5f;
    static constexpr float angularDrag = 1.5f;
    static constexpr float bodyRadius = 1.0f;
    static constexpr float noseRadius = 0.55f;
    static constexpr engine::Vector3 noseJumpVelocity{0.0f, 8.0f, 0.0f};
    static constexpr engine::Vector3 bodyJumpVelocity{0.0f, 7.0f, 0.0f};
};

void RegisterWalrusTemplates();

// The look of a walrus, made of low-poly parts on the objects that carry them: the body (belly,
// fore-flippers) round its middle, the head (muzzle, whiskers, eyes, tusks; a bow and lashes for a
// lady) and the tail with its flukes reaching back from its pivot. Sizes are those of the player's
// walrus, whose body is a ball of radius 1 round its middle.
struct WalrusColors {
    engine::Color skin, belly, flipper, muzzle;
    engine::Color bow{0.95f, 0.15f, 0.45f, 1};
};
// The player's walrus's coat.
WalrusColors PlayerWalrusColors();

// How much the walrus, the items, the girl walruses and the meteors built from now on are darkened: the
// level's ground asks for it (its palette's "actors"); 1, their own colours, until a level says so.
void SetActorShade(float shade);
// Darkens every mesh under `root` by that shade (a meteor's glowing heart too: an ember in daylight).
void ShadeActor(engine::GameObject& root);
void AddWalrusBody(engine::GameObject& body, const WalrusColors& colors);
void AddWalrusHead(engine::GameObject& head, const WalrusColors& colors, bool lady);
void AddWalrusTail(engine::GameObject& tail, const WalrusColors& colors);
// Where the head and the tail sit on the body.
inline constexpr engine::Vector3 WalrusHeadOnBody{0, 0.3f, 1.15f};
inline constexpr engine::Vector3 WalrusTailOnBody{0, -0.55f, -0.95f};
// A whole walrus to look at, without physics: the body's parts on `body`, and a "Head" and a "Tail"
// child at their places (a lady's head sits a little higher). Returns the head.
engine::GameObject& AddWalrusFigure(engine::GameObject& body, const WalrusColors& colors, bool lady);

// The parts of a walrus made from either template.
engine::GameObject* WalrusNose(engine::GameObject& walrus);

}  // namespace content
