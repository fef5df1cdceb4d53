// The game's sounds and music, synthesised in code (no sound files are packaged).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "engine/Audio.h"

namespace content {

// The clip of that name, made on first use and kept for the rest of the run. Its samples are made when
// first played, unless MakeSounds or MakeNextSound made them before.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name);
// Makes the samples of every sound, the music first (from any thread: beside the game's frames).
void MakeSounds();
// Makes the samples of the next sound that nobody has begun; false once there is none (a frame's
// share of the work where there are no threads).
bool MakeNextSound();
// Every sound record the registry needs, with its volume, pitch and loop.
std::vector<icefloe::Sound> GameSounds();
// The effects and music groups of the game's mixer (made on first use).
engine::AudioMixerGroup& MasterGroup();
engine::AudioMixerGroup& MusicGroup();

}  // namespace content
