// The sound registry.
#include <gtest/gtest.h>

#include "content/Sounds.h"
#include "core/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using icefloe::AudioManager;
using Record = headless::RecordingAudioDevice::Record;

// Runs the sound registry against an audio device that records starts and stops instead of playing
// them. The helpers build a registry inside a scene build, make short silent clips, and turn the
// device's records into text such as "start Party", which the tests compare in order. The first
// step of a registry holding the game's sounds starts the menu music, so tests that count later
// records or log lines step first and clear or capture afterwards.
class AudioManagerTest : public testing_support::GameTest {
  protected:
    AudioManager& MakeRegistry(std::vector<icefloe::Sound> sounds) {
        engine::Engine::Current().BeginBuild();  // fields are set before it wakes, as in a scene
        auto& registry = GameObject::Create("AudioManager").AddComponent<AudioManager>();
        registry.master = &content::MasterGroup();
        registry.music = &content::MusicGroup();
        registry.sounds = std::move(sounds);
        engine::Engine::Current().EndBuild();
        return registry;
    }
    // Despite the name it lists stops as well, in the order the device recorded them, so one
    // comparison covers what was played and what was cut off.
    std::vector<std::string> Starts() const {
        std::vector<std::string> out;
        for (const auto& r : game_->audio().records())
            out.push_back((r.kind == Record::Kind::Start ? "start " : "stop ") + r.clip);
        return out;
    }
    // 200 silent samples at 100 a second make a clip of 2 s. The clip's name can differ from the
    // sound's, which lets a test tell two sounds of one name apart in the records.
    static icefloe::Sound Named(const std::string& name, const std::string& clip, bool loop = false) {
        return {name, std::make_shared<engine::AudioClip>(clip, 100, 1, std::vector<float>(200, 0.0f)),
                1,    1,
                loop, nullptr};
    }
};

TEST_F(AudioManagerTest, StartsTheMenuMusicAndSwitchesTracks) {
    auto& registry = MakeRegistry(content::GameSounds());
    Step();
    EXPECT_EQ(Starts(), (std::vector<std::string>{"start Party"}));
    game_->audio().ClearRecords();
    registry.MenuStart();  // already playing: restarts from the beginning
    registry.BonusStart();
    registry.GameStart();
    // Starting the track that already plays records no stop, while a change of track stops the old
    // one before it starts the new.
    EXPECT_EQ(Starts(), (std::vector<std::string>{"start Party", "stop Party", "start Uplifting",
                                                  "stop Uplifting", "start CheerfulWhistle"}));
}

TEST_F(AudioManagerTest, RoutesOnlyTheThreeMusicNamesToTheMusicGroup) {
    // "party" differs from the music's name only in its case and must go with the effects.
    auto& registry = MakeRegistry({Named("Party", "a"), Named("party", "b"), Named("Collect", "c")});
    EXPECT_EQ(registry.sounds[0].source->outputAudioMixerGroup, &content::MusicGroup());
    EXPECT_EQ(registry.sounds[1].source->outputAudioMixerGroup, &content::MasterGroup());
    EXPECT_EQ(registry.sounds[2].source->outputAudioMixerGroup, &content::MasterGroup());
    // The music slider at 0: 20 ln 0 is minus infinity; the mixer takes its floor, silence.
    content::MusicGroup().audioMixer().SetFloat("music", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(content::MusicGroup().gain(), 0.0f);
    float db = 0;
    ASSERT_TRUE(content::MusicGroup().audioMixer().GetFloat("music", db));
    EXPECT_EQ(db, engine::AudioMixer::Floor);
}

TEST_F(AudioManagerTest, UnknownNamesAreLoggedDuplicatesNeverPlayAndStoppingSilenceIsQuiet) {
    auto& registry = MakeRegistry({Named("Jump", "first"), Named("Jump", "second")});
    // Comes before the log is captured, so that nothing this first step logs is counted among the
    // two lines below.
    Step();
    game_->audio().ClearRecords();
    testing_support::LogCapture log;
    registry.Play("Jump");
    registry.Play("Jmp");
    registry.Stop("Kiss");
    // Of two sounds with the same name the first registered is the one that plays.
    EXPECT_EQ(Starts(), (std::vector<std::string>{"start first"}));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].second, "Sound: Jmp not found!");
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Warning);
    EXPECT_EQ(log.lines[1].second, "Sound: Kiss not found!");
    game_->audio().ClearRecords();
    Step(10);  // the 2 s clip ends by itself after the time
    registry.Stop("Jump");
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(AudioManagerTest, ASecondRegistryGivesWayAndTheFirstClosesTheDatabaseAtQuit) {
    auto& first = MakeRegistry(content::GameSounds());
    auto& second = MakeRegistry(content::GameSounds());
    // Turns false once the object is destroyed. The plain reference must not be used after the
    // step, as the second registry is gone by then.
    engine::Ref<GameObject> secondObject(&second.gameObject());
    Step();
    EXPECT_EQ(AudioManager::instance.get(), &first);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Starts(), (std::vector<std::string>{"start Party"})) << "the one that gave way starts nothing";
    int closed = 0;
    AudioManager::closeScoreDatabase = [&] { ++closed; };
    engine().Shutdown();
    // Once, although two registries were made: the one that gave way does not close the database
    // too.
    EXPECT_EQ(closed, 1);
}

TEST_F(AudioManagerTest, TheRegistryOutlivesSceneLoads) {
    // The new scene builds nothing, so a registry found after the load can only be the old one.
    engine().scenes().Register(1, "One", std::function<void(engine::Scene&)>([](engine::Scene&) {}));
    auto& registry = MakeRegistry(content::GameSounds());
    engine().scenes().LoadScene(1);
    Step(2);
    EXPECT_EQ(AudioManager::instance.get(), &registry);
}

}  // namespace
