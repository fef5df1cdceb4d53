// The icefloe-sim script reader: any text gives commands in time order or a message naming the line.
#include "FuzzInput.h"
#include "app/sim/SimRunner.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderr(false);
    std::string error;
    const auto commands = sim::ParseScript(fuzzing::Text(data, size), "fuzz.script", error);
    if (!commands) {
        FUZZ_CHECK(error.rfind("fuzz.script:", 0) == 0);
        return 0;
    }
    for (size_t i = 0; i < commands->size(); ++i) {
        FUZZ_CHECK((*commands)[i].at >= 0);
        if (i > 0) FUZZ_CHECK((*commands)[i - 1].at <= (*commands)[i].at);
    }
    return 0;
}
