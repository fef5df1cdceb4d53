// Timed sequences: C++20 coroutines that wait game time, the next frame or a condition.
//
//   Sequence Timer::StartAfterFreeze() {
//       timerRuns = false;
//       co_await Timer::longTime;        // 4 s of game time; stands still while the time scale is 0
//       timerRuns = true;
//   }
//   StartSequence(StartAfterFreeze());  // runs at once up to its first wait
//
// A sequence belongs to the component that started it and ends when that component's object is
// deactivated or destroyed (or the component itself is destroyed); disabling the component does not end it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// Waits this many seconds of game time.
struct WaitForSeconds {
    float seconds = 0;
};
// Waits until the next frame.
struct NextFrame {};
// Waits until the condition holds; checked once per frame. Real-time waits are written with it.
struct WaitUntil {
    std::function<bool()> condition;
};

namespace detail {
enum class WaitKind { None, GameTime, Frame, Condition };
struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;        // game time (GameTime)
    int64_t afterFrame = 0;  // resume only in a later frame than this
    std::function<bool()> condition;
};
}  // namespace detail

class Sequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Awaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::WaitState wait;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        Awaiter await_transform(const WaitForSeconds& w);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitUntil w);
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

// Identifies a started sequence so that it can be stopped.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
