// icefloe-sim's autopilot: plays a level as a person would, through the same input a person has.
// It looks at the level (the ice, the current item, the girl walrus while she is out, fences, rocks,
// meteors) and, before every frame, tilts the device and touches the screen:
// - it steers towards the girl walrus while she is out, else the current item (the flag island when
//   the countdown runs low), along a path over the ice that keeps off the edges and crosses gaps and
//   fences where a jump takes it over;
// - it jumps (a touch in the middle of the screen) over gaps and fences, up onto higher ice, out of
//   anything it is caught in, and when it slides off the ice;
// - it backs away from where a falling meteor will land;
// - in the bonus minigame it slides under the mini girl that it can reach first;
// - it holds the device level whenever the walrus waits (the start, the minigame's countdown), so that
//   every calibration takes the level pose, and it never presses the recalibrate button.
// The game's random source is left alone: the same seed gives the same game.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace headless {
class ScriptedInput;
}

namespace sim {

class Autopilot {
  public:
    // Where the autopilot's own trace lines go ("touch X Z ICE", "end score S minigames M").
    using Note = std::function<void(const std::string&)>;
    explicit Autopilot(Note note) : note_(std::move(note)) {}

    // Every event of the level, as the player sees and hears them announced (the meteor warning,
    // "Meteor", is the one the autopilot acts on).
    void Hear(std::string_view event);
    // Looks at the level and sets the input of the coming frame.
    void Drive(headless::ScriptedInput& hands, float realTime);
    // The level has ended (the game-over panel is up) and a moment has passed: the run can stop.
    bool finished() const { return finished_; }

    // Notes how the run went ("end score S minigames M", with " playing" if the level still runs).
    void Finish();

    int score() const { return score_; }
    int minigames() const { return minigames_; }

  private:
    // One cell of the ice map: how far inside the nearest edge (negative: the sea), the height of
    // the ice's top there, and what is in the way.
    struct Cell {
        float depth = -1e9f;
        float top = 0.0f;
        bool fence = false;
        bool rock = false;
        bool jumpable = false;  // sea, but so near ice on two sides that a jump crosses it
    };
    void Level(headless::ScriptedInput& hands, float now);
    void Minigame(headless::ScriptedInput& hands);
    engine::Vector3 Target(const engine::Vector3& walrus) const;
    void Map();
    void Plan(const engine::Vector3& from, const engine::Vector3& to);
    bool OnIce() const;
    void Touch(headless::ScriptedInput& hands, float now, bool onIce);
    void Tilt(headless::ScriptedInput& hands, engine::Vector2 tilt);
    std::optional<engine::Vector2> Dodge(const engine::Vector3& at, const engine::Vector3& velocity);
    int IndexAt(float x, float z) const;  // -1 off the map
    const Cell* CellAt(float x, float z) const;

    Note note_;
    bool finished_ = false;
    bool reported_ = false;
    float overAt_ = -1.0f;
    int score_ = 0;
    int minigames_ = 0;
    bool inMinigame_ = false;
    bool touching_ = false;
    float lastTouch_ = -10.0f;
    float stuckSince_ = -1.0f;
    float lastPlan_ = -10.0f;
    engine::Vector3 planTarget_;
    // The ice map: cells of CellSize over the level's ice, x then z.
    std::vector<Cell> cells_;
    engine::Vector2 origin_;
    int columns_ = 0, rows_ = 0;
    bool dodging_ = false;               // on its way out from under a meteor
    engine::Vector2 dodgeWay_;           // the velocity it makes for
    size_t fallsSeen_ = 0;               // meteors falling when that way was chosen
    std::vector<float> launches_;        // level times at which announced meteors will be thrown
    std::vector<engine::Vector3> path_;  // from the walrus to the target, over the ice
    size_t along_ = 0;                   // the path point the walrus has got to
};

}  // namespace sim
