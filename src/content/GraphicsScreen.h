// The settings' graphics page (shell/GraphicsMenu), built on a screen of the menu.
#pragma once

#include "engine/GameObject.h"

namespace content {

// Scene object names of the page, for tests and the screens that lead there.
namespace graphics {
inline constexpr const char* Screen = "Graphics";
inline constexpr const char* OpenBtn = "GraphicsBtn";  // on the settings screen
inline constexpr const char* Quality = "QualityChooser";
inline constexpr const char* RenderScale = "RenderScaleChooser";
inline constexpr const char* FullScreen = "FullScreenToggle";
inline constexpr const char* VSync = "VSyncToggle";
inline constexpr const char* FrameCounter = "FrameCounterToggle";
}  // namespace graphics

// The page's controls on `screen` (a menu screen with its title and back button), one a row: the
// choosers with their captions, then the switches. Full screen and vsync only where the platform
// offers them.
void BuildGraphicsPage(engine::GameObject& screen);

}  // namespace content
