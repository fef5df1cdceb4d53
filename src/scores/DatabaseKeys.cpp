/*
 * Derives SQLCipher's raw key from a passphrase and the salt at the head of a database file, and
 * remembers the result for the process. RawKeyFor reads the salt, looks in the store and calls
 * Derive on a miss; Forget removes one entry again. The salt is read from the file at each call,
 * so a file replaced under the same path gets its own key.
 */
#include "scores/DatabaseKeys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/ResetOnShutdown.h"

#if defined(__EMSCRIPTEN__)
// The page's SQLCipher runs on LibTomCrypt, built with these parts (tools/web/build-deps.sh).
#define LTC_NOTHING
#define LTC_NO_ASM
#define LTC_SHA1
#define LTC_HMAC
#define LTC_HASH_HELPERS
#define LTC_PKCS_5
#include <tomcrypt.h>
#else
#include <openssl/evp.h>
#endif

namespace icefloe::DatabaseKeys {

namespace {

// SQLCipher 3's derivation of a passphrase: PBKDF2 with HMAC-SHA1, 64,000 rounds, a 32-byte key
// for AES-256, over the 16-byte salt at the start of the file.
constexpr int kRounds = 64000;
constexpr size_t kKeyBytes = 32;
constexpr size_t kSaltBytes = 16;

using Salt = std::array<unsigned char, kSaltBytes>;

// Keyed by passphrase and salt, not by path: a copy of a file has the same salt and shares its
// entry.
std::map<std::pair<std::string, Salt>, std::string> kept;
int derivations = 0;

// The key texts are overwritten before the map frees their memory.
void Wipe() {
    for (auto& [which, raw] : kept) std::memset(raw.data(), 0, raw.size());
    kept.clear();
}
engine::ResetOnShutdown forgetKeys{[] {
    Wipe();
    derivations = 0;
}};

// The salt of an encrypted file; never waits on a FIFO or a device.
std::optional<Salt> SaltOf(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Salt salt{};
    struct stat info {};
    // The tests run in order and stop at the first that fails. A file under 16 bytes, such as a
    // new empty one, yields no salt.
    const bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      info.st_size >= static_cast<off_t>(kSaltBytes) &&
                      pread(fd, salt.data(), salt.size(), 0) == static_cast<ssize_t>(salt.size());
    close(fd);
    // A plain database starts with its own header, not a salt: no key opens it.
    static const char plainHeader[] = "SQLite format 3";
    // The array is 15 letters plus its closing zero, 16 bytes in all, so the comparison covers
    // exactly the salt's length.
    if (!read || std::memcmp(salt.data(), plainHeader, sizeof plainHeader) == 0) return std::nullopt;
    return salt;
}

std::string Derive(const std::string& passphrase, const Salt& salt) {
    std::vector<unsigned char> key(kKeyBytes);
#if defined(__EMSCRIPTEN__)
    // LibTomCrypt finds hashes by name in a table, so SHA-1 is registered there once, before its
    // index is asked for.
    if (find_hash("sha1") < 0) register_hash(&sha1_desc);
    unsigned long length = key.size();
    if (pkcs_5_alg2(reinterpret_cast<const unsigned char*>(passphrase.data()), passphrase.size(), salt.data(),
                    salt.size(), kRounds, find_hash("sha1"), key.data(), &length) != CRYPT_OK ||
        length != key.size())
        throw std::runtime_error("the score database's key could not be derived");
#else
    if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                          static_cast<int>(salt.size()), kRounds, EVP_sha1(), static_cast<int>(key.size()),
                          key.data()) != 1)
        throw std::runtime_error("the score database's key could not be derived");
#endif
    // Reached only after a success, so failed derivations are not counted.
    ++derivations;
    static const char digits[] = "0123456789abcdef";
    std::string raw = "x'";
    for (unsigned char b : key) {
        // Each byte gives two digits, high half first: 0xAF becomes "af". The 32 bytes make 64
        // digits, 67 characters with the x and the quotes.
        raw += digits[b >> 4];
        raw += digits[b & 15];
    }
    raw += '\'';
    // The binary key is cleared before the vector frees it.
    std::memset(key.data(), 0, key.size());
    return raw;
}

}  // namespace

std::optional<std::string> RawKeyFor(const std::string& path, const std::string& passphrase) {
    const std::optional<Salt> salt = SaltOf(path);
    if (!salt) return std::nullopt;
    auto which = std::make_pair(passphrase, *salt);
    if (const auto found = kept.find(which); found != kept.end()) return found->second;
    std::string raw = Derive(passphrase, *salt);
    kept.emplace(std::move(which), raw);
    return raw;
}

// Does nothing when the file has no readable salt or no key is kept for it.
void Forget(const std::string& path, const std::string& passphrase) {
    if (const std::optional<Salt> salt = SaltOf(path)) {
        const auto found = kept.find({passphrase, *salt});
        if (found == kept.end()) return;
        std::memset(found->second.data(), 0, found->second.size());
        kept.erase(found);
    }
}

int Derivations() {
    return derivations;
}

}  // namespace icefloe::DatabaseKeys
