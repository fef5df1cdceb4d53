// Replays through icefloe-sim: a level run recorded with --record and played with --replay gives the
// same trace, line for line up to the end of the recorded run, and the same score; a replay that is
// damaged, truncated, foreign, of another version or of a changed level file is refused with a message
// before anything runs, and leaves the data folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "SimTrace.h"
#include "engine/Files.h"
#include "engine/Replay.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;
using sim_testing::RunSim;
using sim_testing::Trace;

// The frame is the text before the first space, so "120 2.000 1.500 event Jump" gives 120. A line
// that does not start with a number makes stoll throw, which fails the test.
long long FrameOf(const std::string& line) {
    return std::stoll(line.substr(0, line.find(' ')));
}

// The lines of a recording run that its replay must repeat: those up to the frame the replay ended in,
// without the autopilot's own notes and the closing score.
std::vector<std::string> RecordedPart(const Trace& recorded, long long lastFrame) {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(recorded.lines.size()); ++i) {
        const std::string& line = recorded.lines[static_cast<size_t>(i)];
        const std::string what = recorded.What(i);
        // The comparison is strict, so lines of the last frame itself stay. rfind with position 0
        // matches at the very start, so a line that has "run " further on is kept.
        if (FrameOf(line) > lastFrame || what.rfind("autopilot ", 0) == 0 || what.rfind("run ", 0) == 0)
            continue;
        out.push_back(line);
    }
    return out;
}

