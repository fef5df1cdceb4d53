/*
 * Enters the cloth in the running engine's physics world when it is enabled and takes it out when
 * disabled or destroyed.
 */
#include "engine/physics/Cloth.h"

#include "engine/Engine.h"
#include "engine/physics/PhysicsParts.h"

namespace engine {

Cloth::~Cloth() {
    if (state_ && Engine::HasCurrent()) detail::PhysicsParts::Current().Remove(*this);
}

void Cloth::OnEnable() {
    detail::PhysicsParts::Current().Add(*this);
}

void Cloth::OnDisable() {
    detail::PhysicsParts::Current().Remove(*this);
}

}  // namespace engine
