// The command line of the desktop game, frame pacing and statistics, the virtual tilt and web
// addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <vector>

#include "app/desktop/DesktopGame.h"
#include "app/sim/SimRunner.h"
#include "backend/desktop/DesktopShell.h"
#include "backend/gl/FramePacer.h"
#include "backend/gl/FrameStats.h"
#include "backend/gl/VirtualTilt.h"

namespace {

using desktop::ParseCommandLine;

// Puts the program's name in front, since the parser expects it as argv[0], as a real main
// receives it. The vector is taken by value, so the caller's list stays as it was and can be used
// again.
desktop::ParsedCommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "icefloe");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, ReadsEveryOption) {
    // The full screen flag, seed, scene, quit time, screenshot and width differ from the defaults
    // the next test checks, so an option that is accepted but not stored fails here.
    const auto parsed = Parse({"--fullscreen", "--data-dir", "/tmp/d", "--assets-dir", "/tmp/a", "--seed",
                               "42", "--screenshot", "s.png", "--quit-after", "2.5", "--frame-stats",
                               "--scene", "3", "--no-vsync", "--size", "1024x600"});
    // An ASSERT, because the next line dereferences the options, and a refused command line leaves
    // them empty.
    ASSERT_TRUE(parsed.options) << parsed.message;
    const desktop::Options& o = *parsed.options;
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "/tmp/a");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_DOUBLE_EQ(o.quitAfter, 2.5);
    EXPECT_TRUE(o.frameStats);
    EXPECT_EQ(o.scene, 3);
    EXPECT_FALSE(o.vsync);
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 600);
    // The last of --windowed and --fullscreen wins.
    EXPECT_FALSE(Parse({"--fullscreen", "--windowed"}).options->fullscreen);
}

TEST(CommandLine, DefaultsPlayTheMenuInAWindowUntilTheEnd) {
    const auto parsed = Parse({});
    ASSERT_TRUE(parsed.options);
    EXPECT_FALSE(parsed.options->fullscreen);
    EXPECT_FALSE(parsed.options->seed);
    // A negative time means no timed end. The command line refuses "--quit-after -2", so a
    // player's value cannot be mistaken for this default.
    EXPECT_LT(parsed.options->quitAfter, 0);
    EXPECT_EQ(parsed.options->scene, 0);
    EXPECT_TRUE(parsed.options->screenshot.empty());
    EXPECT_EQ(parsed.options->width, 0) << "the window fits the display";
}

TEST(CommandLine, HelpStopsWithTheUsage) {
    const auto parsed = Parse({"--help"});
    // Empty options mean "do not start the game". The exit code then tells a request for help (0)
    // from a fault (2).
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_NE(parsed.message.find("--screenshot FILE"), std::string::npos);
}

TEST(CommandLine, FaultsStopWithAMessage) {
    // Covers missing and empty values, signs, trailing text and sizes below the limit: "100x100"
    // is well formed and still refused. "nan" needs its own case because a check such as "value <
    // 0" is false for it.
    const std::vector<std::vector<const char*>> faults = {
        {"--bogus"},
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--quit-after", "-2"},
        {"--quit-after", "nan"},
        {"--scene", "one"},
        {"--screenshot"},
        {"--data-dir", ""},
        {"--size", "1280"},
        {"--size", "1280x"},
        {"--size", "100x100"},
        {"--size", "1280x720x2"},
    };
    for (const auto& args : faults) {
        const auto parsed = Parse(args);
        EXPECT_FALSE(parsed.options) << args[0];
        EXPECT_EQ(parsed.exitCode, 2) << args[0];
        // rfind with position 0 can match only at the start, so this checks the prefix without
        // searching the rest of the message.
        EXPECT_EQ(parsed.message.rfind("icefloe: ", 0), 0u) << parsed.message;
    }
}

