// UI widget models, animators, audio channels and the random source.
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Checks engine parts through their public calls, mostly without running the game loop. Widget
// tests build small object trees, change state directly and read back text, rectangles or the
// calls that listeners counted. Animation and audio depend on time, so those tests advance the
// game with Step or RunFor before they look. What leaves the engine, such as sound commands and
// opened pages, is read from the records that the game's audio device and shell keep.
class WidgetsTest : public testing_support::GameTest {};

TEST_F(WidgetsTest, ButtonsFireOnlyWhenUsable) {
    GameObject& panel = GameObject::Create("panel");
    auto& button = GameObject::Create("btn", &panel).AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    button.Click();
    // From here each click is blocked by one cause alone: the button's own flag, then the parent's
    // group, then the inactive parent. Each flag is restored before the next cause is set, so only
    // the first click may count.
    button.SetInteractable(false);
    button.Click();
    button.SetInteractable(true);
    panel.AddComponent<engine::CanvasGroup>().interactable = false;
    button.Click();
    panel.GetComponent<engine::CanvasGroup>()->interactable = true;
    panel.SetActive(false);
    button.Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, InputFieldsCutLongTextAtCodePointsAndMendBrokenText) {
    GameObject& o = GameObject::Create("NameInput");
    auto& field = o.AddComponent<engine::InputField>();
    auto& display = GameObject::Create("NameTxt", &o).AddComponent<engine::Text>();
    field.textComponent = &display;
    field.characterLimit = 4;
    std::vector<std::string> changes;
    field.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    // The limit counts code points, not bytes: Z, o, ë and the whale are four code points but
    // eight bytes. A limit of four bytes would have lost the whale.
    field.SetText("Zoë🐋xyz");
    EXPECT_EQ(field.text(), "Zoë🐋");
    EXPECT_EQ(display.text(), "Zoë🐋");
    field.SetText("Zoë🐋");
    EXPECT_EQ(changes.size(), 1u) << "no change, no call";
    // The byte ff occurs nowhere in UTF-8, and c3 opens a two-byte sequence that the text ends too
    // early. Each becomes one replacement character, so the result has three code points and stays
    // under the limit.
    field.SetText(std::string("a\xff\xc3", 3));
    EXPECT_EQ(field.text(), "a\xEF\xBF\xBD\xEF\xBF\xBD") << "invalid bytes become U+FFFD";
    field.contentType = engine::ContentType::Password;
    // The limit of 4 still holds, so six typed letters show as four stars.
    field.SetText("secret");
    EXPECT_EQ(display.text(), "****");
}

// Control characters (C0, DEL, C1) and the bidirectional overrides and isolates are dropped at the
// field: a name can neither break the board's rows nor show itself reversed. The limit counts what
// is kept.
TEST_F(WidgetsTest, InputFieldsDropControlsAndBidiOverrides) {
    GameObject& o = GameObject::Create("NameInput");
    auto& field = o.AddComponent<engine::InputField>();
    field.characterLimit = 5;
    // The first case needs its explicit length of 11, because a plain literal would end at the
    // NUL. Dropping the controls leaves A, n, n, [, 2 and J, and the limit of 5 then cuts the J.
    // Had dropped characters counted, less of the text would remain.
    const struct {
        std::string typed, kept;
    } cases[] = {
        {std::string("A\0n\tn\r\n\x1b[2J", 11), "Ann[2"},
        {"Bo\x7f\xc2\x85\xc2\x9f!", "Bo!"},
        {"\xe2\x80\xae"
         "evil\xe2\x80\xac",
         "evil"},  // RLO ... PDF
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xad\xe2\x81\xa6x\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "x"},
        {"Zo\xc3\xab \xd8\xa7\xe2\x80\x8f",
         "Zo\xc3\xab \xd8\xa7"},  // right-to-left text itself stays; the limit cuts the mark
    };
    for (const auto& c : cases) {
        field.SetText(c.typed);
        EXPECT_EQ(field.text(), c.kept) << c.typed;
    }
}

