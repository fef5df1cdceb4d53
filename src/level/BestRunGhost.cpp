/*
 * Moves a translucent figure along a recorded path and compares scores with it. Start gathers the
 * renderers; LateUpdate then samples the path at the level clock, poses the ghost, works out the
 * opacity for Show and writes the marker. Without a path nothing is posed or written.
 */
#include "level/BestRunGhost.h"

#include <algorithm>

#include "engine/Rendering.h"
#include "engine/Time.h"
#include "level/ScoreService.h"

namespace icefloe {

void BestRunGhost::Start() {
    for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        r->castShadows = false;
        r->receiveShadows = false;
        parts_.emplace_back(r);
    }
    // Gives the ghost its pose and opacity right away, not only at the next LateUpdate.
    LateUpdate();
}

int BestRunGhost::ScoreAt(float time) const {
    if (!path || path->empty() || time >= path->back().time) return finalScore;
    return engine::PathAt(*path, time).score;
}

std::string BestRunGhost::MarkerText(int difference) {
    std::string text = std::to_string(difference);
    if (difference >= 0) text.insert(text.begin(), '+');
    return text;
}

void BestRunGhost::LateUpdate() {
    if (!path || path->empty()) return;
    const float now = engine::Time::timeSinceLevelLoad();
    const engine::ReplayPathPoint p = engine::PathAt(*path, now);
    transform().SetPosition(p.position);
    transform().SetRotation(engine::Quaternion::Euler(p.eulerAngles));
    if (engine::GameObject* t = tail.get()) {
        const engine::Vector3 s = t->transform().localScale();
        if (s.z != p.stretch) t->transform().SetLocalScale({s.x, s.y, p.stretch});
    }

    // Before the path ends the quotient is negative and the clamp holds 1; 0.75 s after the end
    // the factor is 0.5, so 0.45 becomes 0.225.
    float alpha = opacity * std::clamp(1.0f - (now - path->back().time) / FadeTime, 0.0f, 1.0f);
    if (const engine::GameObject* walrus = player.get()) {
        const float apart = (walrus->transform().position() - p.position).magnitude();
        // Full at 2.4 units apart, half at 1.8, gone at 1.2 or less.
        alpha *= std::clamp((apart - NearPlayer * 0.5f) / (NearPlayer * 0.5f), 0.0f, 1.0f);
    }
    Show(alpha);

    if (engine::Text* text = marker.get()) {
        const int difference = (scoreService ? scoreService->score : 0) - ScoreAt(now);
        text->SetText(MarkerText(difference));
        text->color = difference > 0 ? Ahead : difference < 0 ? Behind : Even;
    }
}

void BestRunGhost::Show(float alpha) {
    // shown_ starts at -1, which a positive opacity can't give, so the first call gets through to
    // the renderers.
    if (alpha == shown_) return;
    shown_ = alpha;
    for (const auto& part : parts_) {
        engine::MeshRenderer* r = part.get();
        if (!r) continue;
        r->color.a = alpha;
        r->SetEnabled(alpha > 0.01f);
    }
}

}  // namespace icefloe
