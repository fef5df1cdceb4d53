// The level camera: keeps its targets in view, gliding to their centre plus a fixed offset and zooming
// with their spread. Opens the level with a one-second freeze of game time (real time) and a
// four-second glide down to its playing angle.
//
// While it follows, it also keeps every target it frames out from under the HUD: the margins of the
// screen that the HUD's panels cover (the safe area's margins below) stay free of them. Where the
// zoom of the spread would leave a target in a margin or off the screen (the walrus sliding towards
// the camera faster than it follows, an item far from the walrus), the view widens, within a tenth
// of a second, just as far as it takes.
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

    // The safe area: margins of the screen kept free of the targets, as parts of its height (top,
    // bottom: the HUD's top panels and its bottom hint panel) and of its width (each side).
    bool keepSafeArea = true;
    float safeTop = 0.16f;
    float safeBottom = 0.14f;
    float safeSides = 0.03f;
    // How far around each target's position is kept in the safe area (about the walrus's size), units.
    float targetExtent = 1.2f;
    // The widest view the safe area may ask for, degrees.
    float widestSafeView = 70.0f;
    // How fast the view widens for the safe area, degrees a second: it keeps up with targets that move,
    // and a new item far away is in view within about a tenth of a second.
    static constexpr float SafeWideningSpeed = 150.0f;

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
    // The narrowest field of view (degrees) in which, from where the camera is now, every target it
    // frames lies inside the safe area; 0 when there is none to frame.
    float SafeFieldOfView() const;

  private:
    engine::Bounds TargetBounds() const;
};

}  // namespace icefloe
