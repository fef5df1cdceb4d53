// icefloe-sim: its scripts, its trace, and a minimal level played from a script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "SimTrace.h"
#include "app/sim/SimRunner.h"
#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

using sim_testing::RunSim;
using sim_testing::Trace;

// A search that starts from an index found earlier checks the order of the events as well as their
// presence; the others look through the whole trace.
TEST(SimRunnerTest, AMinimalLevelShowsItsCountdownBonusesPopupsAndFade) {
    sim::Options o;
    o.scene = 1;
    o.seconds = 19;
    o.traceUi = true;
    o.script = ICEFLOE_SOURCE_DIR "/tests/data/sim/minimal_level.script";
    const Trace t = RunSim(o);
    ASSERT_EQ(t.code, 0) << t.err;
    // The two decimals after the frame are real time and level time. Spawns are not traced in this
    // run, so their kind is not listed. The space after the kind is required even when the detail
    // is empty.
    const std::regex format(
        R"(^\d+ \d+\.\d{3} \d+\.\d{3} (event|sound play|sound stop|log (info|warning|error)|scene|text|active) .*$)");
    for (const auto& line : t.lines) EXPECT_TRUE(std::regex_match(line, format)) << line;

    EXPECT_EQ(t.Find("scene 1"), 0);
    // The countdown runs from 4 s on (it shows 30 from the start, so its first new value is 29).
    const int running = t.Find("text TimerTxt 29");
    ASSERT_GE(running, 0);
    // The first change is due half a second after the start at 4 s, with 29.5 s left, and not
    // after a whole second.
    EXPECT_NEAR(t.LevelTime(running), 4.5, 0.05);
    const int bonus = t.Find("event TimeAdded", running);
    ASSERT_GE(bonus, 0);
    // The new number must stand exactly six trace lines after the event, so a line newly traced
    // between the two shifts this index.
    EXPECT_EQ(t.Find("text TimerTxt 34", bonus), bonus + 6) << "29 and 5 seconds more, on the next frame";
    EXPECT_GE(t.Find("active TimerNotificationPanel 1", bonus), 0);
    EXPECT_GE(t.Find("text PopupText Oops! Fish grows your belly!", bonus), 0);
    const int step = t.Find("text PopupText Oh dear! The iceberg weakens!");
    ASSERT_GE(step, 0);
    EXPECT_EQ(t.Find("text PopupText Grease up!"), -1) << "dropped while the step message was up";
    const int warning = t.Find("text PopupText ! WARNING !", step);
    ASSERT_GE(warning, 0);
    // Find compares the whole text, so this matches a popup set to the empty string and not one
    // that shows words.
    EXPECT_GE(t.Find("text PopupText ", warning), 0) << "the warning blinks";
    // Paused between 12 and 14 s of real time: the countdown shows no new value then.
    const int paused = t.Find("active PausePanel 1");
    const int resumed = t.Find("active PausePanel 0", paused);
    ASSERT_GT(resumed, paused);
    for (int i = paused + 1; i < resumed; ++i)
        EXPECT_EQ(t.lines[static_cast<size_t>(i)].find("TimerTxt"), std::string::npos);
    EXPECT_GE(t.Find("text AdditionTxt +10 seconds", resumed), 0);
    // The menu button fades back to the menu, whose music starts.
    const int menu = t.Find("scene 0", resumed);
    ASSERT_GT(menu, 0);
    EXPECT_LT(t.Find("sound play Party", resumed), menu) << "the menu music starts with the fade request";
}

TEST(SimRunnerTest, BadScriptsStopBeforeTheRunWithTheLineNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.0 jump\n", ":1: unknown command \"jump\""},
        {"# fine\n1 tilt 0 0\n", ":2: wrong number of arguments for tilt"},
        {"x event Jump\n", ":1: a line starts with its time"},
        {"1 touch press 10 10\n", ":1: touch begin|move|end"},
        {"1 key enter\n", ":1: key space|escape"},
        {"1 timescale -1\n", ":1: timescale needs"},
        // Values beyond what the game's numbers hold (1e39 became an infinite time scale).
        {"1 timescale 1e39\n", ":1: timescale needs a number from 0 to 100"},
        {"1 timescale 100.5\n", ":1: timescale needs a number from 0 to 100"},
        {"1 timescale nan\n", ":1: timescale needs"},
        {"1 tilt 0 0 1e39\n", ":1: tilt needs three numbers from -16 to 16"},
        {"1 tilt 0 -17 0\n", ":1: tilt needs three numbers from -16 to 16"},
        {"1 touch begin 1e39 10\n", ":1: touch needs pixel coordinates from -100000 to 100000"},
        {"1 touch end 10 -100001\n", ":1: touch needs pixel coordinates"},
        {"1 touch begin 10 10 99999999999\n", ":1: the finger is a whole number from 0 to 99"},
        {"1 touch begin 10 10 100\n", ":1: the finger is a whole number from 0 to 99"},
        {"inf quit\n", ":1: a line starts with its time"},
    };
    for (const auto& [script, message] : cases) {
        std::string error;
        EXPECT_FALSE(sim::ParseScript(script, "s.script", error)) << script;
        EXPECT_NE(error.find(std::string("s.script") + message), std::string::npos) << error;
    }
    std::string error;
    // The limits are inclusive: 100, -16, 16, -100000 and finger 99 are taken here, while 100.5,
    // -17, -100001 and finger 100 are refused above.
    EXPECT_TRUE(sim::ParseScript(
        "0 timescale 100\n0 timescale 0\n0 tilt -16 16 0\n0 touch begin 100000 0 99\n0 touch end -100000 0\n",
        "s", error))
        << "the bounds themselves are taken: " << error;
    // The name keeps its inner space but loses the "#" part and the blanks before it. `quit` is
    // written second but has the earlier time 0, so it must come first.
    const auto ok =
        sim::ParseScript("2 type NameInput Zoë O'Brien  # not a comment? yes it is\n0 quit\n", "s", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->front().name, "quit") << "sorted by time";
    EXPECT_EQ(ok->back().args[1], "Zoë O'Brien");

    testing_support::TempDir dir;
    const std::string path = dir.file("bad.script");
    // The first line is valid, yet the output must stay empty: an error further down stops the run
    // before that line takes effect.
    ASSERT_TRUE(engine::files::WriteAtomic(path, "0.5 event TimeAdded\n1.0 fly\n"));
    sim::Options o;
    o.script = path;
    std::ostringstream out, err;
    EXPECT_EQ(sim::Run(o, out, err), 2);
    EXPECT_NE(err.str().find("bad.script:2"), std::string::npos);
    EXPECT_TRUE(out.str().empty()) << "nothing ran";
}

