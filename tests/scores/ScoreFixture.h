// Score databases on real files with real SQLCipher, and a headless game around them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Configuration.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "scores/AdminPassword.h"
#include "scores/Database.h"
#include "scores/PlayerInfo.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreQueries.h"
#include "support/Fixture.h"

namespace score_testing {

inline const std::string kKey = "Te5tK3";
inline const std::string kPassword = "Adm1n-Pw9";

// The game's own table definitions.
inline std::string SchemaSql() {
    const auto sql = engine::files::Read(ICEFLOE_SOURCE_DIR "/assets/db/HS.sql");
    if (!sql) throw std::runtime_error("assets/db/HS.sql cannot be read");
    return *sql;
}

// A score database with the game's tables; plain without a key.
inline void MakeScoreDatabase(const std::string& path, const std::optional<std::string>& key) {
    auto db = icefloe::DatabaseConnection::Open(path, key);
    db->ExecuteScript(SchemaSql());
    db->Close();
}

inline void AddRow(const std::string& path, const std::optional<std::string>& key, int level,
                   const std::string& name, const std::string& email, int score) {
    auto db = icefloe::DatabaseConnection::Open(path, key);
    db->Execute(
        "insert into Level" + std::to_string(level) + " (player_name, player_email, score) values (?, ?, ?)",
        {name, email, int64_t{score}});
}

inline std::vector<icefloe::PlayerInfo> RowsOf(const std::string& path, const std::optional<std::string>& key,
                                               int level) {
    auto db = icefloe::DatabaseConnection::Open(path, key);
    return db->Query("select * from Level" + std::to_string(level) + " order by id");
}

inline std::vector<int> Scores(const std::vector<icefloe::PlayerInfo>& rows) {
    std::vector<int> out;
    for (const auto& r : rows) out.push_back(r.score);
    return out;
}

// "P12" and the like (built by appending: g++ 12 warns wrongly about "P" + std::to_string(n)).
inline std::string Named(const char* prefix, int n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

inline engine::Configuration TestConfiguration() {
    engine::Configuration config;
    config.SetSource("test.conf");
    config.Set("database_key", kKey);
    // As the packaged file holds it: the hash only (made once: it is slow on purpose).
    static const std::string hash = icefloe::AdminPassword::Hash(kPassword);
    config.Set(icefloe::AdminPassword::HashKey, hash);
    return config;
}

// The real game's options: the assets and the configuration the build packages.
inline headless::HeadlessGame::Options PackagedGameOptions(const std::string& dataDir) {
    headless::HeadlessGame::Options options;
    options.dataDir = dataDir;
    options.assetsDir = ICEFLOE_BINARY_DIR "/share/icefloe";
    std::string error;
    auto config = engine::Configuration::Load(options.assetsDir + "/icefloe.conf", error);
    if (!config) throw std::runtime_error(error);
    options.configuration = std::move(*config);
    return options;
}

// An object of the loaded scenes by name, shown or hidden.
inline engine::GameObject* FindAny(const std::string& name) {
    for (engine::GameObject* o : engine::AllObjects())
        if (o->name() == name && !o->destroyQueued()) return o;
    return nullptr;
}

struct Folders {
    testing_support::TempDir data;
    testing_support::TempDir assets;
};

// A headless game whose data folder and packaged assets folder are fresh temporary folders, with
// the test key and password configured.
class ScoreGameTest : protected Folders, public testing_support::GameTest {
  protected:
    // With a keeper: on a platform whose data folder it keeps (a web page's, in the browser's storage).
    explicit ScoreGameTest(engine::DataKeeper* keeper = nullptr) : GameTest(MakeOptions(*this, keeper)) {}

    static headless::HeadlessGame::Options MakeOptions(const Folders& folders,
                                                       engine::DataKeeper* keeper = nullptr) {
        headless::HeadlessGame::Options options;
        options.dataDir = folders.data.path();
        options.assetsDir = folders.assets.path();
        options.configuration = TestConfiguration();
        options.keeper = keeper;
        return options;
    }

    // A fresh game on the same folders with another configuration.
    void Restart(engine::Configuration configuration) {
        game_.reset();
        auto options = MakeOptions(*this);
        options.configuration = std::move(configuration);
        game_ = std::make_unique<headless::HeadlessGame>(options);
    }

    std::string DataFile(const std::string& name) const { return data.file(name); }

    // A fresh "SHS.db" with the game's tables and the shared connection open on it.
    void OpenScores() {
        MakeScoreDatabase(DataFile("SHS.db"), kKey);
        icefloe::SQLiteHelper::Create();
    }
    void Store(int level, const std::string& name, const std::string& email, int score) {
        icefloe::ScoreQueries::StoreResult(icefloe::SQLiteHelper::Shared(), level, name, email, score);
    }
    std::vector<icefloe::PlayerInfo> Rows(int level) { return RowsOf(DataFile("SHS.db"), kKey, level); }

    // Builds and loads scene `index` (which fixes the level the score statements use).
    void LoadScene(int index, std::function<void()> build) {
        engine().scenes().Register(index, "Test" + std::to_string(index),
                                   std::function<void(engine::Scene&)>([build](engine::Scene&) { build(); }));
        engine().LoadFirstScene(index);
    }
};

}  // namespace score_testing
