// How the game numbers its scenes: 0 the menu, 1 to LevelCount the levels.
#pragma once

namespace content {

inline constexpr int MenuSceneIndex = 0;
inline constexpr int LevelCount = 5;

}  // namespace content
