/*
 * A button sets the distance still to go, and Update uses it up frame by frame through
 * AdvanceStep. The element index may stand one outside the range during a step and is wrapped on
 * arrival.
 */
#include "progress/MenuSlider.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "progress/MenuSliderVertical.h"

namespace icefloe {

void MenuSlider::setMove(float m) {
    // A press during a running step is ignored.
    if (move != 0.0f) return;
    element += m < 0 ? -1 : 1;
    const int n = SelectedLevel(element, elements);
    if (counter) counter->SetText(std::to_string(n) + "/" + std::to_string(elements));
    move = m;
}

void MenuSlider::Update() {
    if (move == 0.0f) return;
    const bool forward = move > 0.0f;  // towards the next element
    engine::Vector3 p = transform().localPosition();
    if (AdvanceStep(move, p.x, moveAmount * engine::Time::deltaTime())) {
        // With 5 elements, a step forward from element 4 shows 1 at once and lands as element 0 at
        // x -2000; a step back from element 0 lands as element 4 at -10000.
        if (forward && element >= elements) {
            element = 0;
            p.x = -2000.0f;
        } else if (!forward && element < 0) {
            element = elements - 1;
            p.x = -2000.0f * static_cast<float>(elements);
        }
    }
    transform().SetLocalPosition(p);
}

}  // namespace icefloe
