// The seams a backend fills: input, sound, drawing and the system around the game.
#pragma once

#include <functional>
#include <string>

namespace engine {

class InputSource;
class AudioDevice;
class Engine;
class DisplayDevice;
struct QualityPreset;

// Draws a frame of the loaded scenes (the desktop's OpenGL renderer; nothing headless).
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void DrawFrame(Engine& engine) = 0;
    // The quality preset to draw at, pushed when the engine starts and with each change. Without
    // `applyExpensiveChanges`, what costs a stall to change (the multisampling, the shadow map's size)
    // stays as it is until a push that allows it.
    virtual void SetQuality(const QualityPreset& preset, bool applyExpensiveChanges) = 0;
};

// The system around the game.
class SystemShell {
  public:
    virtual ~SystemShell() = default;
    // Opens the address in the system browser; false if that failed.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Only web pages are opened: an http or https address without spaces or control characters.
    static bool IsWebAddress(const std::string& url);
    // Hands a file of the game's to the player under the file name `name` (the desktop's documents
    // folder, a page's download) and tells on the screen how it went; false where the platform has
    // no place for it.
    virtual bool ExportFile(const std::string& name, std::string bytes) {
        (void)name;
        (void)bytes;
        return false;
    }
    // Whether the player can choose a file of theirs for the game to open (OpenFilePicker).
    virtual bool opensFiles() const { return false; }
    // Lets the player choose a file ending in `extension` (".ifr"); the platform hands the file chosen
    // to the game. False where it cannot.
    virtual bool OpenFilePicker(const std::string& extension) {
        (void)extension;
        return false;
    }
};

// Keeps the persistent data folder beyond the program's memory where writing a file is not enough:
// a web page's folder lives in memory and is copied to the browser's storage between frames. Without
// one (the desktop, headless) a file written is kept.
class DataKeeper {
  public:
    virtual ~DataKeeper() = default;
    // False when nothing written in this run will be kept (a page without the browser's storage).
    virtual bool keeps() const = 0;
    // Calls `done` once, with whether every change made to the data folder up to now is kept: at once
    // or between later frames, when the copy that holds them has ended.
    virtual void WhenKept(std::function<void(bool kept)> done) = 0;
};

struct Platform {
    InputSource* input = nullptr;
    AudioDevice* audio = nullptr;
    Renderer* renderer = nullptr;
    SystemShell* shell = nullptr;
    int screenWidth = 1920;
    int screenHeight = 1080;
    // Drawn pixels per unit of the window's own size (CSS pixels on the web, screen units on the
    // desktop): more than 1 on a high-density screen.
    float screenDensity = 1.0f;
    // The pictures are drawn by the processor (a software rasteriser), where every pixel drawn costs.
    bool drawnInSoftware = false;
    // The player must allow the motion sensor before it reads (see Input::motionNeedsPermission).
    bool motionNeedsPermission = false;
    // The player plays with a finger on the screen (see Input::touchScreen).
    bool touchScreen = false;
    DataKeeper* keeper = nullptr;  // none: the data folder's files are kept as they are written
    // A motion sensor tilts the walrus (see Input::tiltSensor). Scripted readings stand for one.
    bool tiltSensor = true;
    // Carries out the player's display choices (engine/Display.h); none: there is no picture to change.
    DisplayDevice* display = nullptr;
};

}  // namespace engine
