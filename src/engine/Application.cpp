/*
 * Gives game code static calls that look up the running engine each time and pass the request to
 * its settings, its device or the platform's shell. The shell may be null, so calls that need it
 * check first and answer with false or a warning.
 */
#include "engine/Application.h"

#include <cctype>

#include "engine/EngineInternals.h"
#include "engine/Log.h"

namespace engine {

void Application::Quit() {
    Engine::Current().RequestQuit();
}

bool SystemShell::IsWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url) {
        // One space, control character or DEL anywhere refuses the whole address. The casts matter
        // where char is signed: a UTF-8 byte would be negative, so it would count as below the
        // space and be out of range for tolower.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* scheme : {"http://", "https://"}) {
        const std::string s(scheme);
        if (lower.compare(0, s.size(), s) == 0 && lower.size() > s.size()) return true;
    }
    return false;
}

void Application::OpenURL(const std::string& url) {
    if (!SystemShell::IsWebAddress(url)) {
        Log::Warning("Only http and https addresses are opened in the browser");
        return;
    }
    Engine& engine = Engine::Current();
    SystemShell* shell = engine.platform().shell;
    if (!shell || !shell->OpenUrl(url)) Log::Warning("The web page could not be opened");
}

bool Application::ExportFile(const std::string& name, std::string bytes) {
    SystemShell* shell = Engine::Current().platform().shell;
    // The bytes are moved on here, so nothing after this call may read them.
    if (shell && shell->ExportFile(name, std::move(bytes))) return true;
    Log::Warning("There is no place to export " + name + " to");
    return false;
}

bool Application::OpenFilePicker(const std::string& extension) {
    SystemShell* shell = Engine::Current().platform().shell;
    return shell && shell->OpenFilePicker(extension);
}

int Application::targetFrameRate() {
    return EngineInternals::Device().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    EngineInternals::Device().targetFrameRate = fps;
}
const std::string& Application::persistentDataPath() {
    return Engine::Current().config().dataDir;
}
const std::string& Application::packagedAssetsPath() {
    return Engine::Current().config().assetsDir;
}

}  // namespace engine
