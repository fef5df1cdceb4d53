// How serious a log line is: its own header, so that the trace observers can take log lines without
// the log itself (which reports to them).
#pragma once

namespace engine {

enum class LogLevel { Info, Warning, Error };

}  // namespace engine
