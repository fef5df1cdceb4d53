// Every event of the level's bus, once, by name: a name mistyped in code does not compile. The texts are
// the game's own (they appear in traces and scripts as they are).
#pragma once

#include "core/EventManager.h"

namespace icefloe::events {

// A point: the level director and the score display add one.
inline constexpr EventName IncreaseOnePoint{"IncreaseOnePoint"};
// Listened for by the score display as a point of the minigame; nothing sends it.
inline constexpr EventName IncreaseOnePointMini{"IncreaseOnePointMini"};
inline constexpr EventName SpawnRandomItem{"SpawnRandomItem"};
inline constexpr EventName TimeAdded{"TimeAdded"};          // +5 seconds
inline constexpr EventName TimeAddedMore{"TimeAddedMore"};  // +10 seconds (the flag island)
// +2 seconds; listened for by the countdown's notice, nothing sends it.
inline constexpr EventName TimeAddedLess{"TimeAddedLess"};
inline constexpr EventName TimeHurry{"TimeHurry"};
inline constexpr EventName PopupFatItem{"PopupFatItem"};
inline constexpr EventName PopupSpeedItem{"PopupSpeedItem"};
inline constexpr EventName PopupLongItem{"PopupLongItem"};
inline constexpr EventName Recalibrate{"Recalibrate"};
inline constexpr EventName Diff1{"diff1"};  // the first difficulty step (5 points)
inline constexpr EventName Diff2{"diff2"};  // the second (10 points)
inline constexpr EventName Meteor{"Meteor"};
inline constexpr EventName Shake{"Shake"};
inline constexpr EventName SpawnRandomGirl{"SpawnRandomGirl"};
inline constexpr EventName RemoveGirl{"RemoveGirl"};
inline constexpr EventName GirlGot{"GirlGot"};
inline constexpr EventName Minigame{"Minigame"};
inline constexpr EventName MinigameEnd{"MinigameEnd"};
inline constexpr EventName TimeOver{"TimeOver"};
inline constexpr EventName Death{"Death"};
inline constexpr EventName SplashWater{"SplashWater"};
// Listened for by the flag island's component, which does nothing with it; nothing sends it.
inline constexpr EventName OnFlagIsland{"OnFlagIsland"};

}  // namespace icefloe::events
