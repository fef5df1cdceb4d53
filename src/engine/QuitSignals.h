// The signals that ask a running game to quit: SIGTERM (a session logging out, a `kill`), SIGINT
// (Ctrl+C) and SIGHUP (the terminal it was started from closed). The game quits as if the player
// had chosen to, saving what is unsaved. A second one while it quits ends it at once, as the system
// would. SIGPIPE (a closed pipe its output went to) is ignored: a write error says as much.
// SIGUSR1 and SIGUSR2 keep the system's meaning (the end of the process): the game gives them none,
// and a change is on disk within a second anyway.
#pragma once

namespace engine::QuitSignals {

// Called once by a program that runs a game loop, after any library that sets its own handlers.
void Install();
// One of them came since Install.
bool Received();
// The number of the last one that came (0: none).
int Last();

}  // namespace engine::QuitSignals
