// icefloe-dbpack: makes the packaged score database at build time. The plain database is built from
// its SQL text in a copy of the development assets folder, encrypted there by the game's own
// development-time conversion with the configured key, and the result copied to the packaged assets.
// With --conf-out it packages the build settings instead: the file as it is, but for a plain
// administrator password, which is replaced by its salted hash.
//
//   icefloe-dbpack --config icefloe.conf --sql HS.sql --stage DIR --out share/icefloe/SHS.db
//   icefloe-dbpack --config icefloe.conf --conf-out share/icefloe/icefloe.conf
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/Configuration.h"
#include "engine/Files.h"
#include "scores/AdminPassword.h"
#include "scores/Database.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreDatabase.h"

namespace {

int Fail(const std::string& message) {
    std::cerr << "icefloe-dbpack: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    namespace files = engine::files;
    using namespace icefloe;
    std::string configPath, sqlPath, stage, out, confOut;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--config")
            configPath = argv[i + 1];
        else if (arg == "--sql")
            sqlPath = argv[i + 1];
        else if (arg == "--stage")
            stage = argv[i + 1];
        else if (arg == "--out")
            out = argv[i + 1];
        else if (arg == "--conf-out")
            confOut = argv[i + 1];
        else
            return Fail("unknown option " + arg);
    }
    if (configPath.empty() || (confOut.empty() && (sqlPath.empty() || stage.empty() || out.empty())))
        return Fail(
            "usage: icefloe-dbpack --config FILE --sql FILE --stage DIR --out FILE\n"
            "       icefloe-dbpack --config FILE --conf-out FILE");

    std::string error;
    const auto config = engine::Configuration::Load(configPath, error);
    if (!config) return Fail(error);
    if (!confOut.empty()) {
        const auto text = files::Read(configPath);
        if (!text) return Fail("cannot read " + configPath);
        bool converted = false;
        const std::string packaged = AdminPassword::ConvertText(*text, converted);
        const std::filesystem::path target(confOut);
        if (target.has_parent_path()) files::CreateDirectories(target.parent_path().string());
        if (!files::WriteAtomic(confOut, packaged)) return Fail("cannot write " + confOut);
        return 0;
    }
    const auto key = config->Get("database_key");
    if (!key || !SQLiteHelper::IsValidKey(*key))
        return Fail("the setting database_key in " + configPath + " must be 6 letters and digits");
    const auto sql = files::Read(sqlPath);
    if (!sql) return Fail("cannot read " + sqlPath);

    const std::string folder = files::Join(stage, ScoreDatabase::DevelopmentAssetsFolder);
    const std::string plain = files::Join(folder, ScoreDatabase::PlainFile);
    const std::string encrypted = files::Join(folder, ScoreDatabase::EncryptedFile);
    if (!files::CreateDirectories(folder)) return Fail("cannot create " + folder);
    files::Remove(plain);
    files::Remove(encrypted);
    try {
        auto db = DatabaseConnection::Open(plain, std::nullopt);
        db->ExecuteScript(*sql);
        db->Close();
        ScoreDatabase::ConvertDevelopmentFolder(folder, *key);
    } catch (const std::exception& e) {
        return Fail(std::string("the score database could not be made: ") + e.what());
    }
    if (files::Exists(plain) || !files::Exists(encrypted))
        return Fail("the conversion of " + plain + " failed");
    const auto bytes = files::Read(encrypted);
    const std::filesystem::path target(out);
    if (target.has_parent_path()) files::CreateDirectories(target.parent_path().string());
    if (!bytes || !files::WriteAtomic(out, *bytes)) return Fail("cannot write " + out);
    return 0;
}
