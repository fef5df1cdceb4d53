// The end-of-level stars.
#include <gtest/gtest.h>

#include "content/Sounds.h"
#include "core/AudioManager.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "progress/StarAnimator.h"
#include "progress/StarControl.h"
#include "progress/Stars.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Settings;
using icefloe::StarTint;

// Plays the end of level 3: a score text is set, the game over panel is activated, and the stars,
// tints, fanfare and stored best count are checked over time. The panel is made by the builder
// registered for scene 3, so loading that scene again gives a fresh one and Build points the
// members at the new objects. Pointers kept from before a reload must not be used.
class StarControlTest : public testing_support::GameTest {
  protected:
    StarControlTest() {
        engine().scenes().Register(3, "Level3",
                                   std::function<void(engine::Scene&)>([this](engine::Scene&) { Build(); }));
        engine().LoadFirstScene(3);
    }
    void Build() {
        auto& registry = GameObject::Create("AudioManager").AddComponent<icefloe::AudioManager>();
        registry.sounds = content::GameSounds();
        scoreText = &GameObject::Create("ScoreTxt").AddComponent<engine::Text>();
        panel = &GameObject::Create("GameOverPanel");
        stars = &panel->AddComponent<icefloe::StarControl>();
        for (int i = 0; i < 3; ++i) {
            GameObject& slot = GameObject::Create("Slot" + std::to_string(i + 1), panel);
            slots[i] = &slot.AddComponent<engine::Image>();
            GameObject& star = GameObject::Create("Star" + std::to_string(i + 1), &slot);
            (i == 0   ? stars->star1
             : i == 1 ? stars->star2
                      : stars->star3) = &star.AddComponent<engine::Image>();
            star.SetActive(false);
        }
        GameObject& perfect = GameObject::Create("Perfect", panel);
        stars->perfect = &perfect.AddComponent<engine::Text>();
        perfect.SetActive(false);
        panel->SetActive(false);
    }
    // The text goes in first, because the panel works out its stars when it is activated.
    void Finish(const std::string& score) {
        scoreText->SetText(score);
        panel->SetActive(true);
    }
    // Looks at the star's own flag, which does not depend on whether the panel is visible. The
    // star is the slot's only child, hence index 0.
    bool Shown(int i) const { return slots[i]->transform().GetChild(0)->gameObject().activeSelf(); }
    bool Tinted(int i) const { return slots[i]->color == StarTint; }
    int Fanfares() const {
        int n = 0;
        for (const auto& r : game_->audio().records()) n += r.clip == "Fanfare";
        return n;
    }

    engine::Text* scoreText = nullptr;
    GameObject* panel = nullptr;
    icefloe::StarControl* stars = nullptr;
    engine::Image* slots[3] = {};
};

TEST_F(StarControlTest, TheScoreDecidesTheStarsAndTheBestCountIsKept) {
    struct Case {
        const char* score;
        int stars;
    };
    // The scores stand on both sides of each threshold: one star from 5, two from 15, three from
    // 30.
    for (const Case c :
         {Case{"4", 0}, Case{"5", 1}, Case{"14", 1}, Case{"15", 2}, Case{"29", 2}, Case{"30", 3}}) {
        // The stored count is only ever raised. Without this reset the 1 left by score 5 would
        // hide a missing store for score 14.
        Settings::SetInt("Level3Stars", 0);
        Finish(c.score);
        RunFor(6.0f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Shown(i), i < c.stars) << c.score << " star " << i + 1;
            EXPECT_EQ(Tinted(i), i < c.stars) << c.score << " star " << i + 1;
        }
        EXPECT_EQ(Settings::GetInt("Level3Stars"), c.stars) << c.score;
        engine().scenes().LoadScene(3);  // a fresh panel
        Step();
    }
    // The sound records outlast the scene loads, so this covers all six rows: only the score of 30
    // plays the fanfare.
    EXPECT_EQ(Fanfares(), 1);
}

TEST_F(StarControlTest, ThreeStarsPlayInOneAfterAnother) {
    Finish("31");
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Tinted(0));
    EXPECT_EQ(Settings::GetInt("Level3Stars"), 3) << "stored at once";
    // Each star takes a second: it is shown first, and its slot is tinted when the next one
    // appears. The third tint and the perfect text are therefore due by 3 seconds.
    RunFor(1.0f);
    EXPECT_TRUE(Tinted(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Tinted(1));
    RunFor(2.0f);
    EXPECT_TRUE(Tinted(2));
    EXPECT_TRUE(stars->perfect->gameObject().activeSelf());
    EXPECT_EQ(Fanfares(), 1);
    RunFor(2.5f);
    EXPECT_FALSE(stars->perfect->gameObject().activeSelf());
}

TEST_F(StarControlTest, TheStoredCountIsOnlyRaisedAndBadScoresStoreNothing) {
    Settings::SetInt("Level3Stars", 3);
    Finish("7");
    RunFor(1.0f);
    EXPECT_TRUE(Tinted(0));
    EXPECT_EQ(Settings::GetInt("Level3Stars"), 3);
    panel->SetActive(false);
    panel->SetActive(true);  // shown again in the same level: the same stars again
    EXPECT_TRUE(Shown(0));

    // An empty text, trailing letters, a word and a number too large for an int. Reading 12a as 12
    // would give one star, the same as the stored 1, so only the check of the shown star would
    // notice it.
    for (const char* bad : {"", "12a", "twelve", "99999999999"}) {
        engine().scenes().LoadScene(3);
        Step();
        Settings::SetInt("Level3Stars", 1);
        Finish(bad);
        RunFor(1.0f);
        EXPECT_FALSE(Shown(0)) << bad;
        EXPECT_EQ(Settings::GetInt("Level3Stars"), 1) << bad;
    }
}

TEST_F(StarControlTest, AStarsPoofPlaysCollectAndGoesAfterASecond) {
    // An empty builder is enough, since the test only counts the poof as a child of the star. The
    // panel is never activated here, so the message has to reach an inactive star.
    engine::Resources::Register("Prefabs/Effects/Poof", [](GameObject&) {});
    auto& animator = stars->star1->gameObject().AddComponent<icefloe::StarAnimator>();
    animator.PoofItem = engine::Resources::Load("Prefabs/Effects/Poof");
    stars->star1->gameObject().SendMessage(icefloe::messages::SpawnPoof);
    EXPECT_EQ(stars->star1->transform().childCount(), 1u);
    EXPECT_EQ(game_->audio().records().back().clip, "Collect");
    RunFor(1.05f);
    EXPECT_EQ(stars->star1->transform().childCount(), 0u);
}

}  // namespace
