/*
 * Turns a password into a salted hash in text form, checks typed text against that form, and moves
 * plain passwords in settings over to it. Hash and Matches both go through Derive, so the same
 * password, salt and iteration count give the same key. Read is the one parser of the stored form,
 * and WellFormed and Matches accept just what it accepts. Convert works on loaded settings and
 * ConvertText on the file's text; the hash returned by the first can be handed to the second so
 * that both hold the same one.
 */
#include "scores/AdminPassword.h"

#include <unistd.h>

#include <charconv>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/Configuration.h"
#include "engine/Log.h"

#if defined(__EMSCRIPTEN__)
// The page's SQLCipher runs on LibTomCrypt, built with these parts (tools/web/build-deps.sh).
#define LTC_NOTHING
#define LTC_NO_ASM
#define LTC_SHA256
#define LTC_HMAC
#define LTC_HASH_HELPERS
#define LTC_PKCS_5
#include <tomcrypt.h>
#else
#include <openssl/evp.h>
#endif

namespace icefloe::AdminPassword {

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;
// Bounds how long one check can take, since the iteration count comes from the settings.
constexpr int kMostIterations = 10000000;

std::string Hex(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Two digits make a byte, in either letter case: "0aFF" gives 10 and 255. The end check refuses a
// pair such as "4g", where parsing stops after the 4. Empty text succeeds with no bytes.
bool FromHex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (error != std::errc() || end != hex.data() + i + 2) return false;
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

std::vector<unsigned char> Derive(std::string_view password, const std::vector<unsigned char>& salt,
                                  int iterations) {
    std::vector<unsigned char> key(kKeyBytes);
#if defined(__EMSCRIPTEN__)
    // LibTomCrypt finds a hash by name after it has been registered, so the first call registers
    // it.
    if (find_hash("sha256") < 0) register_hash(&sha256_desc);
    unsigned long length = key.size();
    if (pkcs_5_alg2(reinterpret_cast<const unsigned char*>(password.data()), password.size(), salt.data(),
                    salt.size(), iterations, find_hash("sha256"), key.data(), &length) != CRYPT_OK ||
        length != key.size())
        throw std::runtime_error("the password hash could not be computed");
#else
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) != 1)
        throw std::runtime_error("the password hash could not be computed");
#endif
    return key;
}

struct Stored {
    int iterations = 0;
    std::vector<unsigned char> salt, key;
};

// Splits at each '$' and wants exactly four parts, so a trailing '$' makes a fifth and is refused.
// On false, out may be partly filled and must not be used. The salt needs its own empty check
// because FromHex accepts empty text.
bool Read(std::string_view stored, Stored& out) {
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
        const size_t dollar = stored.find('$', from);
        parts.push_back(stored.substr(from, dollar == std::string_view::npos ? dollar : dollar - from));
        if (dollar == std::string_view::npos) break;
        from = dollar + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    const auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), out.iterations);
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || out.iterations < 1 ||
        out.iterations > kMostIterations)
        return false;
    return FromHex(parts[2], out.salt) && !out.salt.empty() && FromHex(parts[3], out.key) &&
           out.key.size() == kKeyBytes;
}

std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

// The arguments are not checked here: Read takes the result back only with a non-empty salt and 1
// to kMostIterations iterations.
std::string Hash(std::string_view password, std::string_view salt, int iterations) {
    const std::vector<unsigned char> saltBytes(salt.begin(), salt.end());
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + Hex(saltBytes) + "$" +
           Hex(Derive(password, saltBytes, iterations));
}

std::string Hash(std::string_view password, int iterations) {
    std::string salt(kSaltBytes, '\0');
    if (getentropy(salt.data(), salt.size()) != 0) throw std::runtime_error("no random salt");
    return Hash(password, salt, iterations);
}

bool WellFormed(std::string_view stored) {
    Stored s;
    return Read(stored, s);
}

bool Matches(std::string_view typed, std::string_view stored) {
    Stored s;
    // No password is empty (and LibTomCrypt takes no empty key).
    if (!Read(stored, s) || typed.empty() || typed.find('\0') != std::string_view::npos) return false;
    std::vector<unsigned char> key;
    try {
        // Uses the stored iteration count, not the current default, so hashes made with another
        // count still match.
        key = Derive(typed, s.salt, s.iterations);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The administrator password could not be checked: ") + e.what());
        return false;
    }
    // Every byte is looked at, whatever the earlier ones were.
    volatile unsigned char diff = 0;
    // XOR leaves 0 for equal bytes and OR keeps any set bit, so one differing byte makes diff
    // non-zero to the end.
    for (size_t i = 0; i < kKeyBytes; ++i) diff = diff | static_cast<unsigned char>(key[i] ^ s.key[i]);
    return diff == 0;
}

// Nothing returned means there was no plain entry, while an empty string means an empty password
// was moved over. The hash is made before config is touched, so a throw from Hash leaves the plain
// entry in place.
std::optional<std::string> Convert(engine::Configuration& config) {
    const auto plain = config.Get(PlainKey);
    if (!plain) return std::nullopt;
    const std::string stored = plain->empty() ? std::string() : Hash(*plain);
    config.Set(HashKey, stored);
    config.Remove(PlainKey);
    return stored;
}

// When no hash is given, each plain line gets its own salt, so two lines with the same password
// end up different.
std::string ConvertText(std::string_view text, bool& converted, const std::optional<std::string>& hash) {
    converted = false;
    std::string out;
    for (size_t from = 0; from < text.size();) {
        const size_t newline = text.find('\n', from);
        // The line keeps its newline, so copied lines stay byte for byte the same; a last line
        // without one runs to the end of the text.
        const size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view line = text.substr(from, end - from);
        from = end;
        const std::string_view body = Trim(line.substr(0, line.find('\n')));
        // The first '=' splits key from value, so a password may contain '=' itself. The whole key
        // is compared, which leaves an existing HashKey line alone.
        const size_t equals = body.find('=');
        if (!body.empty() && body.front() != '#' && equals != std::string_view::npos &&
            Trim(body.substr(0, equals)) == PlainKey) {
            converted = true;
            const std::string_view value = Trim(body.substr(equals + 1));
            // An empty password opens nothing: it stays empty, as a hash of nothing.
            out += std::string(HashKey) + " = " +
                   (hash            ? *hash
                    : value.empty() ? std::string()
                                    : Hash(value)) +
                   "\n";
            continue;
        }
        out += line;
    }
    return out;
}

}  // namespace icefloe::AdminPassword
