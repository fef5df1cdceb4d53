// The diagnostic log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/LogLevel.h"

namespace engine {

const char* ToString(LogLevel level);

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Where log lines go besides the engine's own sinks; returns an id for RemoveSink.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Whether lines also go to standard error (on by default).
    static void SetStderr(bool enabled);
};

}  // namespace engine