TEST(FrameStats, PercentilesByNearestRank) {
    std::vector<double> v;
    // With the values 1 to 100, the p-th percentile is the number p itself, which makes a rank
    // that is off by one visible at once. Percentile 0 has no rank of its own and gives the
    // smallest value.
    for (int i = 1; i <= 100; ++i) v.push_back(i);
    EXPECT_DOUBLE_EQ(desktop::FrameStats::Percentile(v, 50), 50);
    EXPECT_DOUBLE_EQ(desktop::FrameStats::Percentile(v, 99), 99);
    EXPECT_DOUBLE_EQ(desktop::FrameStats::Percentile(v, 100), 100);
    EXPECT_DOUBLE_EQ(desktop::FrameStats::Percentile(v, 0), 1);
    // One sample is the answer for whatever percentile is asked, and no samples give 0 rather than
    // a read past the end.
    EXPECT_DOUBLE_EQ(desktop::FrameStats::Percentile({7}, 99), 7);
    EXPECT_DOUBLE_EQ(desktop::FrameStats::Percentile({}, 50), 0);
    // Unsorted input.
    EXPECT_DOUBLE_EQ(desktop::FrameStats::Percentile({5, 1, 4, 2, 3}, 50), 3);

    desktop::FrameStats stats;
    // Seconds go in and the report gives milliseconds: 0.004 becomes 4.00. The samples are all
    // equal, so the expected p99 does not depend on how ranks are rounded.
    for (int i = 0; i < 10; ++i) stats.Add(0.004, 1.0 / 60.0);
    const std::string report = stats.Report(0.25);
    EXPECT_NE(report.find("first frame: 250 ms"), std::string::npos) << report;
    EXPECT_NE(report.find("p99 4.00"), std::string::npos) << report;
}

