/*
 * Keeps a panel off the points where targets appear on screen, by moving it or, failing that, by
 * fading it. Awake records the panel's home, OnEnable picks a starting place, and LateUpdate
 * checks again each frame. Both go through Covers and MoveBy, which share shift_, the panel's
 * present offset from home.
 */
#include "hud/ClearView.h"

#include <algorithm>

#include "engine/Rendering.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace icefloe {

using engine::Vector2;
using engine::Vector3;

void ClearView::Awake() {
    group_ = GetComponent<engine::CanvasGroup>();
    if (!group_) group_ = &gameObject().AddComponent<engine::CanvasGroup>();
    home_ = transform().localPosition();
}

const std::vector<Vector2>& ClearView::Places() const {
    return engine::CanvasIsCompact() ? compactShifts : shifts;
}

void ClearView::OnEnable() {
    // Each showing starts at the panel's own place, or at the first other one that is clear.
    MoveBy({});
    if (Covers({}))
        for (const Vector2 shift : Places())
            if (!Covers(shift)) {
                MoveBy(shift);
                break;
            }
}

bool ClearView::Covers(Vector2 shift) const {
    const engine::Camera* camera = engine::Camera::main();
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!camera || !rect || !targets) return false;
    const float scale = engine::CanvasScale();
    const float pad = margin * scale;
    // ScreenRect is the panel where it stands now, so only the difference from shift_ is added to
    // test another place. With scale 2, margin 90 and a move from 0 to 100, x changes by 200 - 180
    // = 20 and the width grows by 360.
    engine::Rect r = rect->ScreenRect();
    r.x += (shift.x - shift_.x) * scale - pad;
    r.y += (shift.y - shift_.y) * scale - pad;
    r.width += 2 * pad;
    r.height += 2 * pad;
    for (size_t i = 0; i < targets->size(); ++i) {
        const engine::GameObject* target = (*targets)[i].get();
        // The first target counts even while inactive, later ones only while active.
        if (!target || (i > 0 && !target->activeInHierarchy())) continue;
        const Vector3 seen = camera->WorldToScreenPoint(target->transform().position());
        // A point behind the camera can still project into the rectangle, so its depth must be
        // positive.
        if (seen.z > 0 && r.Contains({seen.x, seen.y})) return true;
    }
    return false;
}

void ClearView::MoveBy(Vector2 shift) {
    shift_ = shift;
    transform().SetLocalPosition(home_ + Vector3{shift.x, shift.y, 0});
}

void ClearView::LateUpdate() {
    // A panel that is clear stays put, even when its home is clear again.
    bool covering = Covers(shift_);
    if (covering) {
        // Somewhere else to stand that is clear: go there at once (a popup is read where it is).
        if (shift_ != Vector2{} && !Covers({})) {
            MoveBy({});
            covering = false;
        } else {
            for (const Vector2 shift : Places())
                if (shift != shift_ && !Covers(shift)) {
                    MoveBy(shift);
                    covering = false;
                    break;
                }
        }
    }
    engine::CanvasGroup* group = group_.get();
    if (!group) return;
    const float wanted = covering ? fadedAlpha : 1.0f;
    // The change of alpha for this frame: 0.03 s with a fadeTime of 0.15 gives 0.2, so 1.0 to 0.2
    // takes four frames. A fadeTime of 0 jumps at once.
    const float step = fadeTime > 0 ? engine::Time::unscaledDeltaTime() / fadeTime : 1.0f;
    group->alpha =
        wanted > group->alpha ? std::min(wanted, group->alpha + step) : std::max(wanted, group->alpha - step);
}

}  // namespace icefloe
