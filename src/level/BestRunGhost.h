// The walrus of the level's best kept run, see-through, going where that run went at the same moment
// of the level's clock: a picture and nothing more (no body, no collider, no sound, no random draw).
// Beside the HUD's score a marker says how far the player is ahead of that run's score then ("+3") or
// behind it ("-2"). Once the run's time is over its walrus fades away where it stopped and the marker
// compares with the run's final score.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/Replay.h"
#include "engine/UI.h"
#include "level/ScoreService.h"

namespace icefloe {

class BestRunGhost : public engine::Component {
  public:
    std::shared_ptr<const std::vector<engine::ReplayPathPoint>> path;
    int finalScore = 0;                      // the kept run's score
    engine::Ref<engine::GameObject> tail;    // stretched as the run's tail was
    engine::Ref<engine::GameObject> player;  // the walrus playing now: the ghost fades where it meets him
    engine::Ref<ScoreService> scoreService;
    engine::Ref<engine::Text> marker;

    float opacity = 0.45f;
    static constexpr float FadeTime = 1.5f;  // level seconds the ghost takes to go once its run is over
    // Units between the two walruses' middles under which the ghost fades away (at half of it gone):
    // over the player's own walrus it would only blur him.
    static constexpr float NearPlayer = 2.4f;

    static constexpr engine::Color Ahead{0.55f, 0.95f, 0.55f, 1};
    static constexpr engine::Color Behind{1.0f, 0.62f, 0.52f, 1};
    static constexpr engine::Color Even{0.80f, 0.88f, 0.96f, 1};

    void Start() override;
    void LateUpdate() override;

    // The kept run's score at level time `time` (its final score once the run is over).
    int ScoreAt(float time) const;
    // What the marker says for the player being `difference` points ahead of the run.
    static std::string MarkerText(int difference);
    // How opaque the ghost is drawn now (0: not at all).
    float shownOpacity() const { return shown_; }

  private:
    void Show(float alpha);
    std::vector<engine::Ref<engine::MeshRenderer>> parts_;
    float shown_ = -1.0f;
};

}  // namespace icefloe
