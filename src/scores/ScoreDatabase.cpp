#include "scores/ScoreDatabase.h"

#include <stdexcept>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "scores/Database.h"
#include "scores/SQLiteHelper.h"

namespace icefloe::ScoreDatabase {

namespace files = engine::files;

namespace {
void RemoveOrThrow(const std::string& path) {
    if (!files::Remove(path)) throw std::runtime_error("the file " + path + " could not be removed");
}
}  // namespace

bool Export(const std::string& plainPath, const std::string& encryptedPath, const std::string& key) {
    auto plain = DatabaseConnection::Open(plainPath, std::nullopt);
    DatabaseConnection::Open(encryptedPath, key)->Close();
    // Path and key travel as values: neither is ever part of the statement's text.
    plain->Execute("ATTACH DATABASE ? AS encrypted KEY ?", {encryptedPath, key});
    bool exported = true;
    try {
        // One transaction: a failed export leaves the encrypted file as it was, not half filled.
        plain->Transaction([&] { plain->Execute("SELECT sqlcipher_export('encrypted');"); });
    } catch (const DatabaseError& e) {
        engine::Log::Error("??????");
        engine::Log::Warning("The plain score database " + plainPath +
                             " was kept for the next start: " + e.what());
        exported = false;
    }
    plain->Execute("DETACH DATABASE encrypted;");
    plain->Close();
    return exported;
}

void Install(const std::string& packagedPath, const std::string& encryptedPath) {
    const auto bytes = files::Read(packagedPath);
    if (!bytes) throw std::runtime_error("the packaged score database " + packagedPath + " cannot be read");
    if (!files::WriteAtomic(encryptedPath, *bytes))
        throw std::runtime_error("the score database " + encryptedPath + " cannot be written");
}

void Migrate(const std::string& plainPath, const std::string& encryptedPath, const std::string& key) {
    // Deleting the plain file after a failed export would lose its rows.
    if (Export(plainPath, encryptedPath, key)) RemoveOrThrow(plainPath);
}

void ConvertDevelopmentFolder(const std::string& folder, const std::string& key) {
    const std::string plain = folder + "/" + PlainFile;
    const std::string encrypted = folder + "/" + EncryptedFile;
    if (!files::Exists(plain)) return;
    if (files::Exists(encrypted)) RemoveOrThrow(encrypted);
    if (Export(plain, encrypted, key)) RemoveOrThrow(plain);
}

void ConnectionDB() {
    const std::string plainPath = SQLiteHelper::DataPath(PlainFile);
    const std::string encryptedPath = SQLiteHelper::DataPath(EncryptedFile);
    const bool hasPlain = files::Exists(plainPath);
    if (!hasPlain && !files::Exists(encryptedPath)) {
        const std::string& assets = engine::Application::packagedAssetsPath();
        if (assets.empty()) throw std::runtime_error("no packaged assets folder is set");
        Install(files::Join(assets, EncryptedFile), encryptedPath);
    } else if (hasPlain) {
        Migrate(plainPath, encryptedPath, SQLiteHelper::DatabaseKey());
    }
    SQLiteHelper::Create();
    if (files::Exists(std::string(DevelopmentAssetsFolder) + "/" + PlainFile))
        ConvertDevelopmentFolder(DevelopmentAssetsFolder, SQLiteHelper::DatabaseKey());
}

}  // namespace icefloe::ScoreDatabase
