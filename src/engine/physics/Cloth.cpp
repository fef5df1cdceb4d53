/*
 * Enters the cloth in the current physics world on enable and removes it on disable, or on
 * destruction while an engine exists.
 */
#include "engine/physics/Cloth.h"

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Cloth::~Cloth() {
    if (state_ && Engine::HasCurrent()) detail::PhysicsWorld::Current().Remove(*this);
}

void Cloth::OnEnable() {
    detail::PhysicsWorld::Current().Add(*this);
}

void Cloth::OnDisable() {
    detail::PhysicsWorld::Current().Remove(*this);
}

}  // namespace engine
