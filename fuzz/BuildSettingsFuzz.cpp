// The build-settings reader (icefloe.conf): any text gives settings or a message that names the file,
// and a message never repeats a value (values may be secrets: the database key, the password).
#include "FuzzInput.h"
#include "engine/Configuration.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderr(false);
    const std::string text = fuzzing::Text(data, size);
    std::string error;
    const auto config = engine::Configuration::Parse(text, "fuzz.conf", error);
    FUZZ_CHECK(config.has_value() || error.find("fuzz.conf") != std::string::npos);
    // The same text with a secret set twice after it: damaged, and the message keeps the secret.
    const std::string secret = "S3cr3t!V4lue";  // "!" cannot be part of a key, which a message may name
    const std::string twice = "zz_fuzz_secret = " + secret + "\n";
    std::string error2;
    FUZZ_CHECK(!engine::Configuration::Parse(text + "\n" + twice + twice, "fuzz.conf", error2));
    FUZZ_CHECK(error2.find(secret) == std::string::npos);
    return 0;
}
