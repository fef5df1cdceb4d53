/*
 * Runs the start countdown overlay: enabling it plays the animation and starts a sequence that
 * hides the pause button, waits, then hides the overlay and brings the button back.
 */
#include "level/DelayStart.h"

#include "core/AudioManager.h"
#include "core/SoundNames.h"
#include "engine/Animation.h"
#include "level/Timer.h"

namespace icefloe {

void DelayStart::OnEnable() {
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play("CountDown");
    StartSequence(StartInstruction());
}

// Maps message names to the sound methods; false tells the caller the name was not handled here.
bool DelayStart::OnMessage(std::string_view method) {
    if (method == "playBoop") {
        playBoop();
        return true;
    }
    if (method == "playBoop2") {
        playBoop2();
        return true;
    }
    return false;
}

engine::Sequence DelayStart::StartInstruction() {
    if (auto* button = PauseButton.get()) button->SetActive(false);
    co_await Timer::longTime;
    // Hiding the overlay ends this sequence once it has run to its end below.
    gameObject().SetActive(false);
    // Keep this free of any co_await after the hiding above, or the button could stay hidden.
    if (auto* button = PauseButton.get()) button->SetActive(true);
}

void DelayStart::playBoop() {
    AudioManager::PlaySound(sounds::Boop);
}

void DelayStart::playBoop2() {
    AudioManager::PlaySound(sounds::Boop2);
}

}  // namespace icefloe
