/*
 * Gathers a level's colours, sky, sun, sea and air into one LevelLook and puts it on the scene
 * being built. LookOfTheme fills a layout from the theme's defaults and goes through LookOf, so
 * both sources are mapped by the same code. BuildLevelLook adds the environment and the air but
 * looks up the light and the water, so those must already exist when it runs.
 */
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

LevelLook LookOf(const LevelLayout& layout) {
    const PaletteLayout& p = layout.palette;
    const SkyLayout& sky = layout.sky;
    // The layout supplies everything but the sea's glint and glow, which come from the theme even
    // when the level has a palette of its own.
    const ThemeLook theme = ThemeDefaults(layout.theme);
    LevelLook look;
    look.zenith = p.sky;
    look.horizon = p.horizon;
    look.skyLight = p.skyLight;
    look.groundLight = p.groundLight;
    look.sunColor = p.light;
    look.sunIntensity = sky.sunStrength;
    look.sunAngles = {sky.sunHeight, sky.sunBearing, 0};
    look.fogStart = sky.hazeStart;
    look.fogEnd = sky.hazeEnd;
    look.clouds = sky.clouds;
    look.cloudColor = p.clouds;
    look.stars = sky.stars;
    look.sunDisc = sky.sunDisc;
    look.sea.deep = p.seaDeep;
    look.sea.shallow = p.seaShallow;
    look.sea.foam = p.seaFoam;
    look.sea.specular = theme.seaGlint;
    look.sea.glow = theme.seaGlow;
    look.air = layout.air;
    return look;
}

LevelLook LookOfTheme(const std::string& theme) {
    LevelLayout layout;
    // Needed besides the three copies below: LookOf looks the theme up again by this name for the
    // sea's glint and glow.
    layout.theme = theme;
    const ThemeLook defaults = ThemeDefaults(theme);
    layout.palette = defaults.palette;
    layout.sky = defaults.sky;
    layout.air = defaults.air;
    return LookOf(layout);
}

namespace {

// The components of a type in the scene being built (the lookups by type see loaded scenes only).
template <class T>
std::vector<T*> InBuiltScene() {
    std::vector<T*> out;
    // A stack instead of recursion: objects are taken from the back, so the last root in the list
    // and its children are searched before the other roots.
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

engine::Environment& MakeEnvironment(const LevelLook& look, GameObject* parent) {
    auto& environment = GameObject::Create("Environment", parent).AddComponent<engine::Environment>();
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
    return environment;
}

void ApplySun(engine::Light& sun, const LevelLook& look) {
    sun.color = look.sunColor;
    sun.intensity = look.sunIntensity;
    sun.transform().SetEulerAngles(look.sunAngles);
}

void BuildLevelLook(LevelContext& level, const LevelLayout& layout) {
    const LevelLook look = LookOf(layout);
    if (level.camera)
        if (auto* camera = level.camera->GetComponent<engine::Camera>())
            camera->backgroundColor = look.horizon;
    MakeEnvironment(look);
    // The first light found becomes the sun, and its rotation from BuildLevelShell is overwritten;
    // further lights keep their settings, and a scene without a light is left as it is.
    for (engine::Light* sun : InBuiltScene<engine::Light>()) {
        ApplySun(*sun, look);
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
    if (level.camera && look.air != AirLayout::None) {
        // As a child of the camera, the air moves and turns with it and stays 24 units ahead.
        GameObject& air = GameObject::Create("Air", level.camera);
        air.transform().SetLocalPosition({0, -2, 24});
        air.transform().SetLocalEulerAngles({0, 0, 0});
        const Vector3 extent{26, 12, 16};
        // Embers are the special case; any other value that is not None gives snow.
        if (look.air == AirLayout::Embers)
            AddEmbers(air, extent);
        else
            AddSnow(air, extent);
    }
}

}  // namespace content
