// What the page adds to the shared backend (backend/gl): the device's motion sensor, the browser's
// back gesture, web pages in a new tab, and the data folder kept in the browser's IndexedDB.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/Headless.h"
#include "engine/Input.h"
#include "engine/Platform.h"

namespace web {

// The desktop's input (touches, mouse, keys, gamepads and their virtual tilt) with the device's
// motion sensor in place of the virtual tilt whenever the sensor reads and no key or stick tilts,
// the browser's back gesture as the back key, and a script's input where one runs.
class WebInput final : public engine::InputSource {
  public:
    // `desktopTilting` tells whether the keys or a stick tilt the virtual device right now.
    WebInput(engine::InputSource& desktop, std::function<bool()> desktopTilting);
    void Poll(std::vector<engine::InputEvent>& out) override;
    // The keys' stand-in tilt is the desktop input's.
    void SetSteeringSensitivity(float sensitivity) override { desktop_.SetSteeringSensitivity(sensitivity); }
    headless::ScriptedInput& script() { return script_; }

    // From the page: a motion reading (already in the game's terms), the back gesture.
    void Motion(const engine::Vector3& reading);
    void Back() { script_.PressKey(engine::KeyCode::Escape); }
    bool hasMotion() const { return hasMotion_; }

  private:
    engine::InputSource& desktop_;
    std::function<bool()> desktopTilting_;
    headless::ScriptedInput script_;
    engine::Vector3 motion_{0, 0, -1};
    bool hasMotion_ = false;
    bool motionChanged_ = false;
};

// Web pages open in a new tab (http and https addresses only, as on the desktop); an exported file is
// a download of the page's; a file to open is chosen with the browser's file picker, and the page hands
// it to the game (opened, see the app's icefloe_open_file) from the page's memory.
class WebShell final : public engine::SystemShell {
  public:
    bool OpenUrl(const std::string& url) override;
    bool ExportFile(const std::string& name, std::string bytes) override;
    bool opensFiles() const override { return true; }
    bool OpenFilePicker(const std::string& extension) override;
};

// The data folder lives in memory while the page runs and is copied to the browser's IndexedDB by the
// page (storage.js) whenever a file in it has changed: after every save of the settings and every
// score written to the database. A copy starts only between frames, when no database transaction is
// open, so that what is stored is always whole. The page reports how each copy went; a question
// whether the changes so far are kept is answered by the first copy that starts after it.
class StorageSync final : public engine::DataKeeper {
  public:
    explicit StorageSync(std::string dataDir);
    ~StorageSync() override;
    // Looks for changed files, or questions waiting for a copy; starts a copy if there are any. True
    // if one was started.
    bool Check();
    uint64_t copies() const { return copies_; }

    // False where the page found no storage it may use: the game runs from memory.
    bool keeps() const override { return keeps_; }
    void WhenKept(std::function<void(bool kept)> done) override;
    // From the page: copy number `copy` has ended.
    void Copied(int copy, bool ok);

    static StorageSync* current;

  private:
    struct Question {
        int copy = 0;  // the copy that answers it; 0 until one has been asked for
        std::function<void(bool)> done;
    };
    std::string dataDir_;
    bool keeps_ = false;
    struct FileSeen {
        int64_t size = 0;
        int64_t modified = 0;  // in whole seconds
        uint64_t node = 0;     // a file saved whole (written aside, then moved) is a new node
        bool hashed = false;   // written recently: its bytes tell a change that its time cannot
        uint64_t hash = 0;
    };
    std::map<std::string, FileSeen> seen_;
    std::vector<Question> questions_;
    uint64_t copies_ = 0;
};

}  // namespace web
