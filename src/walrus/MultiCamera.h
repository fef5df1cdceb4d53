// The level camera: keeps its targets in view, gliding to their centre plus a fixed offset and zooming
// with their spread. Opens the level with a one-second freeze of game time (real time) and a
// four-second glide down to its playing angle. How much of the ice it shows around its targets is
// the scene's offset (how far back and up it looks from): the zoom keeps within its two limits.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sequence.h"

namespace engine {
class Camera;
}  // namespace engine

namespace icefloe {

class MultiCamera : public engine::Component {
  public:
    // 0 the walrus, 1 the current item's spawn point, 2 the girl walrus's spawn point while she is out.
    // Other components hold a pointer to this list and change it.
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::Vector3 offset;
    float smoothTime = 0.5f;
    float minZoom = 40.0f;  // field of view for spread-out targets
    float maxZoom = 10.0f;  // field of view for targets close together
    engine::Vector3 velocity;
    float vel = 0.0f;
    engine::Ref<engine::Camera> cam;
    bool isStarting = false;

    // The camera's pitch once the opening glide is over, degrees.
    static constexpr float PlayingAngle = 47.42f;
    static constexpr float OpeningSmoothTime = 2.0f;

    void Start() override;
    void LateUpdate() override;

    engine::Vector3 GetCenterPoint() const;
    float GetGreatestDistance() const;
    void MoveCamera();
    void ZoomCamera();
    void DelayCamera();
    engine::Sequence FreezeTime();
    engine::Sequence CheckCamStarting();

  private:
    engine::Bounds TargetBounds() const;
};

}  // namespace icefloe
