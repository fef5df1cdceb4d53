// The synthesised sounds and music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "core/SoundNames.h"

namespace {

TEST(GameSounds, TheRegistryHoldsEverySoundOnceAndOnlyTheMusicLoops) {
    std::vector<std::string> registered;
    for (const icefloe::Sound& sound : content::GameSounds()) {
        registered.push_back(sound.name);
        const bool music = std::find(std::begin(icefloe::sounds::Music), std::end(icefloe::sounds::Music),
                                     sound.name) != std::end(icefloe::sounds::Music);
        EXPECT_EQ(sound.loop, music) << sound.name;
        EXPECT_LT(sound.volume, music ? 1.0f : 1.01f) << sound.name << ": the music below the effects";
    }
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(std::unique(registered.begin(), registered.end()), registered.end()) << "each once";
    EXPECT_EQ(registered.size(), 17u);
    // The fence's own sound is made too, though the registry does not hold it.
    EXPECT_EQ(std::count(registered.begin(), registered.end(), icefloe::sounds::FenceBreak), 0);
    EXPECT_GT(content::Clip(icefloe::sounds::FenceBreak)->samples().size(), 1000u);
}

TEST(GameSounds, EverySoundIsAudibleAndWithinRange) {
    const std::vector<icefloe::Sound> sounds = content::GameSounds();
    ASSERT_FALSE(sounds.empty());
    for (const icefloe::Sound& sound : sounds) {
        ASSERT_TRUE(sound.clip) << sound.name;
        const auto& samples = sound.clip->samples();
        ASSERT_FALSE(samples.empty()) << sound.name;
        float peak = 0;
        for (const float v : samples) {
            ASSERT_TRUE(std::isfinite(v)) << sound.name;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LE(peak, 1.0f) << sound.name;
        EXPECT_GT(peak, 0.05f) << sound.name << " is silent";
    }
}

// A sound the device has its own copy of lets its samples go; made again for whoever asks, every
// sound is the same to the last sample (the synthesis keeps no state between makings).
TEST(GameSounds, ASoundLetGoIsMadeAgainTheSame) {
    for (const char* name : icefloe::sounds::All) {
        const auto clip = content::Clip(name);
        const std::vector<float> first = clip->samples();
        clip->ReleaseSamples();
        EXPECT_FALSE(clip->ready()) << name;
        EXPECT_EQ(clip->samples(), first) << name;
    }
}

TEST(GameSounds, TheMusicLoopsWithoutASeam) {
    for (const char* name : icefloe::sounds::Music) {
        const auto clip = content::Clip(name);
        EXPECT_GT(clip->length(), 10.0f) << name;
        const auto& s = clip->samples();
        ASSERT_GT(s.size(), 2u);
        // The end runs into the start as the music runs on either side of that point: the jump is no
        // larger than twice the steps beside it, or than a typical step of the music.
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        const float beside = std::max(steps.front(), steps.back());
        std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                         steps.end());
        const float typical = steps[steps.size() / 2];
        EXPECT_LE(std::abs(s.front() - s.back()), std::max(2.0f * beside, typical)) << name;
    }
}

}  // namespace
