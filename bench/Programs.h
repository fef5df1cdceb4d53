// Runs a program of the build to its end, as the benches that measure whole programs do: its standard
// output read whole, its processor time and peak memory from the kernel's account, on the display and
// processors asked for.
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct ProgramRun {
    bool ok = false;  // it ran and exited with 0
    std::string output;
    std::chrono::steady_clock::time_point started;
    double wallSeconds = 0, processorSeconds = 0;  // processor: user and system, all its threads
    double peakMiB = 0;                            // its resident peak (VmHWM)
};

struct RunOptions {
    std::string display;                  // DISPLAY for it; empty: this program's
    std::optional<cpu_set_t> processors;  // the processors it may run on; none: this program's
    std::vector<std::pair<std::string, std::string>> environment;
};

inline ProgramRun RunProgram(const std::vector<std::string>& args, const RunOptions& options = {}) {
    ProgramRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    run.started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (options.processors && CPU_COUNT(&*options.processors) > 0)
            sched_setaffinity(0, sizeof(cpu_set_t), &*options.processors);
        if (!options.display.empty()) setenv("DISPLAY", options.display.c_str(), 1);
        for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kibibytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A number the program printed: the pattern's group `group` where it first matches.
inline std::optional<double> Printed(const std::string& output, const std::regex& pattern, int group = 1) {
    std::smatch found;
    if (!std::regex_search(output, found, pattern)) return std::nullopt;
    return std::stod(found[group]);
}

// The game's and the bare window's frame figures (--frame-stats): presented frames, swap to swap.
inline const std::regex& PresentedLine() {
    static const std::regex line(
        R"(presented \(swap to swap\) ms: p50 ([0-9.]+) +p90 [0-9.]+ +p99 ([0-9.]+))");
    return line;
}

// What a missed goal of the level's peak memory leaves: the bare window's share, the game's own, and
// what has been cut and what is left of it.
inline void LevelMemoryNote(double levelMiB, double bareMiB) {
    std::printf(
        "note: the level's peak is %.1f MiB, the bare window's (display, GL context, sound device) %.1f MiB: "
        "the game's own %.1f MiB. Tried: sounds' samples let go once OpenAL holds them, the sea's one copy "
        "of its corners and no stored normals for it; left: shader programs and their compiled variants in "
        "llvmpipe, the font atlas, the meshes' buffers, OpenSSL's tables, the music not playing (held "
        "whole)\n",
        levelMiB, bareMiB, levelMiB - bareMiB);
}

}  // namespace bench
