/*
 * Averages the frame rate in Update while a sequence judges that average after each interval and
 * changes the quality level and the ActiveSea setting together. Both share the running mean and
 * its count, which the sequence clears after a judgement so that the next interval is measured
 * afresh.
 */
#include "shell/QualityAdaption.h"

#include "core/SettingsKeys.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace icefloe {

void QualityAdaption::Awake() {
    engine::Application::SetTargetFrameRate(60);
}

void QualityAdaption::Start() {
    settings::ActiveSea.Set(0);
    StartSequence(AdaptQuality());
}

void QualityAdaption::Update() {
    // A frame without game time (paused) gives an infinite rate, as the measurement defines it.
    UpdateCumulativeAverageFPS(1.0f / engine::Time::deltaTime());
}

void QualityAdaption::UpdateCumulativeAverageFPS(float newFPS) {
    ++numberOfDataPoints;
    // Updates the mean without keeping samples: a mean of 30 after one frame and a second frame at
    // 60 give 30 + 30 / 2 = 45.
    currentAverageFps += (newFPS - currentAverageFps) / static_cast<float>(numberOfDataPoints);
}

engine::Sequence QualityAdaption::AdaptQuality() {
    for (;;) {
        co_await engine::WaitForSeconds{TimeIntervalToAdaptQualitySettings};
        if (currentAverageFps < LowerFPSThreshold) {
            engine::QualitySettings::DecreaseLevel(true);
            settings::ActiveSea.Set(0);
            --stability;
            // A change of direction counts as a flip, and so does a first step down, because the
            // flag starts false. The limit is tested only after a step down, so down, up, down
            // ends the adaption.
            if (!lastMovementWasDown) ++flickering;
            lastMovementWasDown = true;
            if (flickering > 1) {
                engine::Destroy(this);
                co_return;
            }
        } else if (currentAverageFps > UpperFPSThreshold) {
            engine::QualitySettings::IncreaseLevel(true);
            settings::ActiveSea.Set(1);
            --stability;
            if (lastMovementWasDown) ++flickering;
            lastMovementWasDown = false;
        } else {
            ++stability;  // also when the mean is not a number
        }
        // Each step costs a point, so without steps the fourth settled interval ends the adaption,
        // and after one step it takes five.
        if (stability > 3) {
            engine::Destroy(this);
            co_return;
        }
        numberOfDataPoints = 0;
        currentAverageFps = 0.0f;
    }
}

}  // namespace icefloe
