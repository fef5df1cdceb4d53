/*
 * A signal handler leaves the signal's number in one atomic integer, which the game polls when it
 * suits it; 0 means none has come.
 */
#include "engine/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace engine::QuitSignals {

namespace {
std::atomic<int> received{0};

// Only stores a number: a handler can interrupt any code, even one holding a lock, so allocating
// or logging here could hang.
[[maybe_unused]] void Note(int signal) {
    received.store(signal, std::memory_order_relaxed);
}
}  // namespace

void Install() {
#if !defined(__EMSCRIPTEN__)
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    // The first asks; a second finds the system's handling back in place.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
#endif
}

bool Received() {
    return received.load(std::memory_order_relaxed) != 0;
}

int Last() {
    return received.load(std::memory_order_relaxed);
}

}  // namespace engine::QuitSignals
