/*
 * Subscribes a handler while the component is enabled and removes it when disabled; the handler
 * itself does nothing.
 */
#include "walrus/OnFlagIsland.h"

#include "core/EventManager.h"
#include "core/Events.h"

namespace icefloe {

void OnFlagIsland::OnEnable() {
    EventManager::StartListening(events::OnFlagIsland, {this, &OnFlagIsland::ReachIsland});
}

void OnFlagIsland::OnDisable() {
    EventManager::StopListening(events::OnFlagIsland, {this, &OnFlagIsland::ReachIsland});
}

void OnFlagIsland::ReachIsland() {}

}  // namespace icefloe
