// A level's best kept run raced alongside: every level run notes the walrus's path into its
// recording, and with the setting "Race your best run" on, a level whose best score kept its run
// shows that run's walrus, see-through, and beside the score how far ahead of it or behind the
// player is. Not while a replay is watched.
#pragma once

#include <optional>
#include <string>

#include "engine/Replay.h"

namespace content {

struct LevelContext;

// The path of the best kept run of `level` (with the run's score), when there is one with a path.
struct BestRun {
    engine::Replay replay;
    int score = 0;
};
std::optional<BestRun> LoadBestRun(int level);

// In a level scene being built, after its walrus and its HUD: the path's recorder, and the ghost of
// the best run with its marker when the setting is on.
void BuildBestRunGhost(LevelContext& level);

}  // namespace content
