/*
 * Keeps one set of display options for the running engine and passes changes on. A setter goes
 * through Change, which stores the value, pushes it to the platform's device and then calls the
 * listeners. The options are first read from the device when something asks for them, and the
 * whole state is dropped when the engine shuts down.
 */
#include "engine/Display.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/ResetOnShutdown.h"

namespace engine {

namespace {

struct State {
    std::optional<DisplayOptions> options;
    // Indexed by the value of DisplayOption, so a new option there needs a longer array.
    bool held[4] = {false, false, false, false};
    // Shared, so that a listener's own state lives on while the list is walked.
    std::vector<std::shared_ptr<std::function<void(const DisplayOptions&)>>> listeners;
};

State& TheState() {
    static State state;
    return state;
}

// Listeners and holds go too, so the next engine starts by asking its own device.
ResetOnShutdown resetDisplay{[] { TheState() = State{}; }};

DisplayDevice* Device() {
    return Engine::HasCurrent() ? Engine::Current().platform().display : nullptr;
}

DisplayOptions& Current() {
    State& s = TheState();
    if (!s.options) {
        const DisplayDevice* device = Device();
        s.options = device ? device->InForce() : DisplayOptions{};
    }
    return *s.options;
}

// 75 stays 75, while 80 is not in the list and becomes 0, the automatic scale.
int ValidScale(int percent) {
    const auto& scales = Display::renderScales;
    return std::find(std::begin(scales), std::end(scales), percent) != std::end(scales) ? percent : 0;
}

// The value is stored before the push and the listeners, so either may read options() and see it.
// Listeners get a copy, which stays as it was even if one of them makes a further change.
template <class T, class Push>
void Change(T DisplayOptions::*field, T value, Push push) {
    DisplayOptions& o = Current();
    if (o.*field == value) return;
    o.*field = value;
    if (DisplayDevice* device = Device()) push(*device);
    const DisplayOptions now = o;
    // A listener may add listeners; those hear the next change.
    const auto listeners = TheState().listeners;
    for (const auto& listener : listeners) (*listener)(now);
}

}  // namespace

const DisplayOptions& Display::options() {
    return Current();
}

bool Display::offersFullScreen() {
    const DisplayDevice* device = Device();
    return device && device->offersFullScreen();
}

bool Display::offersVSync() {
    const DisplayDevice* device = Device();
    return device && device->offersVSync();
}

void Display::SetFullScreen(bool on) {
    Change(&DisplayOptions::fullScreen, on, [on](DisplayDevice& d) { d.SetFullScreen(on); });
}

void Display::SetVSync(bool on) {
    Change(&DisplayOptions::vSync, on, [on](DisplayDevice& d) { d.SetVSync(on); });
}

void Display::SetFrameCounter(bool on) {
    Change(&DisplayOptions::frameCounter, on, [on](DisplayDevice& d) { d.SetFrameCounter(on); });
}

void Display::SetRenderScale(int percent) {
    const int scale = ValidScale(percent);
    Change(&DisplayOptions::renderScale, scale, [scale](DisplayDevice& d) { d.SetRenderScale(scale); });
}

// The empty push keeps the device from being told what it has just reported.
void Display::FullScreenChanged(bool on) {
    Change(&DisplayOptions::fullScreen, on, [](DisplayDevice&) {});
}

void Display::Hold(DisplayOption option) {
    TheState().held[static_cast<int>(option)] = true;
}

bool Display::held(DisplayOption option) {
    return TheState().held[static_cast<int>(option)];
}

void Display::OnChanged(std::function<void(const DisplayOptions&)> listener) {
    TheState().listeners.push_back(
        std::make_shared<std::function<void(const DisplayOptions&)>>(std::move(listener)));
}

}  // namespace engine
