/*
 * A SpawnPoof message creates the poof as a child of this object, plays the sound and removes the
 * poof after one second; without a prefab the sound still plays.
 */
#include "progress/StarAnimator.h"

#include "core/AudioManager.h"
#include "core/Names.h"
#include "core/SoundNames.h"
#include "engine/GameObject.h"

namespace icefloe {

void StarAnimator::SpawnPoof() {
    engine::GameObject* poof = PoofItem ? engine::Instantiate(*PoofItem, &gameObject()) : nullptr;
    AudioManager::PlaySound(sounds::Collect);
    if (poof) engine::Destroy(poof, 1.0f);
}

bool StarAnimator::OnMessage(std::string_view method) {
    // False reports the message as not handled here.
    if (method != messages::SpawnPoof) return false;
    SpawnPoof();
    return true;
}

}  // namespace icefloe
