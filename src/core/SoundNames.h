// Every sound of the game by name, once: the music of the three switches and the effects the
// components play through the sound registry, and the one a prop plays from its own source. A name
// mistyped in code does not compile.
#pragma once

namespace icefloe::sounds {

// Music, looped: the menu, a level, the bonus minigame.
inline constexpr const char* Party = "Party";
inline constexpr const char* CheerfulWhistle = "CheerfulWhistle";
inline constexpr const char* Uplifting = "Uplifting";
// Effects.
inline constexpr const char* Boop = "Boop";    // the start countdown's numbers
inline constexpr const char* Boop2 = "Boop2";  // and its "Go!"
inline constexpr const char* Collect = "Collect";
inline constexpr const char* Crack = "Crack";
inline constexpr const char* FlagIsland = "FlagIsland";
inline constexpr const char* Warning = "Warning";
inline constexpr const char* Whistle = "Whistle";
inline constexpr const char* Kiss = "Kiss";
inline constexpr const char* GameOver = "GameOver";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* JumpToWater = "JumpToWater";
inline constexpr const char* Broil = "Broil";
inline constexpr const char* Fanfare = "Fanfare";
inline constexpr const char* TickTock = "TickTock";
// Played by a breaking fence's own source, not through the registry.
inline constexpr const char* FenceBreak = "FenceBreak";

inline constexpr const char* Music[] = {Party, CheerfulWhistle, Uplifting};
// The registry's sounds.
inline constexpr const char* All[] = {Party, CheerfulWhistle, Uplifting, Boop,    Boop2,   Collect,
                                      Crack, FlagIsland,      Warning,   Whistle, Kiss,    GameOver,
                                      Jump,  JumpToWater,     Broil,     Fanfare, TickTock};

}  // namespace icefloe::sounds
