// A replay: what drove one run of a scene, enough to play it again the same way. The game runs the
// same from the same start and the same input (physics on a fixed step), so a replay holds the start
// (the random draws' state, the clocks, the input held), and for every frame its time step, the input
// the engine sampled and the widget presses made between frames. Written compressed (zlib) in the
// file format below; readers refuse what they do not fully understand.
//
// The file: "IFRP", a format byte, the body's length and CRC-32 (4 bytes each, little-endian), then
// the body compressed with zlib. The body is a list of sections, each a tag byte, a length and its
// bytes; a reader skips a section it does not know, so later additions (a ghost's path, a player's
// name for an export) need no new format. Numbers are little-endian or LEB128 varints; floats keep
// their exact bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"

namespace engine {

// A press of a widget or a happening injected from outside the frame, replayed before its frame.
struct ReplayAction {
    enum class Kind : uint8_t { Click = 0, Event = 1 };
    Kind kind = Kind::Click;
    std::string target;  // the clicked object's name, or the event's
    bool operator==(const ReplayAction&) const = default;
};

struct ReplayFrame {
    float delta = 0;  // the frame's real time step
    std::vector<InputEvent> events;
    std::vector<ReplayAction> actions;  // before the frame
};

// The engine's state when the recorded scene started.
struct ReplayStart {
    std::string random;  // the game's random engine, in its own text form
    uint64_t effectsSeeds = 0;
    double time = 0, realTime = 0, fixedTime = 0;
    int64_t frameCount = 0;
    float timeScale = 1, fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f;
    Vector3 acceleration{0, 0, -1};
    bool accelerationStandIn = false;
    Vector3 sensorAcceleration{0, 0, -1};
    bool sensorRead = false;
    bool keyHeld[2] = {false, false};
    std::vector<Touch> touches;
    int screenWidth = 1920, screenHeight = 1080;
    float screenDensity = 1.0f;
    bool tiltSensor = true;
    bool touchScreen = false;
};

// Where the run's player stood at a moment of the scene's clock (Time::timeSinceLevelLoad), a few
// times a second: enough to show the run beside another one without playing it again. Kept rounded
// (centimetres, half degrees of
// heading, whole degrees of tilt, milliseconds, percent) to stay small.
struct ReplayPathPoint {
    float time = 0;
    Vector3 position;
    Vector3 eulerAngles;  // degrees, in the convention of Quaternion::Euler
    float stretch = 1;    // how far the figure is drawn out (a part's length: 1 as built)
    uint8_t flags = 0;    // the pose, as the game names its bits
    int32_t score = 0;
    bool operator==(const ReplayPathPoint&) const = default;
};

// The point of `path` (in time order) at `time`: the first before it, the last after it, and between
// two the blend of both (angles the short way round); flags and score are the earlier point's.
ReplayPathPoint PathAt(const std::vector<ReplayPathPoint>& path, float time);

struct Replay {
    // Which run of what: the game's version, the scene, the seed the game started with, and the
    // identity of the scene's own file (its level file's hash), which the game fills in.
    std::string gameVersion;
    int scene = 0;
    uint64_t seed = 0;
    uint64_t sceneFileHash = 0;
    // Settings the run was played with that change how input steers (the on-screen joystick).
    std::vector<std::pair<std::string, std::string>> settings;
    ReplayStart start;
    std::vector<ReplayFrame> frames;
    // What the game says of the run once it is over (the score row it was kept for: its id, the
    // player's name, the score), for the boards and for showing a run elsewhere.
    std::vector<std::pair<std::string, std::string>> info;
    // The player's path, when the game noted it (older files have none).
    std::vector<ReplayPathPoint> path;

    std::string Setting(const std::string& key) const;
    std::string Info(const std::string& key) const;
};

// The version the running game names in its replays.
const char* GameVersion();

std::string EncodeReplay(const Replay& replay);
// The replay in `bytes`, or nothing with `error` saying why (not a replay, a newer format, damaged or
// truncated, values out of range).
std::optional<Replay> DecodeReplay(const std::string& bytes, std::string& error);

}  // namespace engine
