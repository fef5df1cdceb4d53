/*
 * Sends each log line to standard error, to the trace observer and then to the registered sinks,
 * in that order. All of them share one process-wide state, which has no lock of its own.
 */
#include "engine/Log.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Trace.h"

namespace engine {

namespace {
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool toStderr = true;
};
LogState& State() {
    // Built on first use, so logging works even from the constructors of other static objects.
    static LogState state;
    return state;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.toStderr) std::cerr << "[icefloe " << ToString(level) << "] " << text << '\n';
    if (auto* o = trace::observer()) o->OnLog(level, text);
    // Works on a copy, so a sink may add or remove sinks while it runs; such a change takes effect
    // from the next line.
    const auto sinks = s.sinks;
    for (const auto& [id, sink] : sinks) sink(level, text);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    // Ids count up and are not reused, so an old id cannot remove a newer sink.
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    std::erase_if(State().sinks, [&](const auto& entry) { return entry.first == id; });
}

void Log::SetStderr(bool enabled) {
    State().toStderr = enabled;
}

}  // namespace engine
