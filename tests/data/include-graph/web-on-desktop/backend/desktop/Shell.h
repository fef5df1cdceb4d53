// The desktop's own: it starts programs.
#pragma once

#include "backend/gl/Painter.h"
