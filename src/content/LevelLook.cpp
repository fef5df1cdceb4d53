#include "content/LevelLook.h"

#include "content/Effects.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "walrus/LowPolyWater.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

LevelLook LookOfLevel(int level) {
    LevelLook look;
    // An arctic morning: a deep blue sky over a pale horizon, a low warm sun.
    look.zenith = Color{0.26f, 0.5f, 0.86f, 1};
    look.horizon = Color{0.8f, 0.89f, 0.97f, 1};
    look.skyLight = Color{0.45f, 0.54f, 0.7f, 1};
    look.groundLight = Color{0.3f, 0.34f, 0.4f, 1};
    look.sunColor = Color{1.0f, 0.95f, 0.86f, 1};
    look.sunAngles = {50, -30, 0};
    look.sea.deep = Color{0.02f, 0.14f, 0.34f, 1};
    look.sea.shallow = Color{0.32f, 0.78f, 0.86f, 1};
    switch (level) {
        case 2:  // bright noon
            look.sunAngles = {62, 20, 0};
            look.sunColor = Color{1.0f, 0.98f, 0.94f, 1};
            look.clouds = 4;
            break;
        case 3:  // a golden late afternoon
            look.sunAngles = {32, -60, 0};
            look.sunColor = Color{1.0f, 0.82f, 0.62f, 1};
            look.zenith = Color{0.3f, 0.45f, 0.78f, 1};
            look.horizon = Color{0.97f, 0.84f, 0.72f, 1};
            look.skyLight = Color{0.55f, 0.56f, 0.7f, 1};
            look.clouds = 8;
            look.cloudColor = Color{1.0f, 0.92f, 0.86f, 1};
            break;
        case 4:  // a sea of lava under a sky of smoke
            look.zenith = Color{0.16f, 0.07f, 0.07f, 1};
            look.horizon = Color{0.58f, 0.26f, 0.13f, 1};
            look.skyLight = Color{0.42f, 0.26f, 0.2f, 1};
            look.groundLight = Color{0.75f, 0.33f, 0.1f, 1};
            look.sunColor = Color{1.0f, 0.62f, 0.42f, 1};
            look.sunIntensity = 0.8f;
            look.sunAngles = {55, 40, 0};
            look.fogStart = 55.0f;
            look.fogEnd = 190.0f;
            look.clouds = 7;
            look.cloudColor = Color{0.3f, 0.25f, 0.24f, 1};
            look.sunDisc = false;
            look.sea.deep = Color{0.45f, 0.06f, 0.01f, 1};
            look.sea.shallow = Color{1.0f, 0.55f, 0.12f, 1};
            look.sea.foam = Color{1.0f, 0.9f, 0.45f, 1};
            look.sea.specular = 0.0f;
            look.sea.glow = 1.0f;
            look.air = LevelLook::Air::Embers;
            break;
        case 5:  // night under the stars; the moon gives the light
            look.zenith = Color{0.01f, 0.02f, 0.08f, 1};
            look.horizon = Color{0.08f, 0.12f, 0.24f, 1};
            look.skyLight = Color{0.16f, 0.2f, 0.34f, 1};
            look.groundLight = Color{0.08f, 0.09f, 0.14f, 1};
            look.sunColor = Color{0.7f, 0.78f, 1.0f, 1};
            look.sunIntensity = 0.65f;
            look.sunAngles = {45, 150, 0};
            look.fogStart = 60.0f;
            look.fogEnd = 200.0f;
            look.clouds = 0;
            look.stars = 900;
            look.sea.deep = Color{0.0f, 0.02f, 0.08f, 1};
            look.sea.shallow = Color{0.12f, 0.3f, 0.42f, 1};
            look.sea.foam = Color{0.7f, 0.78f, 0.9f, 1};
            look.sea.specular = 0.8f;
            break;
        default:
            break;
    }
    return look;
}

namespace {

// The components of a type in the scene being built (the lookups by type see loaded scenes only).
template <class T>
std::vector<T*> InBuiltScene() {
    std::vector<T*> out;
    std::vector<GameObject*> open = engine::Engine::Current().CreationScene().GetRootGameObjects();
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        for (T* c : o->GetComponents<T>()) out.push_back(c);
        for (engine::Transform* child : o->transform().children()) open.push_back(&child->gameObject());
    }
    return out;
}

}  // namespace

void BuildLevelLook(LevelContext& level) {
    const LevelLook look = LookOfLevel(level.level);
    GameObject& sky = GameObject::Create("Environment");
    auto& environment = sky.AddComponent<engine::Environment>();
    environment.zenith = look.zenith;
    environment.horizon = look.horizon;
    environment.skyLight = look.skyLight;
    environment.groundLight = look.groundLight;
    environment.fogStart = look.fogStart;
    environment.fogEnd = look.fogEnd;
    environment.clouds = look.clouds;
    environment.cloudColor = look.cloudColor;
    environment.stars = look.stars;
    environment.sunDisc = look.sunDisc;
    environment.sea = look.sea;

    for (engine::Light* sun : InBuiltScene<engine::Light>()) {
        sun->color = look.sunColor;
        sun->intensity = look.sunIntensity;
        sun->transform().SetEulerAngles(look.sunAngles);
        break;
    }
    // The sea's surface takes the sea's look; it throws no shadow of its own.
    for (auto* water : InBuiltScene<icefloe::LowPolyWater>()) {
        if (auto* renderer = water->GetComponent<engine::MeshRenderer>()) {
            renderer->surface = engine::Surface::Water;
            renderer->castShadows = false;
        }
    }
    // What drifts in the air fills the space between the camera and the ice in front of it.
    if (level.camera) {
        GameObject& air = GameObject::Create("Air", level.camera);
        air.transform().SetLocalPosition({0, -2, 24});
        air.transform().SetLocalEulerAngles({0, 0, 0});
        const Vector3 extent{26, 12, 16};
        if (look.air == LevelLook::Air::Embers)
            AddEmbers(air, extent);
        else
            AddSnow(air, extent);
    }
}

}  // namespace content
