#include "shell/BackButtonController.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"

namespace icefloe {

void PressButton(const char* objectName) {
    engine::GameObject* o = engine::GameObject::Find(objectName);
    if (auto* button = o ? o->GetComponent<engine::Button>() : nullptr) button->Click();
}

void BackButtonController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) PressButton("PauseBtn");
}

}  // namespace icefloe
