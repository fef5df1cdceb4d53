/*
 * Enabling adds up the stars and, if the target is met, makes the button usable and hides this
 * object; disabling zeroes the score, because enabling adds to it.
 */
#include "progress/LockController.h"

#include "engine/GameObject.h"
#include "progress/Stars.h"

namespace icefloe {

void LockController::OnEnable() {
    score += StarTotal(levels);
    Calculate();
}

void LockController::OnDisable() {
    score = 0;
}

void LockController::Calculate() {
    if (score < target) return;
    if (button) button->SetInteractable(true);
    gameObject().SetActive(false);
}

}  // namespace icefloe
