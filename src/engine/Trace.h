// An observer of what happens in the game, for the headless runner's trace and for tests.
#pragma once

#include <string_view>

#include "engine/LogLevel.h"
#include "engine/Math.h"

namespace engine {

class TraceObserver {
  public:
    virtual ~TraceObserver() = default;
    virtual void OnEvent(std::string_view /*name*/) {}
    virtual void OnSoundPlay(std::string_view /*name*/) {}
    virtual void OnSoundStop(std::string_view /*name*/) {}
    virtual void OnLog(LogLevel /*level*/, std::string_view /*text*/) {}
    virtual void OnSceneLoaded(int /*index*/) {}
    virtual void OnText(std::string_view /*object*/, std::string_view /*text*/) {}
    virtual void OnActive(std::string_view /*object*/, bool /*active*/) {}
    virtual void OnImage(std::string_view /*object*/, std::string_view /*sprite*/) {}
    // An object made from a template during play, where it was placed in the world.
    virtual void OnSpawn(std::string_view /*object*/, const Vector3& /*position*/) {}
};

namespace trace {
extern TraceObserver* g_observer;
// The current observer, or nullptr (tracing costs one test then).
inline TraceObserver* observer() {
    return g_observer;
}
inline void SetObserver(TraceObserver* o) {
    g_observer = o;
}
inline void Event(std::string_view name) {
    if (g_observer) g_observer->OnEvent(name);
}
}  // namespace trace

}  // namespace engine
