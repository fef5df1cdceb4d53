// The score database on SQLCipher against plain SQLite of the same library, in the same run: storing
// a result and reading the top five on an open connection (goal: within 1.3 times plain), and the
// cost of opening, where the key derivation of the encrypted file shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Reporting.h"
#include "scores/Database.h"
#include "scores/ScoreQueries.h"

namespace {

using icefloe::DatabaseConnection;

const std::string kKey = "B3nchK";
// The columns and index of the game's score tables.
const std::string kSchema =
    "CREATE TABLE Level1 (id INTEGER PRIMARY KEY AUTOINCREMENT, player_name TEXT, player_email TEXT, score "
    "INTEGER);"
    "CREATE INDEX Level1Score ON Level1 (score);";

struct Files {
    std::string dir, plain, encrypted;
};

Files& Folder() {
    static Files files = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "icefloe-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        Files f{pattern, pattern + "/HS.db", pattern + "/SHS.db"};
        for (const auto& [path, key] : {std::pair{f.plain, std::optional<std::string>()},
                                        std::pair{f.encrypted, std::optional(kKey)}}) {
            auto db = DatabaseConnection::Open(path, key);
            db->ExecuteScript(kSchema);
            // A well-played level: a few hundred results.
            db->Transaction([&] {
                for (int i = 0; i < 300; ++i) {
                    std::string name = "Player", email = "p";
                    name += std::to_string(i % 40);
                    email += std::to_string(i % 40);
                    email += "@ice.no";
                    db->Execute("insert into Level1 (player_name, player_email, score) values (?, ?, ?)",
                                {name, email, int64_t{(i * 37) % 90}});
                }
            });
        }
        return f;
    }();
    return files;
}

std::optional<std::string> KeyOf(bool encrypted) {
    return encrypted ? std::optional(kKey) : std::nullopt;
}
const std::string& PathOf(bool encrypted) {
    return encrypted ? Folder().encrypted : Folder().plain;
}

void StoreResult(benchmark::State& state, bool encrypted) {
    auto db = DatabaseConnection::Open(PathOf(encrypted), KeyOf(encrypted));
    db->Query("select * from Level1 limit 1");  // the key derivation happens here, outside the loop
    int i = 0;
    for (auto _ : state)
        icefloe::ScoreQueries::StoreResult(*db, 1, "Ann \"Tusk\"", "ann@ice.no", 40 + (i++ % 20));
}

void TopFive(benchmark::State& state, bool encrypted) {
    auto db = DatabaseConnection::Open(PathOf(encrypted), KeyOf(encrypted));
    db->Query("select * from Level1 limit 1");
    for (auto _ : state) benchmark::DoNotOptimize(icefloe::ScoreQueries::TopFive(*db, 1));
}

// Opening up to the first statement's answer: what each menu start pays.
void Open(benchmark::State& state, bool encrypted) {
    for (auto _ : state) {
        auto db = DatabaseConnection::Open(PathOf(encrypted), KeyOf(encrypted));
        benchmark::DoNotOptimize(icefloe::ScoreQueries::Best(*db, 1));
    }
}

// Each encrypted figure over its plain one, medians of the repetitions.
int PrintRatios(const bench::KeepingReporter& reporter) {
    std::printf("\nencrypted / plain, medians (same library, same run):   real     cpu\n");
    bench::Goals goals;
    for (const char* name : {"StoreResult", "TopFive", "Open"}) {
        const auto* e = reporter.Find(std::string(name) + "/encrypted", {}, "median");
        const auto* p = reporter.Find(std::string(name) + "/plain", {}, "median");
        if (!e || !p || p->GetAdjustedRealTime() <= 0 || p->GetAdjustedCPUTime() <= 0)
            return bench::Missing(name);
        const double real = e->GetAdjustedRealTime() / p->GetAdjustedRealTime(),
                     cpu = e->GetAdjustedCPUTime() / p->GetAdjustedCPUTime();
        const bool onOpenConnection = std::string(name) != "Open";
        std::printf("  %-12s %40.2f %7.2f%s\n", name, real, cpu,
                    onOpenConnection ? "" : "   (the key derivation, once per menu start: no goal)");
        if (onOpenConnection) goals.AtMost((std::string(name) + ": encrypted / plain").c_str(), real, 1.3);
    }
    return goals.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    // Both top-five readings run before any result is stored, so that they read identical files; each
    // encrypted figure is measured right beside its plain one. Repeated, so that a busy machine shows
    // in the spread rather than in the ratio.
    using Body = void (*)(benchmark::State&, bool);
    const std::pair<const char*, Body> kinds[] = {
        {"TopFive", TopFive}, {"StoreResult", StoreResult}, {"Open", Open}};
    for (const auto& [name, body] : kinds)
        for (bool encrypted : {true, false})
            benchmark::RegisterBenchmark((std::string(name) + (encrypted ? "/encrypted" : "/plain")).c_str(),
                                         body, encrypted)
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const int code = PrintRatios(reporter);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(Folder().dir, ec);
    return code;
}
