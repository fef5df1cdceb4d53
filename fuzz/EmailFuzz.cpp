// The e-mail check of the score entry: never a crash on any bytes, and on plain ASCII text the same
// answer as the rule written out with the standard library's own expressions.
#include <regex>

#include "FuzzInput.h"
#include "engine/Log.h"
#include "scores/HighScoreService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderr(false);
    const std::string text = fuzzing::Text(data, size);
    const bool valid = icefloe::HighScoreService::isValidEmail(text);
    bool ascii = size <= 128;  // the reference expression recurses: keep it short
    for (unsigned char c : text) ascii = ascii && c >= 0x20 && c < 0x7F;
    if (ascii) {
        static const std::regex rule(R"(^([A-Za-z0-9_.\-]+)@([A-Za-z0-9_\-]+)((\.([A-Za-z0-9_]){2,3})+)$)");
        FUZZ_CHECK(valid == std::regex_match(text, rule));
    }
    return 0;
}
