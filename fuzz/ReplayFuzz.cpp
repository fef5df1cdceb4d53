// The replay reader: any bytes give a replay or a message, never a crash; a replay read is written
// and read again to the same run.
#include "FuzzInput.h"
#include "engine/Log.h"
#include "engine/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderr(false);
    std::string error;
    const auto replay = engine::DecodeReplay(fuzzing::Text(data, size), error);
    FUZZ_CHECK(replay.has_value() || !error.empty());
    if (!replay) return 0;
    std::string again;
    const auto back = engine::DecodeReplay(engine::EncodeReplay(*replay), again);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(back->frames.size() == replay->frames.size() && back->scene == replay->scene &&
               back->gameVersion == replay->gameVersion && back->start.random == replay->start.random);
    for (size_t i = 0; i < replay->frames.size(); ++i)
        FUZZ_CHECK(back->frames[i].events.size() == replay->frames[i].events.size() &&
                   back->frames[i].actions == replay->frames[i].actions);
    return 0;
}
