// icefloe-levelcheck: checks level layout files (content/LevelLayoutCheck.h says what a layout must
// be) and names every fault. The level's number is read from the file's name (levelN.json).
//
//   icefloe-levelcheck assets/levels/level1.json ... assets/levels/level5.json
//
// Exit code 0 when every file plays, 1 when one has a fault or cannot be read, 2 on a bad command line.
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>

#include "content/LevelLayout.h"
#include "content/LevelLayoutCheck.h"
#include "engine/Files.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "Usage: icefloe-levelcheck levelN.json...\n";
        return 2;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        const std::string name = std::filesystem::path(path).filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, std::regex(R"(level([1-9][0-9]*)\.json)"))) {
            std::cerr << path << ": the file's name must be levelN.json, N the level\n";
            ++failed;
            continue;
        }
        const int level = std::stoi(match[1]);
        const engine::files::ReadResult read = engine::files::ReadFile(path, content::MaxLevelFileBytes);
        if (read.status == engine::files::ReadResult::Status::Missing ||
            read.status == engine::files::ReadResult::Status::Failed) {
            std::cerr << path << ": cannot be read" << (read.error.empty() ? "" : " (" + read.error + ")")
                      << "\n";
            ++failed;
            continue;
        }
        std::string error = read.error;
        const auto layout = read.ok() ? content::ParseLevelLayout(read.bytes, error) : std::nullopt;
        if (!layout) {
            std::cerr << path << ": damaged (" << error << ")\n";
            ++failed;
            continue;
        }
        const content::LevelCheckResult result = content::CheckLevelLayout(*layout, level);
        if (result.ok()) {
            std::cout << path << ": plays (" << result.summary << ")\n";
        } else {
            ++failed;
            for (const std::string& fault : result.faults) std::cerr << path << ": " << fault << "\n";
        }
    }
    return failed ? 1 : 0;
}
