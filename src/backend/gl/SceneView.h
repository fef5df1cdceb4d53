// How the main camera sees the world this frame: what the widget painter needs to place 3D texts.
#pragma once

#include "engine/Math.h"

namespace desktop {

struct SceneView {
    bool valid = false;                // false when no camera draws
    engine::Matrix4x4 viewProjection;  // world to clip space
    engine::Vector3 cameraPosition;
    engine::Vector3 cameraForward;
    float fieldOfView = 60.0f;  // vertical, degrees
    int width = 1, height = 1;  // the window in pixels

    // The pixel (origin bottom-left) a world point is seen at; false if it is behind the camera.
    bool Project(const engine::Vector3& world, engine::Vector2& pixel) const {
        const engine::Matrix4x4& m = viewProjection;
        const float x = m(0, 0) * world.x + m(0, 1) * world.y + m(0, 2) * world.z + m(0, 3);
        const float y = m(1, 0) * world.x + m(1, 1) * world.y + m(1, 2) * world.z + m(1, 3);
        const float w = m(3, 0) * world.x + m(3, 1) * world.y + m(3, 2) * world.z + m(3, 3);
        if (w <= 1e-4f) return false;
        pixel = {(x / w * 0.5f + 0.5f) * static_cast<float>(width),
                 (y / w * 0.5f + 0.5f) * static_cast<float>(height)};
        return true;
    }
};

}  // namespace desktop
