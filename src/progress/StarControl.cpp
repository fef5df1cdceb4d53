/*
 * Rates the level when the end screen is enabled: the score is read back from a text in the scene,
 * turned into a star count, and stored at once if it beats the level's best. A sequence chosen by
 * that count then plays the stars in over the next seconds, and the storing does not wait for it.
 * Update uses storedKey_, set when a count was raised, to show the unsaved line while that key
 * waits on a failing save.
 */
#include "progress/StarControl.h"

#include "core/AudioManager.h"
#include "core/Names.h"
#include "core/SettingsKeys.h"
#include "core/SoundNames.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "progress/Stars.h"

namespace icefloe {

void StarControl::OnEnable() {
    engine::GameObject* scoreObject = engine::GameObject::Find(names::ScoreTxt);
    auto* text = scoreObject ? scoreObject->GetComponent<engine::Text>() : nullptr;
    const auto parsed = text ? ParseScore(text->text()) : std::nullopt;
    if (!parsed) return;  // no score to rate: no star, nothing stored
    score = *parsed;
    Calculate();
}

void StarControl::Show(const engine::Ref<engine::Image>& star) {
    if (star) star->gameObject().SetActive(true);
}

// The slot is the image on the star picture's parent.
void StarControl::Tint(const engine::Ref<engine::Image>& star) {
    if (!star) return;
    if (engine::Transform* parent = star->transform().parent())
        if (auto* slot = parent->gameObject().GetComponent<engine::Image>()) slot->color = StarTint;
}

// Scores 5 to 14 earn one star, 15 to 29 two, and 30 or more three; below 5 nothing is shown or
// stored.
void StarControl::Calculate() {
    if (score < 5) return;
    Show(star1);
    int count = 3;
    if (score <= 14) {
        count = 1;
        StartSequence(Star0());
    } else if (score <= 29) {
        count = 2;
        StartSequence(Star1());
    } else {
        StartSequence(Star2());
    }
    const int level = engine::Scenes::ActiveIndex();
    // The stars of a replay are those its run won when it was played.
    if (StarsOf(level) < count && !engine::Engine::Current().sceneIsReplay()) {
        // Remembered for Update, which leaves the unsaved line alone while this key is empty.
        storedKey_ = settings::LevelStars::Name(level);
        engine::Settings::SetInt(storedKey_, count);
    }
}

void StarControl::Update() {
    if (storedKey_.empty() || !unsaved) return;
    const engine::SettingsStore& store = engine::Settings::store();
    // "Perfect!" has the line's place for its moment.
    const bool celebrating = perfect && perfect->gameObject().activeSelf();
    const bool waiting = store.saveFailing() && store.Unsaved(storedKey_) && !celebrating;
    engine::GameObject& line = unsaved->gameObject();
    if (line.activeSelf() != waiting) line.SetActive(waiting);
}

engine::Sequence StarControl::Star0() {
    co_await engine::WaitForSeconds{1};
    Tint(star1);
}

engine::Sequence StarControl::Star1() {
    co_await engine::WaitForSeconds{1};
    Tint(star1);
    Show(star2);
    co_await engine::WaitForSeconds{1};
    Tint(star2);
}

// Calculate has already shown star1. Slots are tinted at 1, 2 and 3 s, the next star appearing
// with each of the first two tints; "Perfect!" stays from 3 to 5.5 s.
engine::Sequence StarControl::Star2() {
    co_await engine::WaitForSeconds{1};
    Tint(star1);
    Show(star2);
    co_await engine::WaitForSeconds{1};
    Tint(star2);
    Show(star3);
    co_await engine::WaitForSeconds{1};
    Tint(star3);
    if (perfect) perfect->gameObject().SetActive(true);
    AudioManager::PlaySound(sounds::Fanfare);
    co_await engine::WaitForSeconds{2.5f};
    if (perfect) perfect->gameObject().SetActive(false);
}

}  // namespace icefloe
