// Sound through OpenAL Soft, on its silent "null" output (the sound card of a test machine), and
// the silent stand-in where there is no output at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "backend/gl/OpenAlDevice.h"

namespace {

using desktop::OpenAlDevice;

// Makes a quiet mono sine at 22050 samples a second. Each sample advances the phase by 0.1 radian,
// which gives about 351 Hz, and the length is cut to whole samples: 0.05 s gives 1102.
std::shared_ptr<engine::AudioClip> Tone(const char* name, float seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.1f);
    return std::make_shared<engine::AudioClip>(name, 22050, 1, std::move(samples));
}

// Waits up to two seconds for the channel to fall silent.
bool EndsWithin(const OpenAlDevice& device, int voice) {
    // The steady clock keeps the limit at two seconds even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (device.IsPlaying(voice)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class OpenAlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        device = OpenAlDevice::Open();
        if (!device) SKIP_TEST_BECAUSE("OpenAL Soft has no output here, not even its null output");
    }
    std::unique_ptr<OpenAlDevice> device;
};

TEST_F(OpenAlDeviceTest, AChannelPlaysItsClipToTheEndOrLoopsUntilStopped) {
    const int voice = device->CreateVoice();
    ASSERT_GE(voice, 0);
    auto beep = Tone("Beep", 0.05f);
    device->Start(voice, *beep, 1.0f, 1.0f, false);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_TRUE(EndsWithin(*device, voice));

    device->Start(voice, *beep, 0.5f, 2.0f, true);
    // 200 ms is four times the clip's 0.05 s, so a channel still playing by then must have looped.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(device->IsPlaying(voice)) << "a looping clip keeps playing";
    device->SetLoop(voice, false);
    EXPECT_TRUE(EndsWithin(*device, voice)) << "and ends once it no longer loops";

    device->Start(voice, *beep, 1.0f, 1.0f, true);
    device->Stop(voice);
    // There is no wait here: Stop has to take effect by the time it returns, even on a looping
    // clip.
    EXPECT_FALSE(device->IsPlaying(voice));
    device->DestroyVoice(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
}

TEST_F(OpenAlDeviceTest, EachClipIsUploadedOnceAndChannelsAreReused) {
    auto a = Tone("A", 0.02f), b = Tone("B", 0.02f);
    const int first = device->CreateVoice(), second = device->CreateVoice();
    ASSERT_NE(first, second);
    device->Start(first, *a, 1, 1, false);
    device->Start(second, *a, 1, 1, false);
    device->Start(first, *b, 1, 1, false);
    // Three starts used two clips; uploading `a` again for the second channel would make the count
    // 3.
    EXPECT_EQ(device->bufferCount(), 2u);
    device->DestroyVoice(first);
    EXPECT_EQ(device->CreateVoice(), first) << "a closed channel's slot is given out again";
}

TEST_F(OpenAlDeviceTest, OddValuesNeitherFailNorPlayNoise) {
    const int voice = device->CreateVoice();
    auto beep = Tone("Beep", 0.05f);
    device->Start(voice, *beep, NAN, -3.0f, false);
    device->SetGain(voice, INFINITY);
    device->SetPitch(voice, NAN);
    // Whatever the device makes of NaN, infinity and a negative value, the clip must still finish;
    // a channel stuck at no speed would run into the two seconds.
    EXPECT_TRUE(EndsWithin(*device, voice));
    engine::AudioClip empty("Empty", 22050, 1, {});
    device->Start(voice, empty, 1, 1, false);
    EXPECT_FALSE(device->IsPlaying(voice));
    // Channels that do not exist.
    device->Start(99, *beep, 1, 1, false);
    device->Stop(-1);
    EXPECT_FALSE(device->IsPlaying(99));
    // A stereo clip with a sample out of range.
    engine::AudioClip stereo("Stereo", 44100, 2, {0.5f, -0.5f, 3.0f, NAN});
    device->Start(voice, stereo, 1, 1, false);
    EXPECT_TRUE(EndsWithin(*device, voice));
}

// The game's sounds are made beside its first frames: a start asked for before its clip's samples
// are there waits for them (counted as playing), and plays once they are, whoever makes them; a
// stop or a change while it waits holds.
TEST_F(OpenAlDeviceTest, AClipMadeAfterItIsAskedForPlaysWhenItIsThere) {
    enum class Then { MadeBeside, MadeByNobody, Stopped, LoopedMeanwhile };
    for (const Then then : {Then::MadeBeside, Then::MadeByNobody, Then::Stopped, Then::LoopedMeanwhile}) {
        SCOPED_TRACE(static_cast<int>(then));
        int made = 0;
        auto later =
            std::make_shared<engine::AudioClip>(engine::AudioClip::MadeWhenNeeded("Later", 22050, 1, [&made] {
                ++made;
                return Tone("Made", 0.05f)->samples();
            }));
        const int voice = device->CreateVoice();
        const size_t uploaded = device->bufferCount();
        device->Start(voice, *later, 1.0f, 1.0f, false);
        EXPECT_TRUE(device->IsPlaying(voice)) << "waiting for its samples counts as playing";
        EXPECT_FALSE(later->begun()) << "the start makes nothing itself";
        if (then == Then::Stopped) device->Stop(voice);
        if (then == Then::LoopedMeanwhile) device->SetLoop(voice, true);
        if (then == Then::MadeByNobody) {
            for (int frame = 0; frame < OpenAlDevice::kPatience; ++frame) device->Update(1.0f / 60.0f);
            EXPECT_FALSE(later->begun()) << "the frames after the start leave the making to the game";
        } else {
            std::thread([&] { later->MakeSamples(); }).join();
        }
        device->Update(1.0f / 60.0f);
        if (then == Then::Stopped) {
            EXPECT_FALSE(device->IsPlaying(voice));
            EXPECT_EQ(device->bufferCount(), uploaded) << "a stopped start uploads nothing";
        } else {
            EXPECT_EQ(made, 1);
            EXPECT_EQ(device->bufferCount(), uploaded + 1);
            EXPECT_TRUE(device->IsPlaying(voice)) << "it plays now";
            if (then == Then::LoopedMeanwhile) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                EXPECT_TRUE(device->IsPlaying(voice)) << "the loop asked for while it waited holds";
                device->Stop(voice);
            }
            EXPECT_TRUE(EndsWithin(*device, voice));
        }
        device->DestroyVoice(voice);
    }
}

