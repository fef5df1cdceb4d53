/*
 * Runs the girl's visible countdown and her farewell effect. Update steps CountDown once a second
 * and turns the main label to the camera, while SpawnPoof waits for a message.
 */
#include "level/GirlController.h"

#include <string>

#include "core/AudioManager.h"
#include "core/Names.h"
#include "core/SoundNames.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Time.h"

namespace icefloe {

void GirlController::Update() {
    const float now = engine::Time::timeSinceLevelLoad();
    // lastCheck starts at 0 but the clock counts from level load, so a girl appearing at 42.3 s
    // shows 5 at once, then 4 at about 43.3 s.
    if (now - lastCheck >= 1.0f) {
        lastCheck = now;
        CountDown();
    }
    if (engine::Text3D* text = timer.get())
        if (engine::Camera* camera = engine::Camera::main())
            text->transform().LookAt(camera->transform().position());
}

void GirlController::CountDown() {
    std::string shown = std::to_string(count);
    --count;
    if (engine::Text3D* text = timer.get()) {
        text->SetText(shown);
        shown = text->text();
    }
    if (engine::Text3D* text = timer2.get()) text->SetText(shown);
}

void GirlController::SpawnPoof() {
    if (PoofItem) {
        engine::GameObject* poof =
            engine::Instantiate(*PoofItem, transform().position(), engine::Quaternion::identity());
        // The poof removes itself after a second. The kiss below plays even without a poof prefab.
        engine::Destroy(poof, 1.0f);
    }
    AudioManager::PlaySound(sounds::Kiss);
}

bool GirlController::OnMessage(std::string_view method) {
    if (method != messages::SpawnPoof) return false;
    SpawnPoof();
    return true;
}

}  // namespace icefloe
