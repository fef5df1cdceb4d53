// The settings reader: any text either is damage or gives values that, saved and read again, are the
// same values (nothing read can turn into something the next start calls damaged).
#include <cmath>

#include "FuzzInput.h"
#include "engine/Log.h"
#include "engine/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderr(false);
    std::vector<std::string> dropped;
    std::string error;
    const auto values = engine::SettingsStore::Parse(fuzzing::Text(data, size), dropped, error);
    if (!values) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const auto& [key, value] : values->floats) FUZZ_CHECK(std::isfinite(value));
    const std::string saved = engine::SettingsStore::Serialize(*values);
    std::vector<std::string> droppedAgain;
    const auto reread = engine::SettingsStore::Parse(saved, droppedAgain, error);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(droppedAgain.empty());
    FUZZ_CHECK(*reread == *values);
    FUZZ_CHECK(engine::SettingsStore::Serialize(*reread) == saved);
    return 0;
}
