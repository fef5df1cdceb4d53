// The synthesised sounds and music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "core/SoundNames.h"

namespace {

TEST(GameSounds, TheRegistryHoldsEverySoundTheGamePlays) {
    std::vector<std::string> registered,
        played(std::begin(icefloe::sounds::All), std::end(icefloe::sounds::All));
    for (const icefloe::Sound& sound : content::GameSounds()) registered.push_back(sound.name);
    std::sort(registered.begin(), registered.end());
    std::sort(played.begin(), played.end());
    EXPECT_EQ(registered, played);
    EXPECT_EQ(played.size(), 17u);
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
