// The whole game for an engine: its scenes (0 the menu, 1 to 5 the levels) and object templates.
#pragma once

namespace content {

inline constexpr int MenuSceneIndex = 0;
inline constexpr int LevelCount = 5;

// Registers every scene builder and object template with the running engine.
void RegisterGame();

}  // namespace content
