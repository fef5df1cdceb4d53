/*
 * Runs a countdown that Start sets going once the opening wait has passed. Update then takes
 * scaled frame time off timer, and the text, colour and ticking follow the rounded timeRound. Two
 * flags steer it: timerRuns lets Update work, and stoppedForGood_, once set, keeps the opening
 * wait and ToggleTimer from setting timerRuns again.
 */
#include "level/Timer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SoundNames.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Time.h"

namespace icefloe {

using engine::Color;

void Timer::Start() {
    StartSequence(StartAfterFreeze());
}

engine::Sequence Timer::StartAfterFreeze() {
    timerRuns = false;
    co_await longTime;
    // StopForGood may have run during the wait, so the flag is read after it.
    timerRuns = !stoppedForGood_;
}

void Timer::Update() {
    if (!timerRuns) return;
    timer -= engine::Time::deltaTime() * timerSpeed;
    // Halves go to the even neighbour: 6.5 and 5.5 both give 6, while 4.5 gives 4.
    timeRound = engine::mathf::RoundToEven(timer);
    engine::Text* text = TimerTxt.get();
    // A huge time scale can take the countdown to infinity in one frame, which no whole number holds.
    const float shown = std::isfinite(timeRound) ? std::clamp(timeRound, -1e9f, 1e9f) : 0.0f;
    if (text) text->SetText(std::to_string(static_cast<long long>(shown)));
    if (timeRound > 6.0f) {
        if (text) text->color = Color::white();
        if (auto* a = TimerNoti.get()) a->SetBool("Bigger", false);
    }
    if (timeRound <= 5.0f) {
        if (text) text->color = Color::red();
        if (auto* a = TimerNoti.get()) a->SetBool("Bigger", true);
    }
    // The ticking starts as the display turns to 6 and stops as soon as it shows anything else.
    if (timeRound == 6.0f) {
        if (!tickTockStarted_) {
            AudioManager::PlaySound(sounds::TickTock);
            tickTockStarted_ = true;
        }
    } else if (tickTockStarted_) {
        AudioManager::StopSound(sounds::TickTock);
        tickTockStarted_ = false;
    }
    if (timer < 0.0f) {
        // At -0.7 the rounding gives -1, already written to the text above, so 0 replaces it.
        if (text) text->SetText("0");
        AudioManager::StopSound(sounds::TickTock);
        tickTockStarted_ = false;
        // timerRuns is untouched here, so the event repeats on later frames until something clears
        // it.
        EventManager::TriggerEvent(events::TimeOver);
    }
}

void Timer::ToggleTimer() {
    timerRuns = !timerRuns && !stoppedForGood_;
    if (auto* a = TimerNoti.get()) a->SetBool("Bigger", false);
}

void Timer::StopForGood() {
    stoppedForGood_ = true;
    timerRuns = false;
    if (tickTockStarted_) {
        AudioManager::StopSound(sounds::TickTock);
        tickTockStarted_ = false;
    }
    if (auto* a = TimerNoti.get()) a->SetBool("Bigger", false);
}

}  // namespace icefloe