TEST_F(WidgetsTest, SlidersClampAndTogglesNotifyOnChange) {
    auto& slider = GameObject::Create("s").AddComponent<engine::Slider>();
    std::vector<float> values;
    slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // 2 is clamped to 1 and reported; setting 1 again changes nothing and is silent; -1 is clamped
    // to 0 and reported. The last call moves the value without a report, so the list stays at two
    // entries.
    slider.SetValue(2.0f);
    slider.SetValue(1.0f);
    slider.SetValue(-1.0f);
    slider.SetValueWithoutNotify(0.5f);
    EXPECT_EQ(values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(slider.value(), 0.5f);
    auto& toggle = GameObject::Create("t").AddComponent<engine::Toggle>();
    int flips = 0;
    toggle.onValueChanged.AddListener([&](bool) { ++flips; });
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    EXPECT_EQ(flips, 1);
}

TEST_F(WidgetsTest, WidgetsArePlacedInCanvasUnitsAndGroupsMultiplyAlpha) {
    engine::Screen::SetSize(1920, 540);  // half the reference height: pixels are half the units
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<engine::RectTransform>().Stretch();
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    GameObject& box = GameObject::Create("box", &canvas);
    auto& rt = box.AddComponent<engine::RectTransform>();
    // Anchors and pivot all sit in the top right corner, so the offset places the box's own top
    // right corner. In canvas units its left edge is 3840 - 30 - 110 = 3700 and its lower edge
    // 1080 - 20 - 110 = 950; halved, these are the pixels 1850 and 475.
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.anchoredPosition = {-30, -20};
    rt.sizeDelta = {110, 110};
    auto& image = box.AddComponent<engine::Image>();
    image.color.a = 0.8f;
    EXPECT_EQ(rt.CanvasRect(), (engine::Rect{3840 - 140, 1080 - 130, 110, 110}));
    EXPECT_EQ(rt.ScreenRect(), (engine::Rect{1850, 475, 55, 55}));
    // The parent group's 0.5 times the image's own 0.8.
    EXPECT_FLOAT_EQ(image.EffectiveAlpha(), 0.4f);
}

// Counts the messages that clip events send to the animator's object. The result tells the sender
// whether the message was handled, so unknown names give false.
class Beeper : public engine::Component {
  public:
    int boops = 0, boop2s = 0;
    bool OnMessage(std::string_view m) override {
        if (m == "playBoop") return ++boops, true;
        if (m == "playBoop2") return ++boop2s, true;
        return false;
    }
};

TEST_F(WidgetsTest, AnimatorsPlayStatesFollowBoolsAndCallMethodsFromClipEvents) {
    auto count = std::make_shared<engine::AnimationClip>();
    count->name = "CountDown";
    count->length = 4;
    count->curves.push_back(
        {"", engine::AnimatedProperty::LocalScale, {{0, Vector3::one()}, {4, {3, 3, 3}}}});
    count->events = {{0, "playBoop"}, {1, "playBoop"}, {2, "playBoop"}, {3, "playBoop2"}};
    auto big = std::make_shared<engine::AnimationClip>();
    big->name = "Big";
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"CountDown", count}, {"Big", big}};
    // The empty source name lets this transition leave CountDown although it doesn't name that
    // state.
    controller->transitions = {{"", "Big", "Bigger", true}};
    GameObject& o = GameObject::Create("CountDown");
    auto& beeper = o.AddComponent<Beeper>();
    auto& animator = o.AddComponent<engine::Animator>();
    animator.controller = controller;
    animator.Play("CountDown");
    // Stops just past the event at 2 s, so the events at 0, 1 and 2 have fired but not the one at
    // 3. The scale is then about 1 + 2 * 2.05 / 4 = 2.025, within the tolerance.
    RunFor(2.05f);
    EXPECT_EQ(beeper.boops, 3);
    EXPECT_NEAR(o.transform().localScale().x, 2.0f, 0.05f);
    animator.speed = 0;
    RunFor(3.0f);
    EXPECT_EQ(beeper.boop2s, 0) << "a speed of 0 holds the animation";
    animator.speed = 1;
    // The clip resumes at about 2.05 s, not at 5.05 s, so this second passes the event at 3 s and
    // stops before the clip's end at 4 s.
    RunFor(1.0f);
    EXPECT_EQ(beeper.boop2s, 1);
    animator.SetBool("Bigger", true);
    Step();
    EXPECT_EQ(animator.currentState(), "Big");
    testing_support::LogCapture log;
    // An unknown state is reported in the log, which is why the capture has to exist before this
    // call.
    animator.Play("Nope");
    EXPECT_TRUE(log.Contains("no state Nope"));
}

