// The application: quitting, opening a web page, the frame-rate target and the data folders.
#pragma once

#include <string>

namespace engine {

class Application {
  public:
    // Ends the application after the current frame.
    static void Quit();
    // Opens an address in the system browser (through the platform).
    static void OpenURL(const std::string& url);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // The folder where the settings store and the score database live.
    static const std::string& persistentDataPath();
    // The folder of the packaged assets (the score database that is installed on first run).
    static const std::string& packagedAssetsPath();
};

}  // namespace engine
