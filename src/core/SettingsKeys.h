// Every key of the settings store the game uses, once, with its type, its value when absent and, for
// numbers, the range a stored value must keep (outside it, the value reads as its default and the other
// keys stay). Code reads and writes the store only through these, so a key cannot be mistyped and no two
// readers disagree on a default.
#pragma once

#include <climits>
#include <string>

#include "engine/Input.h"
#include "engine/Settings.h"

namespace engine {
class SettingsStore;
}

namespace icefloe::settings {

struct IntKey {
    const char* name;
    int fallback = 0;
    int min = INT_MIN, max = INT_MAX;
    int Get() const { return engine::Settings::GetInt(name, fallback); }
    void Set(int value) const { engine::Settings::SetInt(name, value); }
    bool Has() const { return engine::Settings::HasKey(name); }
};

struct FloatKey {
    const char* name;
    float fallback = 0;
    float min, max;
    float Get() const { return engine::Settings::GetFloat(name, fallback); }
    void Set(float value) const { engine::Settings::SetFloat(name, value); }
};

struct TextKey {
    const char* name;
    std::string Get() const { return engine::Settings::GetString(name, ""); }
    void Set(const std::string& value) const { engine::Settings::SetString(name, value); }
    bool Has() const { return engine::Settings::HasKey(name); }
};

// Slider positions of the sound effects' and the music's volume.
inline constexpr FloatKey Volume{"Volume", 0.5f, 0.0f, 1.0f};
inline constexpr FloatKey Music{"Music", 0.5f, 0.0f, 1.0f};
// 1: the name and e-mail of the last save are filled in at the end of a level.
inline constexpr IntKey RememberUser{"RememberUser", 0};
// Not 0: the end of a level asks for an e-mail address; 1: one is required and must be valid.
inline constexpr IntKey RememberEmail{"RememberEmail", 0};
// 1: the walrus is steered with the on-screen joystick; anything else: by tilting.
inline constexpr IntKey RememberJoy{"RememberJoy", 0};
// 1: a level with a kept best run shows that run's walrus, see-through, beside the player's.
inline constexpr IntKey RaceBestRun{"RaceBestRun", 0, 0, 1};
// 1: the welcome panel is not shown any more.
inline constexpr IntKey FirstRun{"FirstRun", 0};
// 1: the next menu start opens on the level selection (read and cleared by that start).
inline constexpr IntKey LevelSelect{"LevelSelect", 0};
// 1: the sea's waves move (the quality adaption's switch).
inline constexpr IntKey ActiveSea{"ActiveSea", 0};
// The graphics quality preset the quality adaption last stepped to (0 the lowest); the game starts
// there. Absent (-1): the engine's own default, Medium.
inline constexpr IntKey QualityLevel{"QualityLevel", -1};
// What the last save stored as the player's name and e-mail address.
inline constexpr TextKey Name{"Name"};
inline constexpr TextKey Email{"Email"};
// How far the keys and a gamepad's stick tilt: its range and default are the engine's, which holds
// the input to them (shell/SteeringSettings puts it in force and stores its changes).
inline constexpr FloatKey SteeringSensitivity{
    engine::SteeringSensitivity::key, engine::SteeringSensitivity::standard,
    engine::SteeringSensitivity::lowest, engine::SteeringSensitivity::highest};

// The desktop window where the player last left it: its frame's top-left corner on the desktop and
// the size of what it shows, in screen units. Absent: the window fits the display.
inline constexpr IntKey WindowX{"WindowX", 0, -1000000, 1000000};
inline constexpr IntKey WindowY{"WindowY", 0, -1000000, 1000000};
inline constexpr IntKey WindowWidth{"WindowWidth", 0, 1, 1000000};
inline constexpr IntKey WindowHeight{"WindowHeight", 0, 1, 1000000};
// Gives the window's keys their ranges (LimitRanges does too; the window opens before the game runs).
void LimitWindowRanges(engine::SettingsStore& store);

// --- The graphics settings (shell/GraphicsSettings puts them in force and stores their changes) ---
// 1: the game plays on the whole screen.
inline constexpr IntKey FullScreen{"FullScreen", 0, 0, 1};
// 0: the pictures do not wait for the screen's refresh.
inline constexpr IntKey VSync{"VSync", 1, 0, 1};
// 1: frames a second and the frame time show in a corner.
inline constexpr IntKey FrameCounter{"FrameCounter", 0, 0, 1};
// The 3D scene's size in percent of the window's on each side: 50, 75 or 100; 0 (any other value
// too): automatic.
inline constexpr IntKey RenderScale{"RenderScale", 0, 0, 100};
// The quality preset the player holds (0 Very Low to 4 Ultra; the quality adaption is then off);
// -1: automatic, the quality adaption's.
inline constexpr IntKey GraphicsQuality{"GraphicsQuality", -1, -1, 4};

// The best star count of each level: "Level" + the level's scene index + "Stars", 0 to 3, 0 when absent.
struct LevelStars {
    static constexpr int fallback = 0;
    static constexpr int max = 3;
    static std::string Name(int level) { return "Level" + std::to_string(level) + "Stars"; }
};

// Gives every key with a range its range in the store (levels 1 to `levels` for the star counts, the
// quality presets' numbers for "QualityLevel"); the star counts only ever rise, also where two games
// save into one data folder.
void LimitRanges(engine::SettingsStore& store, int levels);

}  // namespace icefloe::settings
