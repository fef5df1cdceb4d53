// Replays of level runs as the game makes and plays them: every level run is recorded (named by the
// game's version and its level file's hash), and a replay plays only where both still match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Replay.h"
#include "scores/PlayerInfo.h"

namespace engine {
class Engine;
class GameObject;
class Text;
}  // namespace engine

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
// Reads nothing but the file and the level files. `why`, where given, is told the reason alone ("it is
// truncated").
std::optional<engine::Replay> ReadReplayFile(const std::string& path, std::string& error,
                                             const std::string& assetsDir = {}, std::string* why = nullptr);
// What the window says of the file `file` (its name) refused for `why` (as ReadReplayFile tells it):
// "run.ifr is truncated".
std::string RefusalText(const std::string& file, const std::string& why);

// Sets up `engine` to play `replay` from the next start of its level: the settings it was played
// with, the recorded input and presses. Nothing of the run is saved: the caller plays it with a data
// folder of its own, or in watching, where no score or star is stored.
void PlayReplay(engine::Engine& engine, const engine::Replay& replay);

// Watches `replay` (the run of `name`, empty when unknown): its level starts with the bar of the one
// watching, at the end of this frame (or, with `load` false, where the caller loads it as the first
// scene). The player's settings are given back when the watch ends.
void WatchReplay(engine::Engine& engine, const engine::Replay& replay, const std::string& name,
                 bool load = true);

// Watches the replay kept for `row` of level `level`'s board; the watcher comes back to that board.
void WatchKeptRun(int level, const icefloe::PlayerInfo& row);
// Exports the replay kept for `row` of level `level`'s board (ExportReplay).
void ExportKeptRun(int level, const icefloe::PlayerInfo& row);

// `name` as a part of a file name: letters (of any script) and digits kept, every run of anything
// else one "_", at most 40 bytes; "player" where nothing is left.
std::string FileNamePart(const std::string& name);
// The name an exported replay goes by: "Icefloe-level<N>-<name>-<score>.ifr".
std::string ExportName(int level, const std::string& name, int score);
// Gives the player the file of `replay` (the run of `name`, ending with `score`), named ExportName,
// with the row it was kept for and never an e-mail address. False where it could not be started.
bool ExportReplay(const engine::Replay& replay, const std::string& name, int score);

// Opens the replay file `path` the player chose: watched when it can be played (the watcher comes
// back to its level's board), else RefuseReplay with the reason, naming the file `shownAs` (its path
// when empty). Nothing stored changes either way.
void OpenReplayFile(engine::Engine& engine, const std::string& path, const std::string& shownAs = {});
// Shows on the menu why a replay cannot be played (at once, or when the menu is next built).
void RefuseReplay(const std::string& message);
// In the menu being built under `canvas`: the panel that says why a replay cannot be played, with
// its way back; shown at once when a refusal is waiting.
void BuildReplayRefusal(engine::GameObject& canvas);

// In a level scene being built for a replay: the watching bar over the HUD, and in the level's end
// screen (`gameOverPanel`) the card that stands in place of the score form: the run's player and
// score (`finalScore` keeps it), and its Export.
void BuildWatchBar(engine::GameObject& gameOverPanel, engine::Text* finalScore);

}  // namespace content
