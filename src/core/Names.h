// The tags and object names that code looks up, and that scripts and tests click or read, once each:
// builders name the objects with these and finders look for them with these. The texts are the game's
// own (scripts use them as they are).
#pragma once

namespace icefloe {

namespace tags {
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* Walrus = "Walrus";  // the player's walrus (its body)
inline constexpr const char* FatItem = "FatItem";
inline constexpr const char* SpeedItem = "SpeedItem";
inline constexpr const char* LongItem = "LongItem";
inline constexpr const char* GirlWalrus = "GirlWalrus";
inline constexpr const char* MiniGirlWalrus = "MiniGirlWalrus";
inline constexpr const char* SpawnPoint = "SpawnPoint";            // where items appear
inline constexpr const char* GirlWalrusSpawn = "GirlWalrusSpawn";  // where girl walruses appear
inline constexpr const char* Sea = "Sea";                          // the sea's surface (a splash)
inline constexpr const char* Seafloor = "Seafloor";  // the sea floor (the end of whatever reaches it)
inline constexpr const char* FlagIsland = "FlagIsland";
}  // namespace tags

namespace names {
// The menu.
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* PlayBtn = "PlayBtn";
inline constexpr const char* ScoresBtn = "ScoresBtn";
inline constexpr const char* SettingsBtn = "SettingsBtn";
inline constexpr const char* AboutBtn = "AboutBtn";
inline constexpr const char* QuitBtn = "QuitBtn";
inline constexpr const char* BackBtn = "BackBtn";  // every menu screen's way back: the back key presses it
inline constexpr const char* CancelBtn = "CancelBtn";  // a popup's way back: the back key presses it
inline constexpr const char* FirstRunPanel = "FirstRunPanel";
inline constexpr const char* FirstRunOkBtn = "FirstRunOkBtn";
inline constexpr const char* MotionBtn = "MotionBtn";  // asks a phone's browser for the motion sensor
inline constexpr const char* LevelSelection = "LevelSelection";
inline constexpr const char* PrevLevelBtn = "PrevLevelBtn";
inline constexpr const char* NextLevelBtn = "NextLevelBtn";
inline constexpr const char* PlayLevelBtn = "PlayLevelBtn";
inline constexpr const char* LevelCounter = "LevelCounter";
inline constexpr const char* StarCounter = "StarCounter";
inline constexpr const char* Scoreboards = "Scoreboards";
inline constexpr const char* AdminBtn = "AdminBtn";
inline constexpr const char* PwdPopup = "PwdPopup";
inline constexpr const char* InputPassword = "InputPassword";
inline constexpr const char* OkBtn = "OkBtn";
inline constexpr const char* ClearBtn = "ClearBtn";
inline constexpr const char* AdminViewPanel = "AdminViewPanel";
// Where the browser keeps nothing the game writes, the main menu says so once.
inline constexpr const char* StorageNotice = "StorageNotice";
inline constexpr const char* StorageNoticeOkBtn = "StorageNoticeOkBtn";
// A level.
inline constexpr const char* PauseBtn = "PauseBtn";  // the back key presses it while it shows
inline constexpr const char* PausePanel = "PausePanel";
inline constexpr const char* ResumeBtn = "ResumeBtn";  // and this one in the pause menu
inline constexpr const char* RestartBtn = "RestartBtn";
inline constexpr const char* MenuBtn = "MenuBtn";
inline constexpr const char* RecalibrateBtn = "RecalibrateBtn";
inline constexpr const char* HudScoreTxt = "HudScoreTxt";
inline constexpr const char* TimerTxt = "TimerTxt";
inline constexpr const char* GameOverPanel = "GameOverPanel";
inline constexpr const char* GameOverTxt = "GameOverTxt";
inline constexpr const char* StarsNotSavedTxt = "StarsNotSavedTxt";
inline constexpr const char* ScoreTxt = "ScoreTxt";  // the final score on the end screen (the stars read it)
inline constexpr const char* NameInput = "NameInput";
inline constexpr const char* EmailInput = "EmailInput";
inline constexpr const char* SaveBtn = "SaveBtn";
inline constexpr const char* ScoreboardView = "ScoreboardView";
inline constexpr const char* LevelSelectBtn = "LevelSelectBtn";
inline constexpr const char* RetryBtn = "RetryBtn";
inline constexpr const char* GameOverMenuBtn = "GameOverMenuBtn";
inline constexpr const char* WalrusNose = "WalrusNose";
}  // namespace names

// Messages sent to an object by name (`GameObject::SendMessage`, an animation clip's events).
namespace messages {
// Shows the object's poof: a caught girl or mini girl, a star as it lands.
inline constexpr const char* SpawnPoof = "SpawnPoof";
}  // namespace messages

}  // namespace icefloe
