/*
 * Each splash event starts its own sequence, which picks sound and effect by level, places the
 * effect under the walrus and removes it after a short wait. Without a Walrus the component's own
 * position is used.
 */
#include "walrus/SplashWater.h"

#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SharedWaits.h"
#include "core/SoundNames.h"
#include "engine/Scene.h"

namespace icefloe {

void SplashWater::OnEnable() {
    EventManager::StartListening(events::SplashWater, {this, &SplashWater::SpawnWaterSplash});
}

void SplashWater::OnDisable() {
    EventManager::StopListening(events::SplashWater, {this, &SplashWater::SpawnWaterSplash});
}

void SplashWater::SpawnWaterSplash() {
    StartSequence(Spawn());
}

engine::Sequence SplashWater::Spawn() {
    const engine::Vector3 at = Walrus ? Walrus->transform().position() : transform().position();
    const engine::Vector3 position{at.x, SplashHeight, at.z};
    const bool broil = engine::Scenes::ActiveIndex() == BroilLevel;
    AudioManager::PlaySound(broil ? sounds::Broil : sounds::JumpToWater);
    const engine::Prefab* effect = broil ? BroilSplash : WaterSplash;
    // Held as a Ref and tested again after the wait, since the effect may be gone by then. Without
    // a prefab only the sound plays.
    engine::Ref<engine::GameObject> instance =
        effect ? engine::Instantiate(*effect, position, engine::Quaternion::identity()) : nullptr;
    co_await SharedWaits::shortTime;
    if (instance) engine::Destroy(instance.get());
}

}  // namespace icefloe
