/*
 * Loads the scene in sceneIndex without blocking: LoadLevel picks the music, activates this object
 * and starts a sequence that polls the load once a frame and updates whichever of the text and the
 * slider are set.
 */
#include "shell/LoadingService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/AudioManager.h"
#include "engine/Scene.h"

namespace icefloe {

std::string LoadingPercent(float progress) {
    const double rounded = std::nearbyint(static_cast<double>(progress) * 100.0) / 100.0;
    char text[32];
    // Fifteen significant digits hide the binary error of the product: 0.57 * 100 is slightly
    // below 57 but prints as "57%".
    std::snprintf(text, sizeof text, "%.15g%%", rounded * 100.0);
    return text;
}

void LoadingService::LoadLevel() {
    if (AudioManager* registry = AudioManager::instance.get()) {
        if (sceneIndex != 0)
            registry->GameStart();
        else
            registry->MenuStart();
    }
    gameObject().SetActive(true);
    StartSequence(LoadAsync(sceneIndex));
}

engine::Sequence LoadingService::LoadAsync(int index) {
    if (InstructionPanel) InstructionPanel->SetActive(false);
    const auto operation = engine::Scenes::LoadAsync(index);
    while (!operation->isDone()) {
        // The load stands at 0.9 once only the activation is left: the bar is full then.
        const float progress = std::clamp(operation->progress() / 0.9f, 0.0f, 1.0f);
        // A raw progress of 0.45 becomes 0.45 / 0.9 = 0.5 and shows as "50%".
        if (LoadingTxt) LoadingTxt->SetText(LoadingPercent(progress));
        if (LoadingSlider) LoadingSlider->SetValue(progress);
        co_await engine::NextFrame{};
    }
}

}  // namespace icefloe
