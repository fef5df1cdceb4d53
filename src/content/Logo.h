// The game's name as a picture: "ICEFLOE" in letters of ice, capped with snow, standing on a floe.
#pragma once

#include "engine/Pictures.h"

namespace content {

inline constexpr const char* LogoSprite = "Logo";

engine::Picture LogoPicture();

}  // namespace content
