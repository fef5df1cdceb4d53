// The level file reader: any text gives a layout or a message, never a crash.
#include "FuzzInput.h"
#include "content/LevelLayout.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderr(false);
    std::string error;
    const auto layout = content::ParseLevelLayout(fuzzing::Text(data, size), error);
    FUZZ_CHECK(layout.has_value() || !error.empty());
    return 0;
}
