#include "engine/Component.h"

#include "engine/Engine.h"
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
    Engine::Current().ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enableCalled_;
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return Engine::Current().StartSequence(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) {
    if (handle) Engine::Current().StopSequence(handle.id);
}

void Component::StopAllSequences() {
    Engine::Current().StopSequencesOf(*this);
}

void Component::Invoke(std::function<void()> call, float delay) {
    Engine::Current().Invoke(*this, std::move(call), delay);
}

void Component::CancelInvokes() {
    Engine::Current().CancelInvokes(*this);
}

}  // namespace engine
