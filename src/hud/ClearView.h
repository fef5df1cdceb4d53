// A panel of the HUD that gives way to what the player must see: the level camera's targets (the
// walrus, the item to fetch, a girl walrus while she is out). Given other places to stand (shifts
// from its own), it takes the first that leaves every target clear; with none left (or none given),
// it fades while a target is under it, and comes back when it is clear.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace icefloe {

class ClearView : public engine::Component {
  public:
    // The camera's list of targets (a scene setting: the level camera's own).
    const std::vector<engine::Ref<engine::GameObject>>* targets = nullptr;
    // Where else the panel may stand, as moves from its own place in canvas units, in order of choice;
    // on a compact canvas (a small screen), where it stands elsewhere, `compactShifts`.
    std::vector<engine::Vector2> shifts;
    std::vector<engine::Vector2> compactShifts;
    // Canvas units around a target's middle that a panel keeps clear of (about the walrus's size).
    float margin = 90.0f;
    float fadedAlpha = 0.2f;
    // Seconds of real time a fade takes: quick enough to show what slid under it, slow enough not to flicker.
    float fadeTime = 0.15f;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // Whether the panel, moved by `shift`, lies over a target where the camera shows it now.
    bool Covers(engine::Vector2 shift) const;

  private:
    const std::vector<engine::Vector2>& Places() const;
    void MoveBy(engine::Vector2 shift);
    engine::Ref<engine::CanvasGroup> group_;
    engine::Vector3 home_;
    engine::Vector2 shift_;
};

}  // namespace icefloe
