/*
 * Fills an administrator row through SetTextOf, which leaves out targets that are not set.
 */
#include "scores/ScoreData.h"

#include "scores/ScoreBoard.h"

namespace icefloe {

void ScoreData::SetScore(const std::string& name, const std::string& email, const std::string& score) {
    SetTextOf(Name, name);
    SetTextOf(Email, email);
    SetTextOf(Score, score);
}

}  // namespace icefloe
