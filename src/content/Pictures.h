// The game's pictures: every sprite name that an image shows has its drawing here, made of shapes.
#pragma once

namespace content {

namespace sprites {
inline constexpr const char* Star = "Star";                  // an earned star
inline constexpr const char* StarSlot = "StarSlot";          // the socket a star sits in (orange when earned)
inline constexpr const char* Lock = "Lock";                  // a closed padlock
inline constexpr const char* Heart = "Heart";                // a girl walrus caught
inline constexpr const char* HighlightRow = "HighlightRow";  // the player's own row on a board
inline constexpr const char* Poof = "Poof";                  // the burst behind a star popping in
inline constexpr const char* Trophy = "Trophy";              // the best score to beat
inline constexpr const char* Pause = "Pause";                // the pause button's two bars
inline constexpr const char* JoystickBase = "JoystickBase";  // the on-screen joystick's ring
inline constexpr const char* JoystickKnob = "JoystickKnob";  // and its knob
inline constexpr const char* Clock = "Clock";                // the countdown
inline constexpr const char* Fish = "Fish";                  // the score
inline constexpr const char* Tilt = "Tilt";                  // recalibrating the tilt
inline constexpr const char* Card = "Card";                  // a popup's card, with a light rim
inline constexpr const char* ArrowUp = "ArrowUp";            // the level carousel's buttons
inline constexpr const char* ArrowDown = "ArrowDown";
}  // namespace sprites

// Registers the pictures (once per program; again does no harm).
void RegisterPictures();

}  // namespace content
