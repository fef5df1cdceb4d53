#include "engine/Input.h"

#include "engine/Engine.h"

namespace engine {

Vector3 Input::acceleration() {
    return Engine::Current().input().acceleration;
}

bool Input::motionNeedsPermission() {
    return Engine::Current().platform().motionNeedsPermission;
}

int Input::touchCount() {
    return static_cast<int>(Engine::Current().input().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = Engine::Current().input().touches;
    if (index < 0 || static_cast<size_t>(index) >= touches.size()) return {};
    return touches[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) {
    return Engine::Current().input().keyDown[static_cast<int>(key)];
}
bool Input::GetKey(KeyCode key) {
    return Engine::Current().input().keyHeld[static_cast<int>(key)];
}

}  // namespace engine
