// Replays of level runs as the game makes and plays them: every level run is recorded (named by the
// game's version and its level file's hash), and a replay plays only where both still match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Replay.h"

namespace engine {
class Engine;
}

namespace content {

// Records every run of a level on `engine` (RegisterGame does).
void RecordLevels(engine::Engine& engine);

// The identity of level `level`'s file among the packaged assets in `assetsDir` (the running game's
// when empty): a hash of its bytes (0 where it cannot be read).
uint64_t LevelFileHash(int level, const std::string& assetsDir = {});

// Why `replay` cannot be played by this game (another version, not a level, a changed level file), or
// nothing when it can; the level files are those of `assetsDir` (the running game's when empty).
std::optional<std::string> WhyNotPlayable(const engine::Replay& replay, const std::string& assetsDir = {});

// Reads and checks a replay file; nothing, with a message naming the file, when it cannot be played.
// Reads nothing but the file and the level files.
std::optional<engine::Replay> ReadReplayFile(const std::string& path, std::string& error,
                                             const std::string& assetsDir = {});

// Sets up `engine` to play `replay` from the next start of its level: the settings it was played
// with, the recorded input and presses. Nothing of the run is saved: the caller plays it with a data
// folder of its own, or in watching, where no score or star is stored.
void PlayReplay(engine::Engine& engine, const engine::Replay& replay);

// Watches `replay` (the run of `name`, empty when unknown): its level starts with the bar of the one
// watching, at the end of this frame (or, with `load` false, where the caller loads it as the first
// scene). The player's settings are given back when the watch ends.
void WatchReplay(engine::Engine& engine, const engine::Replay& replay, const std::string& name,
                 bool load = true);

// In a level scene being built for a replay: the watching bar over the HUD.
void BuildWatchBar();

}  // namespace content
