// The desktop game as a player starts it, on a virtual display: it draws the menu and a running
// level, saves what it shows, and quits cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "engine/Files.h"
#include "support/Fixture.h"

extern char** environ;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the game and waits for it (at most a minute).
GameRun Start(const std::vector<std::string>& args, const std::string& logPath) {
    const std::string program = std::string(ICEFLOE_BINARY_DIR) + "/bin/icefloe";
    std::vector<char*> argv;
    std::vector<std::string> owned = args;
    owned.insert(owned.begin(), program);
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    GameRun run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        run.output = "the game could not be started";
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.output = "the game did not quit";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.output = ReadAll(logPath);
    return run;
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const {
        return rgb.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }
    bool AllBlack() const {
        for (unsigned char c : rgb)
            if (c > 8) return false;
        return true;
    }
    // Pixels of the box (x0, y0)-(x1, y1) that pass `test`.
    template <class Test>
    int Count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(At(x, y))) ++n;
        return n;
    }
};

Image Load(const std::string& path) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (!data) return {};
    image.rgb.assign(data, data + static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    stbi_image_free(data);
    return image;
}

bool White(const unsigned char* p) {
    return p[0] > 235 && p[1] > 235 && p[2] > 235;
}
bool Near(const unsigned char* p, int r, int g, int b, int tolerance = 24) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
}

class GameSmokeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = desktop_testing::UseVirtualDisplay(); !why.empty())
            SKIP_TEST_BECAUSE(why);
        setenv("ALSOFT_DRIVERS", "null", 1);  // quiet, whatever sound card the machine has
    }
    // Runs the game in `scene` until it has shown a frame that is not black, and returns that
    // frame; a slow machine gets more time on each try.
    Image Shot(int scene, std::vector<std::string> extra = {}) {
        const std::string png = dir.file("scene" + std::to_string(scene) + ".png");
        double seconds = 1.5;
        for (int attempt = 0; attempt < 3; ++attempt, seconds *= 2) {
            std::vector<std::string> args = {
                "--windowed",           "--size",       "1280x720", "--data-dir",
                dir.file("data"),       "--seed",       "7",        "--scene",
                std::to_string(scene),  "--screenshot", png,        "--quit-after",
                std::to_string(seconds)};
            args.insert(args.end(), extra.begin(), extra.end());
            last = Start(args, dir.file("log.txt"));
            EXPECT_EQ(last.exitCode, 0) << last.output;
            EXPECT_EQ(last.output.find("[icefloe error]"), std::string::npos) << last.output;
            Image image = Load(png);
            if (image.width > 0 && !image.AllBlack()) return image;
        }
        ADD_FAILURE() << "the game showed no picture: " << last.output;
        return {};
    }

    testing_support::TempDir dir;
    GameRun last;
};

TEST_F(GameSmokeTest, TheMenuShowsItsTitleAndButtons) {
    // A player who has turned the welcome panel off: the main menu shows at once.
    std::filesystem::create_directories(dir.file("data"));
    ASSERT_TRUE(engine::files::WriteAtomic(dir.file("data/settings.json"), R"({"ints": {"FirstRun": 1}})"));
    const Image menu = Shot(0, {"--frame-stats"});
    ASSERT_EQ(menu.width, 1280);
    ASSERT_EQ(menu.height, 720);
    // The sky of the live scene shows behind the main menu; its name in letters of ice (their dark
    // rim and the snow on them) along the top, the five labels white text on their buttons.
    const unsigned char* sky = menu.At(40, 40);
    EXPECT_TRUE(sky[2] > 180 && sky[2] > sky[0] + 20)
        << int(sky[0]) << "," << int(sky[1]) << "," << int(sky[2]);
    auto rim = [](const unsigned char* p) { return Near(p, 8, 28, 61); };
    EXPECT_GT(menu.Count(440, 50, 840, 200, rim), 4000) << "the title's rim";
    EXPECT_GT(menu.Count(440, 50, 840, 200, White), 1200) << "the snow on the title";
    const int buttons[] = {273, 357, 440, 523, 607};  // Play, Scores, Settings, About and Quit, from the top
    for (int y : buttons) {
        // (The pointer of the virtual display may rest on one of them, which then lights up.)
        EXPECT_TRUE(Near(menu.At(490, y), 26, 92, 158, 40)) << "a button's face at " << y;
        EXPECT_GT(menu.Count(540, y - 20, 740, y + 20, White), 100) << "a button's label at " << y;
    }
    EXPECT_NE(last.output.find("frame time (work) ms: p50"), std::string::npos) << last.output;
}

