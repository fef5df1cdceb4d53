#include "engine/Application.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

void Application::Quit() { Engine::Current().RequestQuit(); }
bool Application::isQuitting() { return Engine::Current().quitRequested(); }

void Application::OpenURL(const std::string& url) {
    Engine& engine = Engine::Current();
    engine.openedUrls.push_back(url);
    SystemShell* shell = engine.platform().shell;
    if (!shell || !shell->OpenUrl(url)) Log::Warning("The web page could not be opened");
}

int Application::targetFrameRate() { return Engine::Current().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().targetFrameRate = fps; }
const std::string& Application::persistentDataPath() { return Engine::Current().config().dataDir; }
const std::string& Application::packagedAssetsPath() { return Engine::Current().config().assetsDir; }

}  // namespace engine
