// The page reaching into the desktop's folder for what only the desktop has.
#include "backend/desktop/Shell.h"
#include "backend/gl/Painter.h"