// Simulated frames: each has `work` seconds of drawing, then waits for its time (if any is left),
// then swaps in `swap` seconds; returns when each picture reached the screen.
std::vector<double> Pace(desktop::FramePacer& pacer, desktop::FramePacer::Clock::time_point& now,
                         const std::vector<double>& work, double swap, bool vsync) {
    using Clock = desktop::FramePacer::Clock;
    // A time point plus a duration in double seconds has another type, which does not convert back
    // by itself, hence the cast to the clock's own ticks.
    auto later = [](Clock::time_point t, double s) {
        return t + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    const Clock::time_point start = now;
    std::vector<double> shown;
    for (double w : work) {
        const Clock::time_point frameStart = now;
        // Asked at the start of the frame, before its work is known. The pacer keeps state from
        // frame to frame, so each PresentAt is followed by one Done.
        const Clock::time_point presentAt = pacer.PresentAt(frameStart, 1.0 / 60.0, vsync);
        now = later(now, w);
        double waited = 0;
        // A default time point means there is no time to wait for. A frame whose work ran past its
        // time skips the wait as well and swaps at once.
        if (presentAt != Clock::time_point{} && now < presentAt) {
            waited = std::chrono::duration<double>(presentAt - now).count();
            now = presentAt;
        }
        // Where the refresh paces the frames, the swap waits for the next sixtieth of a second.
        double took = swap;
        if (vsync) {
            // Refreshes fall on whole sixtieths counted from the start. With 4 ms of work and a
            // 0.5 ms swap, since is 4.5 ms, the next refresh is at 16.67 ms, and the swap takes
            // 16.67 - 4.5 + 0.5 = 12.67 ms. The 1e-9 keeps a swap that ends right on a refresh
            // from being rounded up to the one after.
            const double since = std::chrono::duration<double>(now - start).count() + swap;
            took = std::ceil(since * 60.0 - 1e-9) / 60.0 - since + swap;
        }
        now = later(now, took);
        // Reported once the clock has moved past the swap, with the wait and the swap apart, so
        // the pacer can learn what a swap costs.
        pacer.Done(true, waited, took, now);
        shown.push_back(std::chrono::duration<double>(now - start).count());
    }
    return shown;
}

TEST(FramePacer, ShowsPicturesEvenlyAndLateOnesAtOnce) {
    using Clock = desktop::FramePacer::Clock;
    const double period = 1.0 / 60.0;
    {
        // Quick frames on a display without a refresh: a period apart once the copy is learnt, each
        // picture on the screen at its time (the swap starts early by its copy).
        Clock::time_point now{std::chrono::seconds(100)};
        desktop::FramePacer pacer(now);
        const std::vector<double> shown = Pace(pacer, now, std::vector<double>(240, 0.004), 0.001, false);
        // The first 200 pictures are left out to give the pacer time to learn the swap's length.
        for (size_t i = 200; i < shown.size(); ++i) EXPECT_NEAR(shown[i] - shown[i - 1], period, 2e-5) << i;
        // The added microsecond keeps a picture that is a hair early from wrapping round: without
        // it, the remainder would be nearly a whole period instead of nearly zero.
        EXPECT_NEAR(std::fmod(shown.back() + 1e-6, period), 1e-6, 1e-4);
    }
    {
        // A frame that takes two periods is shown as soon as it is done, and the pace goes on from
        // there: no hurried frames to catch up.
        Clock::time_point now{std::chrono::seconds(100)};
        desktop::FramePacer pacer(now);
        std::vector<double> work(100, 0.004);
        work[60] = 0.033;
        const std::vector<double> shown = Pace(pacer, now, work, 0.001, false);
        // The slow frame starts as picture 59 appears, so the gap is its work plus its swap, about
        // 34 ms, with no wait added.
        EXPECT_NEAR(shown[60] - shown[59], 0.033 + 0.001, 2e-3);
        // Starts at 62, so the gap right after the slow frame is not checked; from there on the
        // pace must be even again.
        for (size_t i = 62; i < shown.size(); ++i) EXPECT_NEAR(shown[i] - shown[i - 1], period, 1e-4) << i;
    }
    {
        // Where the swap waits for the screen's refresh, the pacer leaves the pace to it.
        Clock::time_point now{std::chrono::seconds(100)};
        desktop::FramePacer pacer(now);
        Pace(pacer, now, std::vector<double>(60, 0.004), 0.0005, true);
        // The same pacer at the same moment, asked twice: only the vsync argument decides whether
        // it names a time.
        EXPECT_EQ(pacer.PresentAt(now, period, true), Clock::time_point{});
        EXPECT_NE(pacer.PresentAt(now, period, false), Clock::time_point{});
    }
}

TEST(VirtualTilt, KeysTiltTheDeviceLikeAHand) {
    desktop::VirtualTilt tilt;
    EXPECT_FALSE(tilt.active());
    EXPECT_EQ(tilt.Reading(), (engine::Vector3{0, 0, -1}));

    tilt.SetKey(desktop::VirtualTilt::Right, true);
    // Halfway through the follow time the tilt must be under way but not complete; the bounds
    // leave the shape of the easing open.
    tilt.Advance(desktop::VirtualTilt::FollowSeconds / 2);
    const engine::Vector3 halfway = tilt.Reading();
    EXPECT_GT(halfway.x, 0.1f);
    EXPECT_LT(halfway.x, 0.5f);
    tilt.Advance(1.0f);
    // A full tilt of 30 degrees reads sin 30 = 0.5 along the screen, and gravity keeps a length of one.
    EXPECT_NEAR(tilt.Reading().x, 0.5f, 1e-5f);
    EXPECT_NEAR(tilt.Reading().magnitude(), 1.0f, 1e-5f);

    tilt.SetKey(desktop::VirtualTilt::Up, true);
    tilt.Advance(1.0f);
    const engine::Vector3 diagonal = tilt.Reading();
    // Two keys together share one full tilt instead of adding up: each axis reads about 0.5 /
    // sqrt(2) = 0.35, and their combined length stays at 0.5.
    EXPECT_GT(diagonal.y, 0.3f);
    EXPECT_NEAR(diagonal.x, diagonal.y, 1e-5f);
    EXPECT_LT(std::hypot(diagonal.x, diagonal.y), 0.51f);

    tilt.ReleaseAll();
    EXPECT_TRUE(tilt.active());  // still easing back
    tilt.Advance(1.0f);
    EXPECT_FALSE(tilt.active());
    EXPECT_EQ(tilt.Reading(), (engine::Vector3{0, 0, -1}));
}

TEST(VirtualTilt, TheStickTiltsInProportionAndOppositeKeysCancel) {
    desktop::VirtualTilt tilt;
    // Half a stick is half the angle, not half the reading: 15 degrees reads sin 15 = 0.259, where
    // halving the full reading would give 0.25.
    tilt.SetStick(-0.5f, 0.0f);
    tilt.Advance(1.0f);
    EXPECT_NEAR(tilt.Reading().x, -std::sin(15.0f * engine::mathf::Deg2Rad), 1e-5f);
    // A stick value that is not a number counts as centred, and 7 is limited to 1, a full tilt of
    // 30 degrees that reads 0.5.
    tilt.SetStick(NAN, 7.0f);
    tilt.Advance(1.0f);
    EXPECT_NEAR(tilt.Reading().x, 0.0f, 1e-6f);
    EXPECT_NEAR(tilt.Reading().y, 0.5f, 1e-5f);

    // A fresh device, because the first one still holds its stick position.
    desktop::VirtualTilt keys;
    keys.SetKey(desktop::VirtualTilt::Left, true);
    keys.SetKey(desktop::VirtualTilt::Right, true);
    keys.Advance(1.0f);
    EXPECT_EQ(keys.Reading(), (engine::Vector3{0, 0, -1}));
}

TEST(DesktopShell, OpensOnlyPlainWebAddresses) {
    // The scheme may be in either case but must begin at the first character, something must
    // follow the slashes, and a space or line break anywhere refuses the address.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/about", true},
        {"http://example.org", true},
        {"HTTPS://Example.org", true},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"ftp://example.org", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"-https://example.org", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(desktop::DesktopShell::IsWebAddress(url), ok) << url;
}

}  // namespace

