// The real game (icefloe-sim) as a process of its own, for tests that fail its disk or kill it.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Configuration.h"
#include "engine/Files.h"
#include "scores/Database.h"

namespace fault_testing {

// The game under test: this build's icefloe-sim, or the one $ICEFLOE_SIM names (another build's).
inline const std::string kSim = [] {
    const char* other = std::getenv("ICEFLOE_SIM");
    return std::string(other && *other ? other : ICEFLOE_BINARY_DIR "/bin/icefloe-sim");
}();
inline const std::string kPackaged = ICEFLOE_BINARY_DIR "/share/icefloe/SHS.db";

// The database key the build packages (the game reads the same file).
inline std::string PackagedKey() {
    std::string error;
    const auto config = engine::Configuration::Load(ICEFLOE_BINARY_DIR "/share/icefloe/icefloe.conf", error);
    if (!config || !config->Get("database_key"))
        throw std::runtime_error("no packaged configuration: " + error);
    return *config->Get("database_key");
}

// A started game: its process id; its trace goes to `tracePath`.
struct Started {
    pid_t pid = -1;
};

// A user the game can be run as, so that a folder closed to the player (chmod 000) is closed to it
// even when the tests run as root; nothing when they run as another user already.
inline constexpr uid_t kNobody = 65534;
inline std::optional<uid_t> OtherUserIfRoot() {
    return ::geteuid() == 0 ? std::optional<uid_t>(kNobody) : std::nullopt;
}

// `user`: the game runs as that user (and its group of the same number) instead of ours.
inline Started Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                     const std::string& tracePath, std::optional<uid_t> user = std::nullopt) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        const int out = ::open(tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        if (user && (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0)) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(kSim.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(kSim.c_str(), argv.data());
        _exit(127);
    }
    return {pid};
}

// Waits for the game; its exit code, or 128 + the signal that ended it.
inline int Wait(const Started& started) {
    int status = 0;
    if (waitpid(started.pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Another process holding the score database locked (an exclusive transaction) until it is ended.
class Locker {
  public:
    Locker(const std::string& path, const std::string& key) {
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            auto db = icefloe::DatabaseConnection::Open(path, key);
            db->Execute("BEGIN EXCLUSIVE");
            (void)!write(ready[1], "x", 1);
            for (;;) pause();
        }
        char x;
        (void)!read(ready[0], &x, 1);
        close(ready[0]);
        close(ready[1]);
    }
    ~Locker() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

  private:
    pid_t pid_ = -1;
};

// The names of a folder's files (a file in place of the folder gives none).
inline std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace fault_testing
