// A scroll view that cannot be dragged: its contents move only by the carousel's buttons.
#pragma once

#include "engine/UI.h"

namespace icefloe {

class PreventClickDrag : public engine::ScrollView {
  public:
    void OnBeginDrag(engine::Vector2) override {}
    void OnDrag(engine::Vector2) override {}
    void OnEndDrag(engine::Vector2) override {}
};

}  // namespace icefloe
