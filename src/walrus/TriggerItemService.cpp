/*
 * Decides by the tag of whatever the walrus touches what happens to it, and takes the first branch
 * that matches. Pickups make their poof, are switched off, and then announce score, time and
 * spawning through events; the fat, speed and long items also change the walrus's body or speed.
 * Start must run before the first pickup, because it records the body, tail length and slide speed
 * that the later changes build on.
 */
#include "walrus/TriggerItemService.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Names.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "walrus/FlagIslandController.h"
#include "walrus/ItemController.h"
#include "walrus/MultiCamera.h"
#include "walrus/WalrusController.h"
#include "walrus/WalrusMiniController.h"

namespace icefloe {

using engine::GameObject;
using engine::Vector3;

namespace {
// Which entry of the camera's targets is the girl walrus's spawn point.
constexpr size_t GirlTargetIndex = 2;

// An item without an ItemController just vanishes without a poof; the pickup still counts.
void PoofItemOf(GameObject& item) {
    if (auto* controller = item.GetComponent<ItemController>()) controller->SpawnPoof();
}
}  // namespace

void TriggerItemService::Start() {
    rb = GetComponent<engine::Rigidbody>();
    // The value kept is the tail's z scale, the axis the long item stretches.
    if (Tail) originalTailYScale = Tail->transform().localScale().z;
    // The full controller is looked for first, and the mini one only when there is none; its speed
    // becomes the base of the cap in SpeedUpWalrus.
    if (auto* walrus = GetComponentInChildren<WalrusController>(true))
        startSlideSpeed_ = walrus->slideSpeed;
    else if (auto* mini = GetComponentInChildren<WalrusMiniController>(true))
        startSlideSpeed_ = mini->slideSpeed;
}

void TriggerItemService::SpeedUpWalrus() {
    const float limit = startSlideSpeed_ * MaxSlideSpeedUp;
    // With a limit of 20, a speed of 10 goes to 15, then to 20 instead of 22.5, and stays there. A
    // speed already above the limit, say 25, is kept rather than pulled down.
    auto faster = [limit](float& slideSpeed) {
        slideSpeed = std::min(slideSpeed * 1.5f, std::max(limit, slideSpeed));
    };
    if (auto* walrus = GetComponentInChildren<WalrusController>(true)) faster(walrus->slideSpeed);
    if (auto* mini = GetComponentInChildren<WalrusMiniController>(true)) faster(mini->slideSpeed);
}

// The result is held at MinAngularDrag or above, however many items are taken.
void TriggerItemService::LowerAngularDrag(float by) {
    if (rb) rb->SetAngularDrag(std::max(MinAngularDrag, rb->angularDrag() - by));
}

void TriggerItemService::OnTriggerEnter(engine::Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag(tags::FatItem)) {
        PoofItemOf(o);
        o.SetActive(false);
        EventManager::TriggerEvent(events::IncreaseOnePoint);
        EventManager::TriggerEvent(events::SpawnRandomItem);
        EventManager::TriggerEvent(events::TimeAdded);
        EventManager::TriggerEvent(events::TimeHurry);
        EventManager::TriggerEvent(events::PopupFatItem);
        StartSequence(FattenWalrusSmoothly(0.1f));
        if (rb) rb->SetMass(rb->mass() + 0.1f);
        LowerAngularDrag(0.075f);
    } else if (o.CompareTag(tags::SpeedItem)) {
        PoofItemOf(o);
        o.SetActive(false);
        EventManager::TriggerEvent(events::PopupSpeedItem);
        EventManager::TriggerEvent(events::IncreaseOnePoint);
        EventManager::TriggerEvent(events::SpawnRandomItem);
        EventManager::TriggerEvent(events::TimeAdded);
        EventManager::TriggerEvent(events::TimeHurry);
        SlideSpeed *= 1.5f;
        SpeedUpWalrus();
    } else if (o.CompareTag(tags::LongItem)) {
        PoofItemOf(o);
        o.SetActive(false);
        EventManager::TriggerEvent(events::PopupLongItem);
        EventManager::TriggerEvent(events::IncreaseOnePoint);
        EventManager::TriggerEvent(events::SpawnRandomItem);
        EventManager::TriggerEvent(events::TimeAdded);
        EventManager::TriggerEvent(events::TimeHurry);
        // The factor grows by addition and is applied to the starting length, so two long items
        // add 0.36 of that length; multiplying the current scale would compound instead.
        growthCoefficient += 0.18f;
        if (Tail) {
            const Vector3 s = Tail->transform().localScale();
            Tail->transform().SetLocalScale({s.x, s.y, originalTailYScale * growthCoefficient});
        }
        if (rb) rb->SetMass(rb->mass() + 0.05f);
        LowerAngularDrag(0.025f);
    } else if (o.CompareTag(tags::MiniGirlWalrus)) {
        // Sent by message name, so this code needs no knowledge of the receiving component's type.
        o.SendMessage(messages::SpawnPoof);  // the mini girl's own poof (level/MiniGirlController)
        o.SetActive(false);
        EventManager::TriggerEvent(events::IncreaseOnePoint);
    } else if (o.CompareTag(tags::GirlWalrus)) {
        o.SendMessage(messages::SpawnPoof);  // the girl's own poof (level/GirlController)
        o.SetActive(false);
        EventManager::TriggerEvent(events::TimeAdded);
        EventManager::TriggerEvent(events::GirlGot);
        // The size is checked before erasing, because erasing past the end is undefined; entries 0
        // and 1 keep their places.
        if (GameObject* camera = GameObject::FindWithTag(tags::MainCamera))
            if (auto* multi = camera->GetComponent<MultiCamera>();
                multi && multi->targets.size() > GirlTargetIndex)
                multi->targets.erase(multi->targets.begin() + GirlTargetIndex);
    } else if (o.CompareTag(tags::Sea)) {
        // Touching the sea only asks for the splash; the walrus stays active until it meets the
        // sea floor.
        EventManager::TriggerEvent(events::SplashWater);
    } else if (o.CompareTag(tags::Seafloor)) {
        // The walrus is already inactive when Death is sent.
        DisableWalrus();
        EventManager::TriggerEvent(events::Death);
    } else if (o.CompareTag(tags::FlagIsland)) {
        // The island's poof is placed and its flag shown while the island is still active; only
        // then is it switched off.
        if (auto* island = o.GetComponent<FlagIslandController>()) island->SpawnPoof();
        o.SetActive(false);
        EventManager::TriggerEvent(events::TimeAddedMore);
    }
}

void TriggerItemService::DisableWalrus() {
    gameObject().SetActive(false);
}

// The target is fixed once, from the scale at the start: from (1, 1, 1), a fatIndex of 0.1 gives
// (1.1, 1.1, 1.025). The first pass sets it in full, with no easing, and the loop only holds it.
engine::Sequence TriggerItemService::FattenWalrusSmoothly(float fatIndex) {
    const Vector3 s = transform().localScale();
    const Vector3 target{s.x + fatIndex, s.y + fatIndex, s.z + 0.25f * fatIndex};
    float clock = 0.0f;
    do {
        // Re-applied every frame for 6 s, so that nothing else resizes the walrus meanwhile.
        if (transform().localScale() != target) transform().SetLocalScale(target);
        co_await engine::NextFrame{};
        // Counts the share of the 6 s that has passed in game time, so a pause lengthens the hold.
        clock += engine::Time::deltaTime() / 6.0f;
    } while (clock < 1.0f);
}

}  // namespace icefloe
