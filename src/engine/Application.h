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
    // Gives the player a file of the game's (engine/Platform.h's SystemShell::ExportFile); false where
    // the platform has no place for it.
    static bool ExportFile(const std::string& name, std::string bytes);
    // Lets the player choose a file to open (SystemShell::OpenFilePicker).
    static bool OpenFilePicker(const std::string& extension);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // The folder where the settings store and the score database live.
    static const std::string& persistentDataPath();
    // The folder of the packaged assets (the score database that is installed on first run).
    static const std::string& packagedAssetsPath();
};

}  // namespace engine
