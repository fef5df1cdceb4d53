#include "shell/MenuController.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "scores/ScoreDatabase.h"
#include "shell/Volume.h"

namespace icefloe {

void MenuController::Start() {
    ApplyVolume(master, "volume", engine::Settings::GetFloat("Volume", 0.5f));
    ApplyVolume(music, "music", engine::Settings::GetFloat("Music", 0.5f));
    ConnectionDB();
}

void MenuController::ConnectionDB() {
    try {
        ScoreDatabase::ConnectionDB();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The score database could not be opened: ") + e.what());
    }
}

}  // namespace icefloe
