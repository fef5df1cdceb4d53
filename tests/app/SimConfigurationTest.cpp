// icefloe-sim's configuration file: named by flag or environment, or found beside the packaged assets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/sim/SimRunner.h"
#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

// Drives the simulator through its command-line entry inside the test process and judges it by
// exit code and by what it wrote to its two streams. RunSim turns a list of arguments into a
// Result for the checks to read. The cases set two outcomes apart: a configuration asked for by
// name must be usable or the run ends with code 2, while one merely absent from the assets
// directory costs the scores but not the run.
struct Result {
    int code;
    std::string out, err;
};

Result RunSim(std::vector<std::string> args) {
    // The program name goes in before the pointers are taken, because an insertion moves the
    // strings and would leave earlier pointers dangling.
    args.insert(args.begin(), "icefloe-sim");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int code = sim::Main(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

const std::string kAssets = ICEFLOE_BINARY_DIR "/share/icefloe";

TEST(SimConfigurationTest, ANamedConfigurationThatIsMissingOrDamagedStopsTheRun) {
    testing_support::TempDir dir;
    const Result missing = RunSim({"--config", dir.file("none.conf"), "--seconds", "0.1"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err,
              "icefloe-sim: The configuration file " + dir.file("none.conf") + " does not exist\n");

    ASSERT_TRUE(engine::files::WriteAtomic(dir.file("bad.conf"), "database_key = Ab12cd\nTusk-Ice9\n"));
    // The variable belongs to the whole process, so it is cleared right after the run and before
    // the checks; left set, it would still be there for later runs in this process.
    setenv("ICEFLOE_CONFIG", dir.file("bad.conf").c_str(), 1);
    const Result damaged = RunSim({"--seconds", "0.1"});
    unsetenv("ICEFLOE_CONFIG");
    EXPECT_EQ(damaged.code, 2);
    EXPECT_NE(damaged.err.find("bad.conf is damaged at line 2"), std::string::npos) << damaged.err;
    // The message gives the line number but must not echo the bad line's text, nor the key value
    // on the line above it.
    EXPECT_EQ(damaged.err.find("Tusk-Ice9"), std::string::npos);
    EXPECT_EQ(damaged.err.find("Ab12cd"), std::string::npos);
}

TEST(SimConfigurationTest, WithoutTheDefaultConfigurationTheGameRunsWithoutScores) {
    testing_support::TempDir assets;
    const Result run = RunSim({"--assets-dir", assets.path(), "--seconds", "0.1"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.err.find("going on without it"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("log error The score database could not be opened"), std::string::npos) << run.out;
}

TEST(SimConfigurationTest, ThePackagedConfigurationOpensTheScoreDatabaseQuietly) {
    testing_support::TempDir data;
    const Result run = RunSim({"--assets-dir", kAssets, "--data-dir", data.path(), "--seconds", "0.2"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find("log error"), std::string::npos) << run.out;
    EXPECT_TRUE(engine::files::Exists(data.file("SHS.db")));
}

}  // namespace
