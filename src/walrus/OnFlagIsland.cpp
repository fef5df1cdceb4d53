#include "walrus/OnFlagIsland.h"

#include "core/EventManager.h"

namespace icefloe {

void OnFlagIsland::OnEnable() {
    EventManager::StartListening("OnFlagIsland", {this, &OnFlagIsland::ReachIsland});
}

void OnFlagIsland::OnDisable() {
    EventManager::StopListening("OnFlagIsland", {this, &OnFlagIsland::ReachIsland});
}

void OnFlagIsland::ReachIsland() {}

}  // namespace icefloe
