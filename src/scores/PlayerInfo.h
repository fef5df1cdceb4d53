// One score row of a level's table.
#pragma once

#include <cstdint>
#include <string>

namespace icefloe {

struct PlayerInfo {
    int32_t id = 0;  // the row's key, given by the database
    std::string player_name;
    std::string player_email;
    int32_t score = 0;

    PlayerInfo() = default;
    PlayerInfo(int32_t id_, std::string name, std::string email, int32_t score_)
        : id(id_), player_name(std::move(name)), player_email(std::move(email)), score(score_) {}

    // id, name, e-mail and score separated by single spaces.
    std::string ToString() const;

    bool operator==(const PlayerInfo&) const = default;
};

}  // namespace icefloe
