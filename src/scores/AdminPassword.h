// The administrator password as the build keeps it: never the password itself, only a salted, slow
// hash of it (PBKDF2 with HMAC-SHA-256), in the build settings' "admin_password_hash":
//
//   admin_password_hash = pbkdf2-sha256$<iterations>$<salt, hex>$<derived key, hex>
//
// A build settings file that still holds a plain "admin_password" line is converted once: the line
// is replaced by the hash (the packaging does this for the packaged file; the game does it for any
// other file it is given, where it may write it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Configuration;
}

namespace icefloe::AdminPassword {

inline constexpr const char* PlainKey = "admin_password";
inline constexpr const char* HashKey = "admin_password_hash";
// Slow enough to make guessing costly, quick enough for one check on a phone's browser.
inline constexpr int Iterations = 200000;

// The stored form of `password`, with a new random salt (or the salt given, for tests).
std::string Hash(std::string_view password, int iterations = Iterations);
std::string Hash(std::string_view password, std::string_view salt, int iterations);
// Whether `typed` is the password whose stored form is `stored`. The derived keys are compared in
// constant time; a stored form that is damaged matches nothing, nor does text with a NUL in it (which
// the hash could not tell from the text without it).
bool Matches(std::string_view typed, std::string_view stored);
// Whether the stored form reads (the scheme, an iteration count within reason, salt and key).
bool WellFormed(std::string_view stored);

// Replaces a plain password in `config` by its hash (in memory): the stored form, empty for an
// empty password; nothing when there was no plain password.
std::optional<std::string> Convert(engine::Configuration& config);
// The text of a build settings file with each plain password line replaced by its hash line (`hash`
// when given, else a new one); `converted` tells whether there was one. Every other line stays.
std::string ConvertText(std::string_view text, bool& converted, const std::optional<std::string>& hash = {});

}  // namespace icefloe::AdminPassword
