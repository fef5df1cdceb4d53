/*
 * Runs an engine without a window by giving it in-memory devices for input, sound, shell and
 * display. Scripted events wait in a queue until the input is polled, starts and stops of sounds
 * are added to a list, and the caller moves time on through Step or RunFor. The engine holds plain
 * pointers to devices that are members of the game object, so they must outlive it.
 */
#include "backend/headless/Headless.h"

#include <cmath>

namespace headless {

using engine::InputEvent;

// Releases owed from the previous poll go out before the new events. A key pressed before poll 1
// goes down in poll 1 and up in poll 2; if it is pressed again in between, poll 2 gives up, then
// down.
void ScriptedInput::Poll(std::vector<InputEvent>& out) {
    for (const auto key : release_) {
        InputEvent e;
        e.kind = InputEvent::Kind::KeyUp;
        e.key = key;
        out.push_back(e);
    }
    // Must come before the loop, which refills the list with the keys going down in this poll.
    release_.clear();
    for (const auto& e : queued_) {
        out.push_back(e);
        if (e.kind == InputEvent::Kind::KeyDown) release_.push_back(e.key);
    }
    queued_.clear();
}

void ScriptedInput::SetAcceleration(engine::Vector3 a) {
    InputEvent e;
    e.kind = InputEvent::Kind::Acceleration;
    e.acceleration = a;
    queued_.push_back(e);
}

void ScriptedInput::SetStandInTilt(engine::Vector3 a) {
    InputEvent e;
    e.kind = InputEvent::Kind::Acceleration;
    e.acceleration = a;
    e.standIn = true;
    queued_.push_back(e);
}

void ScriptedInput::TouchBegin(int finger, engine::Vector2 position) {
    queued_.push_back({InputEvent::Kind::TouchBegin, finger, position, {}, {}});
}
void ScriptedInput::TouchMove(int finger, engine::Vector2 position) {
    queued_.push_back({InputEvent::Kind::TouchMove, finger, position, {}, {}});
}
void ScriptedInput::TouchEnd(int finger, engine::Vector2 position) {
    queued_.push_back({InputEvent::Kind::TouchEnd, finger, position, {}, {}});
}

void ScriptedInput::PressKey(engine::KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = key;
    queued_.push_back(e);
}

void RecordingAudioDevice::Start(int voice, const engine::AudioClip& clip, float gain, float pitch,
                                 bool loop) {
    SilentAudioDevice::Start(voice, clip, gain, pitch, loop);
    // Voice 5 on an empty list makes six entries, the unused ones with empty names. A negative
    // voice has no entry but is still recorded.
    if (voice >= 0 && static_cast<size_t>(voice) >= clipOfVoice_.size())
        clipOfVoice_.resize(static_cast<size_t>(voice) + 1);
    if (voice >= 0) clipOfVoice_[static_cast<size_t>(voice)] = clip.name();
    records_.push_back({Record::Kind::Start, voice, clip.name(), gain, pitch, loop});
}

void RecordingAudioDevice::Stop(int voice) {
    // Asked before the base class stops the voice, so that stopping a silent voice leaves no
    // record.
    const bool wasPlaying = IsPlaying(voice);
    SilentAudioDevice::Stop(voice);
    if (wasPlaying) {
        const std::string clip = voice >= 0 && static_cast<size_t>(voice) < clipOfVoice_.size()
                                     ? clipOfVoice_[static_cast<size_t>(voice)]
                                     : "";
        records_.push_back({Record::Kind::Stop, voice, clip, 0, 0, false});
    }
}

float RecordingAudioDevice::Gain(int voice) const {
    const Voice* v = Find(voice);
    return v ? v->gain : 0.0f;
}

HeadlessGame::HeadlessGame() : HeadlessGame(Options{}) {}

HeadlessGame::HeadlessGame(Options options) {
    engine::EngineConfig config;
    config.dataDir = options.dataDir;
    config.assetsDir = options.assetsDir;
    config.configuration = std::move(options.configuration);
    config.seed = options.seed;
    config.logToStderr = options.logToStderr;
    config.platform.input = &input_;
    config.platform.audio = &audio_;
    config.platform.shell = &shell_;
    config.platform.keeper = options.keeper;
    config.platform.screenWidth = options.width;
    config.platform.drawnInSoftware = options.drawnInSoftware;
    config.platform.screenHeight = options.height;
    config.platform.screenDensity = options.density;
    config.platform.motionNeedsPermission = options.motionNeedsPermission;
    config.platform.tiltSensor = options.tiltSensor;
    // Set before the engine is built, so that its constructor already finds the display in the
    // chosen state.
    display_.state = options.display;
    display_.offers = options.offersDisplayChoices;
    config.platform.display = &display_;
    engine_ = std::make_unique<engine::Engine>(std::move(config));
}

HeadlessGame::~HeadlessGame() {
    // The engine goes first, while the devices it points to still exist.
    engine_.reset();
}

void HeadlessGame::Step(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) engine_->Frame(frameTime);
}

void HeadlessGame::RunFor(float seconds, float frameTime) {
    // Rounded to the nearest frame, since a quotient just under 60 would lose a frame if cut off.
    // At 1/60 s, 0.02 s is 1.2 frames and runs one.
    const int frames = static_cast<int>(std::lround(seconds / frameTime));
    Step(frames, frameTime);
}

}  // namespace headless
