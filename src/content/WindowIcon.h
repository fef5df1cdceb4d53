// The game's window icon, painted in code like the rest of its pictures: a walrus head on an ice floe in
// a round patch of sea, 64 pixels square.
#pragma once

#include "engine/AppDescription.h"

namespace content {

engine::PixelPicture WindowIcon();

}  // namespace content
