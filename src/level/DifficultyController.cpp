/*
 * Turns scored points, elapsed time and caught girls into level events. Each IncreaseOnePoint
 * event runs AddScore and then CheckScore, while Update runs the timed checks on the level clock.
 * Meteors from either path go through AnnounceMeteor, which warns first and leaves the rock to the
 * Meteor sequence. The third GirlGot starts MinigameStart, and the MinigameEnd event starts the
 * way back. minig holds back new meteor warnings and girls in between, so it must be set before
 * the first switch begins and cleared only once the level is back.
 */
#include "level/DifficultyController.h"

#include <string>

#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Initiate.h"
#include "core/SoundNames.h"
#include "engine/Animation.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"
#include "level/Timer.h"
#include "walrus/WalrusController.h"

namespace icefloe {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

int SceneIndex() {
    return engine::Scenes::ActiveIndex();
}

// The walrus's controller, on the level walrus or below it.
WalrusController* WalrusOf(GameObject* player) {
    return player ? player->GetComponentInChildren<WalrusController>(true) : nullptr;
}

void SetAlpha(engine::Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

constexpr Color kNewBestColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr float kFaintHeart = 50.0f / 255.0f;
constexpr float kCheckInterval = 3.0f;
constexpr float kGirlTime = 5.0f;
// Degrees a frame, not a second.
constexpr float kTurnPerFrame = 0.05f;
constexpr float kSwitchWait = 1.0f;
constexpr float kFadeMultiplier = 5.0f;

}  // namespace

void DifficultyController::Start() {
    score = 0;
}

void DifficultyController::OnEnable() {
    // Listeners are equal when receiver and method are, so OnDisable can build fresh ones to
    // remove these. The list accepts duplicates, so a second subscription without a removal would
    // count each point twice.
    EventManager::StartListening(events::IncreaseOnePoint, {this, &DifficultyController::AddScore});
    EventManager::StartListening(events::GirlGot, {this, &DifficultyController::GirlGot});
    EventManager::StartListening(events::MinigameEnd, {this, &DifficultyController::MinigameEndStart});
}

void DifficultyController::OnDisable() {
    EventManager::StopListening(events::IncreaseOnePoint, {this, &DifficultyController::AddScore});
    EventManager::StopListening(events::GirlGot, {this, &DifficultyController::GirlGot});
    EventManager::StopListening(events::MinigameEnd, {this, &DifficultyController::MinigameEndStart});
}

void DifficultyController::AddScore() {
    ++score;
    CheckScore();
}

// A missing object or Animator is passed over, so a level without one of these pieces can leave
// its reference unset.
void DifficultyController::PlayState(GameObject* object, const char* state) {
    if (!object) return;
    if (auto* animator = object->GetComponent<engine::Animator>()) animator->Play(state);
}

void DifficultyController::CheckScore() {
    const int level = SceneIndex();
    if (level != 5) {
        // Equality is enough because AddScore raises the score by one and checks each time; it
        // also makes each step fire once on the way up.
        if (score == 5) {
            PlayState(block.get(), "railblockAnimation");
            if (level == 4) {
                PlayState(berg1.get(), "berg1Animation");
                PlayState(berg2.get(), "berg2Animation");
            }
            EventManager::TriggerEvent(events::Diff1);
            AudioManager::PlaySound(sounds::Crack);
        } else if (score == 10) {
            // Scene 4 has already moved the bergs at 5, so its second step starts the turning in
            // Update instead.
            if (level == 4) {
                rotating = true;
            } else {
                PlayState(berg1.get(), "berg1Animation");
                PlayState(berg2.get(), "berg2Animation");
            }
            EventManager::TriggerEvent(events::Diff2);
            AudioManager::PlaySound(sounds::Crack);
        }
    }
    // highscore is not raised here, so each further point redraws the text, while played keeps the
    // sound to the first. With a best of 12 that is at 13.
    if (score > highscore && !bestUnknown) {
        if (auto* text = highscoreTxt.get()) {
            text->color = kNewBestColor;
            text->SetText(": " + std::to_string(score));
        }
        if (auto* image = highscoreImage.get()) image->color = kNewBestColor;
        if (auto* o = enable.get()) o->SetActive(true);
        if (auto* o = enable2.get()) o->SetActive(true);
        if (auto* o = disable.get()) o->SetActive(false);
        if (auto* o = disable2.get()) o->SetActive(false);
        if (!played) {
            AudioManager::PlaySound(sounds::FlagIsland);
            played = true;
        }
    }
    // Gives 20, 25, 30 and so on, or every point in scene 5.
    if (((score >= 20 && score % 5 == 0) || level == 5) && !minig) AnnounceMeteor();
}

void DifficultyController::AnnounceMeteor() {
    EventManager::TriggerEvent(events::Meteor);
    AudioManager::PlaySound(sounds::Warning);
    StartSequence(Meteor());
}

void DifficultyController::Update() {
    const float now = engine::Time::timeSinceLevelLoad();
    // lastCheck stays 0 until there is a point, so a first point scored after 3 s is followed by a
    // check at the next Update.
    if (now - lastCheck >= kCheckInterval && score >= 1) {
        lastCheck = now;
        // The order of the tests decides when a random number is used up: none while a girl is
        // out, but one during the minigame, though nothing follows.
        if (!girl && engine::Random::Range(0, 6) == 5 && !minig) {
            if (SceneIndex() == 5) {
                AnnounceMeteor();
                // The next check comes on the very next frame.
                lastCheck -= kCheckInterval;
            } else if (score >= 3) {
                EventManager::TriggerEvent(events::SpawnRandomGirl);
                AudioManager::PlaySound(sounds::Whistle);
                girl = true;
                lastGirl = now;
            }
        }
    }
    if (girl && now - lastGirl >= kGirlTime) {
        EventManager::TriggerEvent(events::RemoveGirl);
        lastGirl = now;
    }
    if (rotating)
        if (GameObject* o = rotate.get()) o->transform().Rotate({0, kTurnPerFrame, 0}, engine::Space::Self);
}

engine::Sequence DifficultyController::Meteor() {
    co_await Timer::meteorTime;
    // Looked up after the wait, since the walrus may be gone by then.
    GameObject* walrus = player.get();
    if (!walrus || !rock) co_return;
    const bool far = SceneIndex() == 5;
    const Vector3 p = walrus->transform().position();
    const int spread = far ? 75 : 50;
    const int xOffset = engine::Random::Range(-spread, spread);
    const int zOffset = engine::Random::Range(-spread, spread);
    const float height = far ? 150.0f : 100.0f;
    GameObject* r = engine::Instantiate(
        *rock, {p.x + static_cast<float>(xOffset), p.y + height, p.z + static_cast<float>(zOffset)},
        engine::Quaternion::identity());
    const auto* body = walrus->GetComponent<engine::Rigidbody>();
    const Vector3 velocity = body ? body->velocity() : Vector3::zero();
    const float lead = far ? engine::Random::Range(0.75f, 1.0f) : engine::Random::Range(0.25f, 0.75f);
    // Aims where the walrus will be in lead seconds if its velocity holds: at 10 units a second
    // and a lead of 0.5, 5 units ahead.
    const Vector3 aim = walrus->transform().position() + velocity * lead;
    // Not normalised, so the push grows with distance: outside scene 5, a rock 100 units straight
    // above a still walrus gets a downward impulse of 1500.
    const Vector3 d = (aim - r->transform().position()) * (far ? 18.0f : 15.0f);
    if (auto* rockBody = r->GetComponent<engine::Rigidbody>())
        rockBody->AddForce(d, engine::ForceMode::Impulse);
    EventManager::TriggerEvent(events::Shake);
}

void DifficultyController::GirlGot() {
    ++girls;
    if (girls >= 3) {
        // Reset before UpdateHearts runs, so the third catch hides all the hearts instead of
        // lighting the last.
        girls = 0;
        GameObject* walrus = player.get();
        if (walrus)
            if (auto* body = walrus->GetComponent<engine::Rigidbody>())
                body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        if (WalrusController* controller = WalrusOf(walrus)) controller->started = false;
        // This toggles, so it stops the countdown only if it is running now.
        if (Timer* t = timer.get()) t->ToggleTimer();
        minig = true;
        StartSequence(MinigameStart());
    }
    UpdateHearts();
    girl = false;
}

void DifficultyController::UpdateHearts() {
    switch (girls) {
        case 0:
            SetAlpha(heart1.get(), 0.0f);
            SetAlpha(heart2.get(), 0.0f);
            SetAlpha(heart3.get(), 0.0f);
            break;
        case 1:
            SetAlpha(heart1.get(), 1.0f);
            SetAlpha(heart2.get(), kFaintHeart);
            SetAlpha(heart3.get(), kFaintHeart);
            if (auto* h = heart1.get()) PlayState(&h->gameObject(), "Heart");
            break;
        case 2:
            SetAlpha(heart1.get(), 1.0f);
            SetAlpha(heart2.get(), 1.0f);
            SetAlpha(heart3.get(), kFaintHeart);
            if (auto* h = heart2.get()) PlayState(&h->gameObject(), "Heart");
            break;
        default:
            break;
    }
}

engine::Sequence DifficultyController::MinigameStart() {
    if (auto* c = canvas.get()) c->SetWorldCamera(mini.get());
    Initiate::JustFade(kSwitchWait, Initiate::FadeColor, kFadeMultiplier);
    if (AudioManager* audio = AudioManager::instance.get()) audio->BonusStart();
    co_await engine::WaitForSeconds{kSwitchWait};
    if (auto* o = playermini.get()) o->SetActive(true);
    if (auto* o = countDown.get()) o->SetActive(true);
    if (auto* c = main.get()) c->gameObject().SetActive(false);
    if (auto* c = mini.get()) c->gameObject().SetActive(true);
    // Sent last, so that listeners find the minigame's player and camera already active.
    EventManager::TriggerEvent(events::Minigame);
}

void DifficultyController::MinigameEndStart() {
    StartSequence(MinigameEnd());
}

engine::Sequence DifficultyController::MinigameEnd() {
    if (auto* c = canvas.get()) c->SetWorldCamera(main.get());
    Initiate::JustFade(kSwitchWait, Initiate::FadeColor, kFadeMultiplier);
    co_await engine::WaitForSeconds{kSwitchWait};
    if (AudioManager* audio = AudioManager::instance.get()) audio->GameStart();
    if (WalrusController* controller = WalrusOf(player.get())) controller->StartAgain();
    if (auto* c = main.get()) c->gameObject().SetActive(true);
    if (auto* c = mini.get()) c->gameObject().SetActive(false);
    // The overlay hides itself when it is done, so activating it here runs its OnEnable again.
    if (auto* o = countDown.get()) o->SetActive(true);
    if (auto* o = playermini.get()) o->SetActive(false);
    minig = false;
    // Started on the timer and not on this component, so the sequence belongs to the Timer.
    if (Timer* t = timer.get()) t->StartSequence(t->StartAfterFreeze());
}

}  // namespace icefloe