namespace {

// The game and the headless runner read their command lines with the same parser: the same layout of
// --help, and the same faults named the same way.
TEST(CommandLine, BothProgramsCheckTheirOptionsAlike) {
    // Joins both output streams, so help and faults are read the same way. The cast only fits the
    // signature of Main: the arguments are string literals and must not be written to.
    auto sim = [](std::vector<const char*> args, std::string& message) {
        args.insert(args.begin(), "icefloe-sim");
        std::ostringstream out, err;
        const int code = sim::Main(static_cast<int>(args.size()), const_cast<char**>(args.data()), out, err);
        message = out.str() + err.str();
        return code;
    };
    std::string help;
    ASSERT_EQ(sim({"--help"}, help), 0);
    const std::string gameHelp = Parse({"--help"}).message;
    for (const std::string& text : {help, gameHelp}) {
        EXPECT_EQ(text.rfind("Usage: icefloe", 0), 0u) << text;
        // The leading line break and the run of spaces pin the option's indent and the column
        // where its description starts, in both programs.
        EXPECT_NE(text.find("\n  --scene N           scene to start in"), std::string::npos) << text;
    }
    // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, a valid scene, so the range has to
    // be checked before the number is narrowed.
    const std::vector<std::pair<std::vector<const char*>, std::string>> faults = {
        {{"--scene", "4294967297"}, "--scene needs a whole number from 0 to 1000, not \"4294967297\""},
        {{"--scene", "-1"}, "--scene needs a whole number from 0 to 1000"},
        {{"--seed", "x"}, "--seed needs a whole number from 0"},
        {{"--data-dir", ""}, "--data-dir needs a path"},
        {{"--scene"}, "--scene needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
    };
    for (const auto& [args, why] : faults) {
        std::string message;
        EXPECT_EQ(sim(args, message), 2) << why;
        // Only the beginning is compared, so a reason listed above may leave out the end of the
        // message, such as the quoted value.
        EXPECT_EQ(message.rfind("icefloe-sim: " + why, 0), 0u) << message;
        const auto game = Parse(args);
        EXPECT_FALSE(game.options) << why;
        EXPECT_EQ(game.message.rfind("icefloe: " + why, 0), 0u) << game.message;
    }
}

}  // namespace
