/*
 * Turns the Escape key into a click on a named button, looked up in a fresh UI layout at each
 * press, so the key can only do what a tap could do at that moment.
 */
#include "shell/BackButtonController.h"

#include <string_view>

#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "engine/UiLayout.h"

namespace icefloe {

namespace {
// The button of that name that the player can see and reach, or none.
engine::Button* Pressable(const std::vector<engine::ui::Node>& nodes, std::string_view name) {
    for (const engine::ui::Node& node : nodes) {
        if (node.object->name() != name) continue;
        auto* button = node.object->GetComponent<engine::Button>();
        // A node with the right name but no reachable button does not end the search, as a later
        // node may share the name.
        if (button && engine::ui::IsReachable(nodes, *node.object)) return button;
    }
    return nullptr;
}
}  // namespace

bool PressButton(const char* objectName) {
    engine::Button* button = Pressable(engine::ui::Layout(), objectName);
    if (button) button->Click();
    return button != nullptr;
}

bool BackKeyHasAButton() {
    const std::vector<engine::ui::Node> nodes = engine::ui::Layout();
    for (const char* name : {names::BackBtn, names::CancelBtn, names::PauseBtn, names::ResumeBtn})
        if (Pressable(nodes, name)) return true;
    return false;
}

void BackButtonController::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // Resume is tried only when pause was not pressable; otherwise one key press could open the
    // pause menu and close it again.
    if (!PressButton(names::PauseBtn)) PressButton(names::ResumeBtn);
}

}  // namespace icefloe