// A script is read only from a regular file within its bound: a FIFO used to hang the runner, a link
// to a device to be read without end.
TEST(SimRunnerTest, AScriptThatIsNoRegularFileOrTooLargeIsNotRead) {
    testing_support::TempDir dir;
    const std::string path = dir.file("s.script");
    // The label is also the reason looked for in the error text, so a change to the runner's
    // wording has to be made here too.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a character device", [&] { std::filesystem::create_symlink("/dev/urandom", path); }},
        {"larger than 4 MiB",
         [&] {
             ASSERT_TRUE(engine::files::WriteAtomic(path, "0 quit\n"));
             // Growing a valid script keeps "0 quit" in front, so the size, one byte over the
             // bound, is the reason to refuse it.
             std::filesystem::resize_file(path, sim::MaxScriptBytes + 1);
         }},
    };
    for (const auto& [why, make] : cases) {
        SCOPED_TRACE(why);
        // mkfifo and create_symlink fail when the path exists, so the former case's file has to go
        // first. For a link, remove deletes the link and not its target.
        std::filesystem::remove(path);
        make();
        sim::Options o;
        o.script = path;
        std::ostringstream out, err;
        // The guard must exist before the run: opening a FIFO that has no writer blocks, and
        // /dev/urandom has no end.
        const testing_support::HangGuard guard(20);
        EXPECT_EQ(sim::Run(o, out, err), 2);
        EXPECT_NE(err.str().find("icefloe-sim: cannot read the script " + path + " ("), std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(why), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty()) << "nothing ran";
    }
}

// A level file nested 100,000 brackets deep used to crash the runner while it built the level; the
// level is built from the default layout and the run ends as usual.
TEST(SimRunnerTest, ADeeplyNestedLevelFileGivesTheDefaultLayout) {
    testing_support::TempDir assets;
    // A copy, since level1.json is overwritten next and other tests read the shared folder.
    std::filesystem::copy(ICEFLOE_BINARY_DIR "/share/icefloe", assets.path(),
                          std::filesystem::copy_options::recursive);
    const std::string level = assets.file("levels/level1.json");
    // The brackets are balanced, so the JSON is well formed and its depth alone is the trouble:
    // 100,000 arrays inside two objects, against a limit of 32.
    ASSERT_TRUE(engine::files::WriteAtomic(level, R"({"floes": [], "palette": {"floe": )" +
                                                      std::string(100000, '[') + std::string(100000, ']') +
                                                      "}}"));
    sim::Options o;
    o.scene = 1;
    o.seconds = 0.5;
    o.assetsDir = assets.path();
    const Trace t = RunSim(o);
    EXPECT_EQ(t.code, 0) << t.err;
    EXPECT_GE(t.Find("log warning Level 1: " + level +
                     " is damaged (nested more than 32 levels deep); using the default layout"),
              0)
        << t.out.substr(0, 2000);
    EXPECT_GE(t.Find("scene 1"), 0);
}

TEST(SimRunnerTest, OptionsAreChecked) {
    std::ostringstream out, err;
    const char* help[] = {"icefloe-sim", "--help"};
    EXPECT_EQ(sim::Main(2, const_cast<char**>(help), out, err), 0);
    EXPECT_NE(out.str().find("--frame-time"), std::string::npos);
    const char* bad[] = {"icefloe-sim", "--seconds", "soon"};
    EXPECT_EQ(sim::Main(3, const_cast<char**>(bad), out, err), 2);
    // Unlike "soon", 9 is a proper number; it is refused because there is no such scene.
    const char* noScene[] = {"icefloe-sim", "--scene", "9", "--seconds", "0.1"};
    EXPECT_EQ(sim::Main(5, const_cast<char**>(noScene), out, err), 2);
}

}  // namespace
