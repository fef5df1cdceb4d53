// The synthesised sounds and music.
#include <gtest/gtest.h>

#include <cmath>

#include "content/Sounds.h"

namespace {

TEST(GameSounds, EverySoundIsAudibleAndWithinRange) {
    for (const icefloe::Sound& sound : content::GameSounds()) {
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
    for (const char* name : {"Party", "CheerfulWhistle", "Uplifting"}) {
        const auto clip = content::Clip(name);
        EXPECT_GT(clip->length(), 10.0f) << name;
        const auto& s = clip->samples();
        // The end runs into the start as smoothly as any two neighbouring samples do.
        float largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << name;
    }
}

}  // namespace
