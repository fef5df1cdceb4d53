/*
 * Passes a component's requests on to its scene object or to the engine's internals, which do the
 * work. The component must be attached before its name or transform is asked for, as the pointer
 * to its object is followed unchecked.
 */
#include "engine/Component.h"

#include "engine/EngineInternals.h"
#include "engine/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    EngineInternals::ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    // Answers from the engine's callback state, not from enabled_, which can be true while this is
    // still false.
    return enableCalled_;
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return EngineInternals::StartSequence(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) {
    if (handle) EngineInternals::StopSequence(handle.id);
}

void Component::Invoke(std::function<void()> call, float delay) {
    EngineInternals::Invoke(*this, std::move(call), delay);
}

void Component::CancelInvokes() {
    EngineInternals::CancelInvokes(*this);
}

}  // namespace engine
