// The scenery of a level scene that the renderer shows: the sea and a few ice floes, made of the
// low-poly meshes of content/Meshes.h. No physics: only what is drawn.
#pragma once

#include "content/Scenes.h"

namespace content {

void BuildLevelBackdrop(LevelContext& level);

}  // namespace content
