/*
 * Defines the one observer pointer behind the trace functions; null means no tracing.
 */
#include "engine/Trace.h"

namespace engine::trace {
TraceObserver* g_observer = nullptr;
}
