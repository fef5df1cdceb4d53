// What the renderer drew of the world in a frame, object by object (when asked to keep it): what
// tests look at instead of guessing from pixels. Places on the screen are in the window's drawable
// pixels with the origin at the top-left, as in a screenshot and in the painter's record.
#pragma once

#include <string>
#include <vector>

#include "backend/gl/SceneView.h"
#include "engine/Math.h"
#include "engine/Rendering.h"

namespace desktop {

struct DrawnObject {
    std::string name;  // the scene object's name
    std::string path;  // its names from the top of the scene down, "Walrus/Tail/TailMesh"
    engine::Surface surface = engine::Surface::Lit;
    bool transparent = false;
    bool shadowCaster = false;  // drawn into the sun's shadow map
    engine::Vector3 centre;     // the middle of its bounds, in the world
    engine::Vector3 low, high;  // its bounds in the world
    // Where its bounds are seen on the screen, cut to the window; empty when none of it is in view.
    engine::Rect screen;
    bool inView() const { return screen.width > 0 && screen.height > 0; }
};

struct DrawnFrame {
    std::vector<DrawnObject> objects;
    std::string preset;       // the quality preset drawn at
    engine::PixelSize scene;  // the 3D scene's image (the drawing buffer's size where it is not scaled)
    int shadowMapSize = 0;    // 0: no shadows this frame
    engine::Matrix4x4 shadowMatrix;  // world to the shadow map's texture coordinates and depth
    bool coverage = false;           // the sea's coverage map was in use
    bool sky = false;                // the sky's gradient was drawn (an environment was set)
    int clouds = 0, stars = 0;
    int particleSystems = 0, particles = 0, overlayParticles = 0;
};

// The record of a mesh drawn with `renderer` whose bounds in the world run from `low` to `high`.
DrawnObject DescribeDrawn(const engine::MeshRenderer& renderer, engine::Vector3 low, engine::Vector3 high,
                          bool shadowCaster, const SceneView& view);

// What the world looks like from `view` this frame, as one number: the camera, every mesh drawn
// (where it stands, its mesh's version, its colour and surface), the sky and the sun (a change of the
// quality preset redraws by itself). When it is as in the last frame (and no particle is in the air), so is
// the picture of the world.
uint64_t WorldFingerprint(const SceneView& view);

}  // namespace desktop
