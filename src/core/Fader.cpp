/*
 * Raises a cover's alpha to 1, then loads a scene or waits out a hold time, and lowers it to 0
 * again. InitiateFader starts the FadeIt sequence, which does this frame by frame; a finished
 * scene load turns it round through OnLevelFinishedLoading. The progress is kept in members, so a
 * sequence started after the load goes on from the alpha already reached.
 */
#include "core/Fader.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace icefloe {

using engine::Time;

void Fader::OnEnable() {
    loadedCallback_ =
        engine::Scenes::Manager().AddSceneLoaded([this](engine::Scene&) { OnLevelFinishedLoading(); });
}

void Fader::OnDisable() {
    // The callback captures this component, so it must not stay registered beyond it.
    engine::Scenes::Manager().RemoveSceneLoaded(loadedCallback_);
    loadedCallback_ = 0;
}

void Fader::InitiateFader() {
    engine::DontDestroyOnLoad(gameObject());
    myCanvas = GetComponent<engine::CanvasGroup>();
    bg = GetComponent<engine::Image>();
    if (auto* image = bg.get()) image->color = fadeColor;
    if (auto* group = myCanvas.get()) group->alpha = 0.0f;
    // The hold counts from here and includes the rise: with fadeTime 2 and fadeDamp 2 the cover is
    // full after about 0.5 seconds and stays for about 1.5 more.
    if (fadeScene == -1) startTime = Time::timeSinceLevelLoad();
    StartSequence(FadeIt());
}

// Moves alpha by fadeDamp per second; the clamp gives exactly 1 or 0, which FadeIt's equality
// tests rely on.
float Fader::newAlpha(float delta, int to, float currAlpha) const {
    switch (to) {
        case 1: {
            const float a = currAlpha + delta * fadeDamp;
            return a >= 1.0f ? 1.0f : a;
        }
        case 0: {
            const float a = currAlpha - delta * fadeDamp;
            return a <= 0.0f ? 0.0f : a;
        }
        default:
            return currAlpha;
    }
}

engine::Sequence Fader::FadeIt() {
    while (!start) co_await engine::NextFrame{};
    lastTime = Time::time();
    bool hasFadedIn = false;
    while (!hasFadedIn) {
        const float elapsed = Time::time() - lastTime;
        if (!isFadeIn) {
            alpha = newAlpha(elapsed, 1, alpha);
            if (alpha == 1.0f && !startedLoading) {
                if (fadeScene != -1) {
                    // Alpha stays at 1 until the load is reported, so without this flag later
                    // frames would request it again.
                    startedLoading = true;
                    engine::Scenes::Load(fadeScene);
                } else if (Time::timeSinceLevelLoad() - startTime >= fadeTime) {
                    isFadeIn = true;
                }
            }
        } else {
            alpha = newAlpha(elapsed, 0, alpha);
            if (alpha == 0.0f) hasFadedIn = true;
        }
        lastTime = Time::time();
        if (auto* group = myCanvas.get()) group->alpha = alpha;
        co_await engine::NextFrame{};
    }
    if (onUncovered) onUncovered();
    engine::Destroy(&gameObject());
}

void Fader::OnLevelFinishedLoading() {
    StartSequence(FadeIt());
    isFadeIn = true;
}

}  // namespace icefloe