// One run to record. GoogleTest takes the name as the test's suffix, so it has to be unique and
// made of letters and digits. The level is passed on as the scene number, and frameTime is the
// recording's step in seconds.
struct RunCase {
    const char* name;
    int level;
    unsigned long long seed;
    const char* script;  // empty: the autopilot plays
    double seconds;
    double frameTime;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RunCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayPlaysTheRun : public testing::TestWithParam<RunCase> {};

// The run is recorded to a file and played from it, then compared in two parts: first the closing
// score line, then the lines before it. Both runs trace the UI and the spawns, since a kind of
// line traced in one of them would upset the line count.
TEST_P(ReplayPlaysTheRun, AgainLineForLineToTheSameScore) {
    const RunCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string file = dir.file("run.ifr");
    sim::Options record;
    record.scene = c.level;
    record.seed = c.seed;
    record.seconds = c.seconds;
    record.frameTime = c.frameTime;
    record.traceUi = record.traceSpawns = true;
    record.autopilot = std::string(c.script).empty();
    if (!record.autopilot) record.script = ICEFLOE_SOURCE_DIR "/tests/data/sim/" + std::string(c.script);
    record.record = file;
    const Trace recorded = RunSim(record);
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    ASSERT_FALSE(recorded.lines.empty());
    const std::string recordedEnd = recorded.What(static_cast<int>(recorded.lines.size()) - 1);
    ASSERT_EQ(recordedEnd.rfind("run end score ", 0), 0u) << recordedEnd;

    sim::Options play;
    play.replay = file;
    play.traceUi = play.traceSpawns = true;
    // Half a second is thirty times a step of 1/60 s, so a playback that used it would show other
    // frames and times than the recording.
    play.frameTime = 0.5;  // the replay's own time steps count, not the runner's
    const Trace replayed = RunSim(play);
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    // The minimum keeps two nearly empty traces from passing as equal, and makes lines.back() and
    // end() - 1 below valid.
    ASSERT_GT(replayed.lines.size(), 40u) << "a run with something in it";
    const int last = static_cast<int>(replayed.lines.size()) - 1;
    EXPECT_EQ(replayed.What(last), recordedEnd) << "the same final score";

    // The playback's closing line gives the cut. If it stands in frame 900, recorded lines of
    // frame 900 are still expected and those from 901 on are not. The closing line is left out of
    // `got`, as its score was compared above.
    const std::vector<std::string> expected = RecordedPart(recorded, FrameOf(replayed.lines.back()));
    const std::vector<std::string> got(replayed.lines.begin(), replayed.lines.end() - 1);
    // The sizes must match before the loop, because it indexes `expected` with the positions of
    // `got`.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i;

    const auto bytes = engine::files::Read(file);
    ASSERT_TRUE(bytes);
    std::cout << c.name << ": " << replayed.What(last) << ", " << got.size() << " lines, replay "
              << bytes->size() << " bytes for " << FrameOf(replayed.lines.back()) << " frames\n";
}

// Levels 1 to 5 run with seeds 4 and 13 on the autopilot, which an empty script turns on. The
// lambda puts the case names in place of GoogleTest's numeric suffixes.
INSTANTIATE_TEST_SUITE_P(
    LevelsAndSeeds, ReplayPlaysTheRun,
    testing::Values(
        RunCase{"Level1Seed4", 1, 4, "", 120, 1.0 / 60}, RunCase{"Level1Seed13", 1, 13, "", 120, 1.0 / 60},
        RunCase{"Level2Seed4", 2, 4, "", 120, 1.0 / 60}, RunCase{"Level2Seed13", 2, 13, "", 120, 1.0 / 60},
        RunCase{"Level3Seed4", 3, 4, "", 120, 1.0 / 60}, RunCase{"Level3Seed13", 3, 13, "", 120, 1.0 / 60},
        RunCase{"Level4Seed4", 4, 4, "", 120, 1.0 / 60}, RunCase{"Level4Seed13", 4, 13, "", 120, 1.0 / 60},
        RunCase{"Level5Seed4", 5, 4, "", 120, 1.0 / 60}, RunCase{"Level5Seed13", 5, 13, "", 120, 1.0 / 60},
        // Frames of another length, as a slower machine draws them.
        RunCase{"Level2Seed7At30Hz", 2, 7, "", 90, 1.0 / 30},
        // By hand: touches, two fingers, the key, the minigame, pauses, a fall.
        RunCase{"Level1Scripted", 1, 1, "replay_mixed.script", 60, 1.0 / 60},
        RunCase{"Level3Scripted", 3, 9, "replay_mixed.script", 60, 1.0 / 60}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Every file under `root` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    // With the path as key, a file added, removed or rewritten makes two snapshots unequal; a new
    // empty folder or time stamp does not. A missing root makes the iterator throw.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().string()] = engine::files::Read(entry.path().string()).value_or("?");
    return files;
}

// `make` is called between the recording and the playback, so an asset it changes differs from
// what the recording saw. The message has to be a part of the runner's error text, not the whole
// of it.
struct RefusedCase {
    const char* name;
    // Makes the bad file from a good replay's bytes (and may change the copied assets).
    std::function<std::string(const std::string& good, const std::string& assetsDir)> make;
    const char* message;  // in what the runner says
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedReplay : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedReplay, SaysWhyAndChangesNothingStored) {
    const RefusedCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string assets = dir.file("assets");
    // The assets are a copy because ChangedLevelFile rewrites level1.json in them, and the shared
    // build folder must stay as it is for the other tests.
    fs::copy(ICEFLOE_BINARY_DIR "/share/icefloe", assets, fs::copy_options::recursive);
    const std::string data = dir.file("data");

    // A short level run recorded, with a data folder that has been played in.
    sim::Options record;
    record.scene = 1;
    record.seconds = 8;
    record.assetsDir = assets;
    record.dataDir = data;
    record.script = ICEFLOE_SOURCE_DIR "/tests/data/sim/replay_mixed.script";
    record.record = dir.file("good.ifr");
    ASSERT_EQ(RunSim(record).code, 0);
    const auto good = engine::files::Read(record.record);
    ASSERT_TRUE(good);
    const auto before = Snapshot(data);
    ASSERT_FALSE(before.empty());

    const std::string bad = dir.file("bad.ifr");
    ASSERT_TRUE(engine::files::WriteAtomic(bad, c.make(*good, assets)));
    sim::Options play;
    play.replay = bad;
    play.assetsDir = assets;
    play.dataDir = data;
    const Trace t = RunSim(play);
    EXPECT_EQ(t.code, 2);
    EXPECT_TRUE(t.out.empty()) << "nothing ran:\n" << t.out;
    EXPECT_NE(t.err.find("bad.ifr"), std::string::npos) << t.err;
    EXPECT_NE(t.err.find(c.message), std::string::npos) << t.err;
    EXPECT_EQ(Snapshot(data), before);
}

// Changes a field of the decoded replay and encodes it anew, so that the refusal has to come from
// that field and not from damaged bytes. Should `good` not decode, the empty result is refused as
// "not a replay" and the case fails on its message.
std::string Reencoded(const std::string& good, const std::function<void(engine::Replay&)>& change) {
    std::string error;
    auto replay = engine::DecodeReplay(good, error);
    if (!replay) return "";
    change(*replay);
    return engine::EncodeReplay(*replay);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedReplay,
    testing::Values(
        RefusedCase{"Empty", [](const std::string&, const std::string&) { return std::string(); },
                    "not a replay"},
        RefusedCase{"Foreign",
                    [](const std::string&, const std::string& assets) {
                        return *engine::files::Read(assets + "/levels/level1.json");
                    },
                    "not a replay"},
        RefusedCase{"HeaderOnly", [](const std::string& g, const std::string&) { return g.substr(0, 9); },
                    "truncated"},
        RefusedCase{"TruncatedInHalf",
                    [](const std::string& g, const std::string&) { return g.substr(0, g.size() / 2); },
                    "truncated"},
        RefusedCase{"LastByteMissing",
                    [](const std::string& g, const std::string&) { return g.substr(0, g.size() - 1); },
                    "truncated"},
        RefusedCase{"BytesAfterTheEnd", [](const std::string& g, const std::string&) { return g + "more"; },
                    "bytes after its end"},
        RefusedCase{"ByteFlippedInside",
                    [](const std::string& g, const std::string&) {
                        std::string b = g;
                        // The XOR flips a single bit and keeps the length, so the file is neither
                        // truncated nor too long and the damage has to be noticed from the
                        // content.
                        b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x20);
                        return b;
                    },
                    "damaged"},
        RefusedCase{"CheckSumWrong",
                    [](const std::string& g, const std::string&) {
                        std::string b = g;
                        b[9] = static_cast<char>(b[9] ^ 1);
                        return b;
                    },
                    "check sum"},
        RefusedCase{"ForgedLength",
                    [](const std::string& g, const std::string&) {
                        std::string b = g;
                        // As the highest byte of a little-endian length, 0x0c alone stands for
                        // 0x0c000000, or 201,326,592 bytes, far more than the file holds.
                        b[8] = 0x0c;  // the body's length: some 200 MB
                        return b;
                    },
                    "it claims"},
        RefusedCase{"NewerFormat",
                    [](const std::string& g, const std::string&) {
                        std::string b = g;
                        b[4] = 2;
                        return b;
                    },
                    "format 2"},
        RefusedCase{"AnotherVersion",
                    [](const std::string& g, const std::string&) {
                        return Reencoded(g, [](engine::Replay& r) { r.gameVersion = "0.0.9"; });
                    },
                    "version 0.0.9"},
        RefusedCase{"NotALevel",
                    [](const std::string& g, const std::string&) {
                        return Reencoded(g, [](engine::Replay& r) { r.scene = 0; });
                    },
                    "not of a level"},
        RefusedCase{"ChangedLevelFile",
                    [](const std::string& g, const std::string& assets) {
                        const std::string level = assets + "/levels/level1.json";
                        // A trailing newline leaves the meaning of the JSON as it was, so this
                        // case holds the check to the file's bytes and not to its parsed content.
                        // The replay itself is returned unchanged.
                        engine::files::WriteAtomic(level, *engine::files::Read(level) + "\n");
                        return g;
                    },
                    "level 1's file has changed"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
