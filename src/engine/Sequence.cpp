/*
 * Records what a timed sequence waits for. Each co_await passes through an await_transform
 * overload, which stores the wait in the promise; the awaiter itself only suspends.
 */
#include "engine/Sequence.h"

#include <exception>
#include <string>

#include "engine/EngineInternals.h"
#include "engine/Log.h"

namespace engine {

// Logging instead of rethrowing lets the coroutine reach its final suspend point, so a failed
// sequence simply ends.
void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A timed sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("A timed sequence failed");
    }
}

Sequence::Awaiter Sequence::promise_type::await_transform(const WaitForSeconds& w) {
    auto& t = EngineInternals::Time();
    // At game time 10, a wait of 4 seconds stores 14.
    wait = {detail::WaitKind::GameTime, t.time + static_cast<double>(w.seconds), t.frameCount, {}};
    return {};
}

Sequence::Awaiter Sequence::promise_type::await_transform(NextFrame) {
    wait = {detail::WaitKind::Frame, 0, EngineInternals::Time().frameCount, {}};
    return {};
}

Sequence::Awaiter Sequence::promise_type::await_transform(WaitUntil w) {
    wait = {detail::WaitKind::Condition, 0, EngineInternals::Time().frameCount, std::move(w.condition)};
    return {};
}

}  // namespace engine
