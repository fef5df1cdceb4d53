// Runs icefloe-sim in-process and reads its trace: "<frame> <real> <level> <kind> <detail>" a line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/sim/SimRunner.h"

namespace sim_testing {

struct Trace {
    int code = -1;
    std::string out, err;
    std::vector<std::string> lines;

    // What follows the three numbers: "<kind> <detail>".
    std::string What(int line) const {
        const auto& l = lines[static_cast<size_t>(line)];
        const size_t p = l.find(' ', l.find(' ', l.find(' ') + 1) + 1);
        return l.substr(p + 1);
    }
    // The first line at or after `from` whose kind and detail are `what`; its index, or -1.
    int Find(const std::string& what, int from = 0) const {
        for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
            if (What(i) == what) return i;
        return -1;
    }
    // Every line whose kind and detail start with `prefix`.
    std::vector<int> All(const std::string& prefix, int from = 0, int to = -1) const {
        std::vector<int> out;
        const int end = to < 0 ? static_cast<int>(lines.size()) : to;
        for (int i = std::max(from, 0); i < end; ++i)
            if (What(i).compare(0, prefix.size(), prefix) == 0) out.push_back(i);
        return out;
    }
    double LevelTime(int line) const {
        std::istringstream in(lines[static_cast<size_t>(line)]);
        int frame;
        double real, level;
        in >> frame >> real >> level;
        return level;
    }
    // The numbers at the end of a "spawn NAME X Y Z" line.
    std::vector<double> Numbers(int line) const {
        std::istringstream in(What(line));
        std::string kind, name;
        in >> kind >> name;
        std::vector<double> out;
        for (double v; in >> v;) out.push_back(v);
        return out;
    }
};

// A run of `seconds` from scene `scene` with a script of tests/data/sim, tracing the UI.
inline sim::Options ScriptRun(int scene, double seconds, const std::string& script) {
    sim::Options o;
    o.scene = scene;
    o.seconds = seconds;
    o.traceUi = true;
    o.script = ICEFLOE_SOURCE_DIR "/tests/data/sim/" + script;
    return o;
}

inline Trace RunSim(const sim::Options& options) {
    Trace t;
    std::ostringstream out, err;
    t.code = sim::Run(options, out, err);
    t.out = out.str();
    t.err = err.str();
    std::istringstream lines(t.out);
    for (std::string line; std::getline(lines, line);) t.lines.push_back(line);
    return t;
}

}  // namespace sim_testing
