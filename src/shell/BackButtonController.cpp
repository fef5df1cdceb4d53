#include "shell/BackButtonController.h"

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "engine/UiLayout.h"

namespace icefloe {

bool PressButton(const char* objectName) {
    const std::string_view name = objectName;
    const std::vector<engine::ui::Node> nodes = engine::ui::Layout();
    for (const engine::ui::Node& node : nodes) {
        if (node.object->name() != name) continue;
        auto* button = node.object->GetComponent<engine::Button>();
        if (!button || !engine::ui::IsReachable(nodes, *node.object)) continue;
        button->Click();
        return true;
    }
    return false;
}

void BackButtonController::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (!PressButton("PauseBtn")) PressButton("ResumeBtn");
}

}  // namespace icefloe
