// The statements the game runs on a level's score table ("Level" + the level's scene index).
// The level is always a number chosen by the game; player text only ever travels as bound values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scores/Database.h"
#include "scores/PlayerInfo.h"

namespace icefloe::ScoreQueries {

// The five best scores above 0, highest first.
std::vector<PlayerInfo> TopFive(DatabaseConnection& db, int level);
// The best score above 0 (no row when there is none).
std::vector<PlayerInfo> Best(DatabaseConnection& db, int level);
// What storing a result changed: the row it added and the rows it removed.
struct StoredResult {
    int64_t id = 0;
    std::vector<PlayerInfo> replaced;
};
// Stores a result: removes the rows equal in name, e-mail and score, then adds one. Both happen in one
// transaction, so a failed insert puts the removed row back.
StoredResult StoreResult(DatabaseConnection& db, int level, const std::string& name, const std::string& email,
                         int score);
// Takes a stored result back, in one transaction: its row goes and the rows it replaced return
// under their own ids.
void TakeBack(DatabaseConnection& db, int level, const StoredResult& stored);
// Every row of the level, highest score first (the administrator view).
std::vector<PlayerInfo> AllRows(DatabaseConnection& db, int level);

}  // namespace icefloe::ScoreQueries
