/*
 * Shows a card once per run when storage does not persist, checking each frame until the object
 * that holds it back is inactive.
 */
#include "shell/StorageNotice.h"

#include "engine/DataFolder.h"
#include "engine/ResetOnShutdown.h"

namespace icefloe {

bool StorageNotice::shown = false;

namespace {
engine::ResetOnShutdown resetShown{[] { StorageNotice::shown = false; }};
}

void StorageNotice::OnEnable() {
    if (engine::GameObject* card = notice.get()) card->SetActive(false);
}

void StorageNotice::Update() {
    if (shown || engine::DataFolder::Persistent()) return;
    if (const engine::GameObject* welcome = heldBy.get(); welcome && welcome->activeInHierarchy()) return;
    if (engine::GameObject* card = notice.get()) card->SetActive(true);
    // Set even without a card, which ends the checks for this run.
    shown = true;
}

void StorageNotice::OnDisable() {
    if (engine::GameObject* card = notice.get()) card->SetActive(false);
}

}  // namespace icefloe
