/*
 * Each time it is enabled, it reads the level's stored count afresh and shows that many stars with
 * their slots tinted, all at once and without a sequence. Nothing is hidden here, so the stars
 * must start out inactive in the scene.
 */
#include "progress/StarControlMenu.h"

#include "engine/GameObject.h"
#include "progress/Stars.h"

namespace icefloe {

void StarControlMenu::OnEnable() {
    score = StarsOf(level);
    Calculate();
}

void StarControlMenu::Calculate() {
    if (score <= 0) return;
    const engine::Ref<engine::Image>* stars[] = {&star1, &star2, &star3};
    for (int i = 0; i < 3 && i < score; ++i) {
        engine::Image* star = stars[i]->get();
        // A missing picture does not keep the later stars from showing.
        if (!star) continue;
        star->gameObject().SetActive(true);
        if (engine::Transform* parent = star->transform().parent())
            if (auto* slot = parent->gameObject().GetComponent<engine::Image>()) slot->color = StarTint;
    }
}

}  // namespace icefloe
