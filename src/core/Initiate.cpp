/*
 * Builds the overlay object for a fade and hands it to its Fader. Fade and JustFade both go
 * through Begin, where a negative scene index selects the plain fade. The shared flag areWeFading
 * is set there and cleared when the Fader calls DoneFading.
 */
#include "core/Initiate.h"

#include "core/Fader.h"
#include "engine/GameObject.h"
#include "engine/ResetOnShutdown.h"
#include "engine/UI.h"

namespace icefloe {

bool Initiate::areWeFading = false;

namespace {
engine::ResetOnShutdown resetFading{[] { Initiate::areWeFading = false; }};
}

void Initiate::Fade(int sceneIndex, engine::Color col, float multiplier) {
    Begin(sceneIndex, 0.0f, col, multiplier);
}

void Initiate::JustFade(float time, engine::Color col, float multiplier) {
    Begin(-1, time, col, multiplier);
}

void Initiate::Begin(int sceneIndex, float time, engine::Color col, float multiplier) {
    // A request made during a fade is dropped, not queued.
    if (areWeFading) return;
    engine::GameObject& overlay = engine::GameObject::Create("Fader");
    overlay.AddComponent<engine::RectTransform>().Stretch();
    auto& canvas = overlay.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = 32767;  // above every other screen element
    auto& fader = overlay.AddComponent<Fader>();
    overlay.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    overlay.AddComponent<engine::Image>().raycastTarget = false;

    fader.fadeDamp = multiplier;
    if (sceneIndex < 0) {
        fader.fadeTime = time;
        fader.fadeScene = -1;
    } else {
        fader.fadeScene = sceneIndex;
    }
    fader.fadeColor = col;
    fader.onUncovered = DoneFading;
    fader.start = true;
    areWeFading = true;
    // Comes last: it looks up the CanvasGroup and Image added above and reads fadeColor and
    // fadeScene at once.
    fader.InitiateFader();
}

void Initiate::DoneFading() {
    areWeFading = false;
}

}  // namespace icefloe