TEST_F(WidgetsTest, ChannelsPlayStopAndFollowTheirGroupsVolume) {
    auto& mixer = engine().audio().Mixer("Main");
    auto& group = mixer.AddGroup("Master", "volume");
    GameObject& o = GameObject::Create("speaker");
    auto& source = o.AddComponent<engine::AudioSource>();
    source.clip = std::make_shared<engine::AudioClip>("beep", 100, 1, std::vector<float>(50, 0.0f));  // 0.5 s
    source.outputAudioMixerGroup = &group;
    source.SetVolume(0.5f);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // -20 dB is a factor of 0.1, which with the source's own 0.5 gives 0.05. The change comes
    // after Play, so it must reach a channel that is already sounding; the Step carries it there.
    mixer.SetFloat("volume", -20.0f);
    Step();
    EXPECT_NEAR(game().audio().Gain(0), 0.05f, 1e-5f);
    RunFor(0.6f);
    EXPECT_FALSE(source.isPlaying()) << "a clip ends by itself";
    source.SetLoop(true);
    source.Play();
    // Ten times the clip's length, so only looping can keep the source playing.
    RunFor(5.0f);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    const auto& records = game().audio().records();
    // Two plays and one stop: neither the volume change nor the clip's own end adds a record.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.back().kind, headless::RecordingAudioDevice::Record::Kind::Stop);
}

TEST_F(WidgetsTest, TheRandomSourceIsSeededAndKeepsItsRanges) {
    engine::Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) first.push_back(engine::Random::Range(0, 6));
    engine::Random::InitState(42);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(engine::Random::Range(0, 6), first[static_cast<size_t>(i)]);
    // Both ends of the range must turn up among the 200 draws. The fixed seed makes that the same
    // on every run rather than a matter of luck.
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 5) << "the upper end is excluded";
    EXPECT_EQ(*std::min_element(first.begin(), first.end()), 0);
    for (int i = 0; i < 1000; ++i) {
        const float f = engine::Random::Range(0.25f, 0.75f);
        ASSERT_GE(f, 0.25f);
        // Unlike the integer form, the float form may return its upper end.
        ASSERT_LE(f, 0.75f);
        ASSERT_LE(engine::Random::insideUnitSphere().magnitude(), 1.0f);
    }
    // An empty integer range gives its lower end, although the upper end is otherwise excluded.
    EXPECT_EQ(engine::Random::Range(3, 3), 3);
}

TEST_F(WidgetsTest, QualityStepsStopAtTheEndsAndAPageOpensThroughThePlatform) {
    engine::QualitySettings::SetQualityLevel(0);
    engine::QualitySettings::DecreaseLevel();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    // Ten steps reach the top from level 0 as long as there are at most eleven presets; a longer
    // list needs more steps here.
    for (int i = 0; i < 10; ++i) engine::QualitySettings::IncreaseLevel();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(),
              static_cast<int>(engine::QualitySettings::presets().size()) - 1);
    engine::Application::OpenURL("https://example.org/");
    EXPECT_EQ(game().shell().urls, (std::vector<std::string>{"https://example.org/"}));
}

}  // namespace
