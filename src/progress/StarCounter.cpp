/*
 * Enabling adds the stars of all levels and writes the sum to the text on the same object;
 * disabling zeroes it for the next addition.
 */
#include "progress/StarCounter.h"

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "progress/Stars.h"

namespace icefloe {

void StarCounter::OnEnable() {
    score += StarTotal(levels);
    if (auto* text = GetComponent<engine::Text>()) text->SetText(std::to_string(score));
}

void StarCounter::OnDisable() {
    score = 0;
}

}  // namespace icefloe
