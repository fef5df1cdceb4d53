/*
 * Reaching the island plays its sound, leaves a one-second poof where it stands, then shows the
 * flag, blown by cloth accelerations and playing its animation. Without a Flag, the sound and any
 * poof still come first.
 */
#include "walrus/FlagIslandController.h"

#include "core/AudioManager.h"
#include "core/SoundNames.h"
#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/physics/Cloth.h"

namespace icefloe {

void FlagIslandController::SpawnPoof() {
    engine::GameObject* poof =
        PoofItem ? engine::Instantiate(*PoofItem, transform().position(), engine::Quaternion::identity())
                 : nullptr;
    AudioManager::PlaySound(sounds::FlagIsland);
    engine::Destroy(poof, 1.0f);
    if (!Flag) return;
    Flag->gameObject().SetActive(true);
    Flag->externalAcceleration = {20.0f, 0.0f, -10.0f};
    Flag->randomAcceleration = {10.0f, 10.0f, 20.0f};
    if (auto* animator = Flag->GetComponent<engine::Animator>()) animator->Play("flagAnimation");
}

}  // namespace icefloe
