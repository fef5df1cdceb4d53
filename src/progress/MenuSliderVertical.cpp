/*
 * A press updates the index, the counter, the scene to load and the play button at once, while the
 * movement follows over the next frames in Update. The field move holds the signed distance left,
 * and zero means at rest. The index may lie one outside the range until the step ends, which is
 * why the level number is taken through SelectedLevel.
 */
#include "progress/MenuSliderVertical.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "progress/Stars.h"
#include "shell/LoadingService.h"

namespace icefloe {

// With 5 elements, index -1 gives level 5, index 5 gives level 1 and index 2 gives level 3.
int SelectedLevel(int element, int elements) {
    if (element < 0) return elements;
    if (element >= elements) return 1;
    return element + 1;
}

void MenuSliderVertical::OnEnable() {
    score += StarTotal(elements);
    if (LoadingService* loading = loadingService.get())
        loading->sceneIndex = SelectedLevel(element, elements);
}

// OnEnable adds to the score, so without this reset the stars would count twice on the next
// showing.
void MenuSliderVertical::OnDisable() {
    score = 0;
}

void MenuSliderVertical::setMove(float m) {
    if (move != 0.0f) return;  // one step at a time
    // The sign is the reverse of MenuSlider's: here a negative distance leads to the next element.
    element += m < 0 ? 1 : -1;
    const int n = SelectedLevel(element, elements);
    if (counter) counter->SetText(std::to_string(n) + "/" + std::to_string(elements));
    if (LoadingService* loading = loadingService.get()) loading->sceneIndex = n;
    if (n < 1 || static_cast<size_t>(n) > target.size()) return;  // no target for it: no step
    // Levels count from 1 and targets from 0: level 3 needs target[2], which is 4 stars by
    // default.
    if (play) play->SetInteractable(score >= target[static_cast<size_t>(n - 1)]);
    move = m;
}

bool AdvanceStep(float& move, float& coordinate, float d) {
    if (move > 0.0f) {
        move -= d;
        if (move > 0.0f) {
            coordinate -= d;
            return false;
        }
        // By now move holds the overshoot, which is given back: with 10 left and d 16, move is -6
        // and the coordinate changes by -16 + 6 = -10.
        coordinate = coordinate - d - move;
    } else {
        move += d;
        if (move < 0.0f) {
            coordinate += d;
            return false;
        }
        coordinate = coordinate + d - move;
    }
    // Exactly zero, because setMove and Update test for equality to tell whether a step is
    // running.
    move = 0.0f;
    return true;
}

void MenuSliderVertical::Update() {
    if (move == 0.0f) return;
    const bool back = move > 0.0f;  // towards the previous level
    engine::Vector3 p = transform().localPosition();
    if (AdvanceStep(move, p.y, moveAmount * engine::Time::deltaTime())) {
        // The jump to the other end waits for the step to finish: with 5 elements, index -1
        // becomes 4 at y 5000, and index 5 becomes 0 at y 1000.
        if (back && element < 0) {
            element = elements - 1;
            p.y = 1000.0f * static_cast<float>(elements);
        } else if (!back && element >= elements) {
            element = 0;
            p.y = 1000.0f;
        }
    }
    transform().SetLocalPosition(p);
}

}  // namespace icefloe
