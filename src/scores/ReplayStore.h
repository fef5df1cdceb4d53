// The replays kept beside the score rows: a file a row in the data folder, replays/level<N>-<id>.ifr,
// named from the level and the row's id, holding the row's id, the player's name and the score too
// (never the e-mail address: the data folder is not encrypted). A replay is kept while its row is
// among the level's top five; a file whose row is gone, is another row now (a score database that
// was replaced after damage starts its ids again) or that cannot be read is dropped, never a score.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Replay.h"
#include "scores/Database.h"
#include "scores/PlayerInfo.h"

namespace icefloe::ReplayStore {

// The file of the replay of row `rowId` of level `level`.
std::string PathOf(int level, int64_t rowId);

// Keeps the run just recorded (when it is a run of `level`) for the row just stored, then drops the
// replays of the rows that left the level's top five. A failure is logged; the score stands.
void KeepRun(DatabaseConnection& db, int level, const PlayerInfo& row);

// Drops the replay of a row taken back.
void Forget(int level, int64_t rowId);

// Drops the replays of `level` whose rows are not among `rows` (the top five as shown), and those
// that are damaged or another row's.
void Prune(int level, const std::vector<PlayerInfo>& rows);

// The replay kept for `row`; nothing when there is none, or when it is not this row's (then dropped).
std::optional<engine::Replay> Load(int level, const PlayerInfo& row);

}  // namespace icefloe::ReplayStore
