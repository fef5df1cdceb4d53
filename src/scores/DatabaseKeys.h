// The score database's key as SQLCipher derives it from the passphrase and a file's salt (the first
// 16 bytes of the file), kept for the run: each derivation is tens of thousands of hashing rounds
// (about 23 ms here), and a start opens the same file more than once. Held in this process's memory
// only, never written or logged. The files stay as SQLCipher writes them with the passphrase.
#pragma once

#include <optional>
#include <string>

namespace icefloe::DatabaseKeys {

// SQLCipher's raw key form (x'...', the derived key in hex) for `passphrase` on the file at `path`,
// derived at the first call for that file's salt and kept after. Nothing for a file that has no salt
// of its own yet (missing, shorter than a header, no regular file, or a plain SQLite file).
std::optional<std::string> RawKeyFor(const std::string& path, const std::string& passphrase);

// Forgets the derived key of `passphrase` on that file's salt (it did not open the file).
void Forget(const std::string& path, const std::string& passphrase);

// How many keys were derived in this run (the cost that keeping them saves).
int Derivations();

}  // namespace icefloe::DatabaseKeys