// OpenAL keeps its own sixteen-bit copy of every sound it was given: the clip's floats (the music's
// are most of the sounds' memory) go, the clip keeps its length, it plays again from the device's
// copy, and only someone asking for the samples themselves has them made again, the same.
TEST_F(OpenAlDeviceTest, AnUploadedClipLetsItsSamplesGoAndPlaysOnFromTheDevicesCopy) {
    int made = 0;
    auto clip =
        std::make_shared<engine::AudioClip>(engine::AudioClip::MadeWhenNeeded("Kept", 22050, 1, [&made] {
            ++made;
            return Tone("Made", 0.3f)->samples();
        }));
    auto given = Tone("Given", 0.3f);
    const std::vector<float> first = clip->samples();
    const float length = clip->length();
    const int voice = device->CreateVoice(), other = device->CreateVoice();
    device->Start(voice, *clip, 1.0f, 1.0f, false);
    device->Start(other, *given, 1.0f, 1.0f, false);
    EXPECT_FALSE(clip->ready()) << "its samples were let go";
    EXPECT_FLOAT_EQ(clip->length(), length);
    clip->MakeSamples();
    EXPECT_FALSE(clip->ready()) << "making the sounds ahead leaves it alone";
    EXPECT_TRUE(given->ready()) << "samples handed in whole cannot be made again: they stay";
    EXPECT_EQ(given->samples().size(), first.size());
    const size_t uploaded = device->bufferCount();
    device->Start(other, *clip, 1.0f, 1.0f, false);
    EXPECT_TRUE(device->IsPlaying(other));
    EXPECT_EQ(device->bufferCount(), uploaded) << "played from the copy the device holds";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(clip->samples(), first) << "asked for, they are made again";
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(EndsWithin(*device, voice));
    EXPECT_TRUE(EndsWithin(*device, other));
}

// Without any output the game plays on silently. OpenAL Soft chooses its outputs once a process, so
// this runs in a fresh one.
TEST(OpenAudioDevice, FallsBackToSilenceWithoutASoundCard) {
    // The "threadsafe" style runs the test program again for the child instead of only forking,
    // which is what gives OpenAL Soft a new start. The child reports through its exit code: 0
    // needs both the silent device and a channel that counts as playing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-output", 1);
            auto device = desktop::OpenAudioDevice();
            const bool silent = dynamic_cast<engine::SilentAudioDevice*>(device.get()) != nullptr;
            auto clip = Tone("Beep", 0.05f);
            const int voice = device->CreateVoice();
            device->Start(voice, *clip, 1, 1, false);
            std::exit(silent && device->IsPlaying(voice) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
