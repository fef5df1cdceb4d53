/*
 * Renders a score row as one line; spaces inside fields stay unescaped.
 */
#include "scores/PlayerInfo.h"

namespace icefloe {

std::string PlayerInfo::ToString() const {
    return std::to_string(id) + " " + player_name + " " + player_email + " " + std::to_string(score);
}

}  // namespace icefloe