TEST_F(GameSmokeTest, ARunningLevelShowsTheSeaTheFloesAndTheHud) {
    const Image level = Shot(1);
    ASSERT_EQ(level.width, 1280);
    ASSERT_EQ(level.height, 720);
    auto sea = [](const unsigned char* p) { return p[2] > p[0] + 60 && p[2] > p[1] + 20; };
    EXPECT_GT(level.Count(0, 500, 300, 720, sea), 300 * 220 * 9 / 10) << "sea along the bottom";
    // The sea's facets catch the light differently: many shades of blue.
    std::set<int> shades;
    for (int y = 500; y < 720; y += 4)
        for (int x = 0; x < 1280; x += 4) shades.insert(level.At(x, y)[2]);
    EXPECT_GT(shades.size(), 12u);
    // The floes lie below the middle (the camera opens high above them and glides down to the walrus):
    // bright ice, their tops lit.
    auto ice = [](const unsigned char* p) { return p[0] > 170 && p[1] > 180 && p[2] > 190; };
    EXPECT_GT(level.Count(320, 360, 960, 720, ice), 25000) << "the floes";
    // The countdown at the top reads white digits on its dark panel.
    EXPECT_GT(level.Count(570, 15, 710, 85, White), 200) << "the countdown";
}

TEST_F(GameSmokeTest, TheWindowFitsTheDisplayOrOpensAsItWasLeft) {
    // The virtual display is 1920x1200: a first run takes 90 % of its width at 16:9.
    struct Case {
        const char* what;
        const char* settings;  // null: none stored
        std::vector<std::string> extra;
        int width, height;
    };
    const Case cases[] = {
        {"a first run", nullptr, {}, 1728, 972},
        {"as it was left",
         R"({"ints": {"WindowX": 30, "WindowY": 40, "WindowWidth": 1000, "WindowHeight": 600}})",
         {},
         1000,
         600},
        {"larger than the display",
         R"({"ints": {"WindowX": 0, "WindowY": 0, "WindowWidth": 4000, "WindowHeight": 3000}})",
         {},
         1920,
         1200},
        {"the command line's size",
         R"({"ints": {"WindowX": 30, "WindowY": 40, "WindowWidth": 1000, "WindowHeight": 600}})",
         {"--size", "900x500"},
         900,
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.file("data"));
        std::filesystem::create_directories(dir.file("data"));
        if (c.settings) {
            ASSERT_TRUE(engine::files::WriteAtomic(dir.file("data/settings.json"), c.settings));
        }
        const std::string png = dir.file("window.png");
        std::vector<std::string> args = {"--data-dir", dir.file("data"), "--screenshot",
                                         png,          "--quit-after",   "1"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        last = Start(args, dir.file("log.txt"));
        EXPECT_EQ(last.exitCode, 0) << last.output;
        const Image shown = Load(png);
        EXPECT_EQ(shown.width, c.width) << last.output;
        EXPECT_EQ(shown.height, c.height) << last.output;
    }
    const GameRun bad = Start({"--size", "1280"}, dir.file("log.txt"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--size needs a width and a height"), std::string::npos) << bad.output;
}

TEST_F(GameSmokeTest, ABadCommandLineOrSceneStopsWithAMessage) {
    GameRun bad = Start({"--quit-after", "soon"}, dir.file("log.txt"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--quit-after needs seconds"), std::string::npos) << bad.output;
    GameRun none =
        Start({"--data-dir", dir.file("data"), "--scene", "99", "--quit-after", "0"}, dir.file("log.txt"));
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.output.find("there is no scene 99"), std::string::npos) << none.output;
}

}  // namespace
