// The window as the widgets' layout sees it: its size in its own units and in drawn pixels.
#pragma once

#include "backend/gl/Window.h"
#include "engine/UiLayout.h"

namespace desktop {

inline engine::ui::Surface SurfaceOf(const Window& window) {
    return {static_cast<float>(window.width()), static_cast<float>(window.height()),
            static_cast<float>(window.drawableWidth()), static_cast<float>(window.drawableHeight())};
}

}  // namespace desktop
