/*
 * Ties recorded runs to score rows through files whose names carry the level and row id and whose
 * contents repeat the row's details. KeepRun writes such a file from the engine's current
 * recording, then hands the level's best rows to Prune. Prune scans the folder and either drops a
 * file or passes it to Load, so tidying and reading share one test of ownership. Nothing is
 * remembered between calls; the folder itself is the record.
 */
#include "scores/ReplayStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "scores/ScoreQueries.h"

namespace icefloe::ReplayStore {

namespace {

std::string Folder() {
    return engine::files::Join(engine::Application::persistentDataPath(), "replays");
}

// The closing hyphen keeps level 1 from claiming the files of level 12.
std::string Prefix(int level) {
    return "level" + std::to_string(level) + "-";
}

// The row id in a kept replay's file name of `level`, or nothing for any other file.
std::optional<int64_t> RowOf(int level, const std::string& name) {
    const std::string prefix = Prefix(level), suffix = ".ifr";
    // The <= demands at least one character between prefix and suffix: for level 3,
    // "level3-42.ifr" leaves "42", while "level3-.ifr" is refused.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Eighteen digits always fit in 64 bits, so stoll below cannot throw on a stray long name.
    if (digits.empty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return std::nullopt;
    return std::stoll(digits);
}

void Drop(const std::string& path, const char* why) {
    if (!engine::files::Exists(path)) return;
    if (engine::files::Remove(path))
        engine::Log::Info(std::string("Replay ") + path + " dropped: " + why);
    else
        engine::Log::Warning("Replay " + path + " could not be removed");
}

// The level is not compared here; Load checks it against the replay's scene.
bool Matches(const engine::Replay& replay, const PlayerInfo& row) {
    return replay.Info("row") == std::to_string(row.id) && replay.Info("name") == row.player_name &&
           replay.Info("score") == std::to_string(row.score);
}

}  // namespace

std::string PathOf(int level, int64_t rowId) {
    return engine::files::Join(Folder(), Prefix(level) + std::to_string(rowId) + ".ifr");
}

void KeepRun(DatabaseConnection& db, int level, const PlayerInfo& row) {
    const engine::Replay* recorded = engine::Engine::Current().recording();
    if (recorded && recorded->scene == level && !recorded->frames.empty()) {
        // A copy, so that labelling it leaves the engine's own recording unchanged.
        engine::Replay replay = *recorded;
        replay.info = {
            {"row", std::to_string(row.id)}, {"name", row.player_name}, {"score", std::to_string(row.score)}};
        const std::string path = PathOf(level, row.id);
        if (!engine::files::CreateDirectories(Folder()) ||
            !engine::files::WriteAtomic(path, engine::EncodeReplay(replay)))
            engine::Log::Warning("The replay of the score could not be kept in " + path);
    }
    // Runs even when no replay was written, since the new row may have pushed another out. If the
    // new row itself missed the top five, the file just written goes again here.
    try {
        Prune(level, ScoreQueries::TopFive(db, level));
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("The replays were not tidied: ") + e.what());
    }
}

void Forget(int level, int64_t rowId) {
    Drop(PathOf(level, rowId), "its score was taken back");
}

void Prune(int level, const std::vector<PlayerInfo>& rows) {
    std::error_code ec;
    std::vector<std::string> names;
    // Names are gathered before anything is dropped, so removals cannot disturb the iteration. A
    // folder that does not exist sets ec and leaves the list empty.
    for (std::filesystem::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    for (const std::string& name : names) {
        const auto id = RowOf(level, name);
        if (!id) continue;
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const PlayerInfo& r) { return r.id == *id; });
        if (row == rows.end())
            Drop(engine::files::Join(Folder(), name), "its score left the top five");
        else
            Load(level, *row);  // drops a file that is damaged or another row's
    }
}

std::optional<engine::Replay> Load(int level, const PlayerInfo& row) {
    const std::string path = PathOf(level, row.id);
    if (!engine::files::Exists(path)) return std::nullopt;
    const auto bytes = engine::files::Read(path);
    // A file that cannot be read now is kept, unlike one that reads but does not decode.
    if (!bytes) {
        engine::Log::Warning("Replay " + path + " cannot be read");
        return std::nullopt;
    }
    std::string error;
    auto replay = engine::DecodeReplay(*bytes, error);
    if (!replay) {
        Drop(path, error.c_str());
        return std::nullopt;
    }
    if (!Matches(*replay, row) || replay->scene != level) {
        Drop(path, "it is another score's");
        return std::nullopt;
    }
    return replay;
}

}  // namespace icefloe::ReplayStore
