/*
 * Checks a parsed level layout by geometry alone, without running the game, and returns a list of
 * faults in words plus a one-line summary. Each floe, and the flag's islet if there is one,
 * becomes a set of flat outlines, one per sampled pose, with the height of its top. Gaps and steps
 * measured over those poses decide which pieces are linked. A search over the links from the
 * walrus's start then shows which spawn points and whether the islet can be reached. The pose at
 * rest must come first in each set, since points are placed against it.
 */
#include "content/LevelLayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <queue>
#include <set>

namespace content {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Rules = LevelCheckRules;

namespace {

std::string Units(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    return buffer;
}

std::string Point(const Vector3& p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    return buffer;
}

// A floe (or the flag's islet) as seen from above in one of its poses: a convex outline grown by a
// radius (a rectangle's is 0, the islet is a single point grown to a disc), and the height of its top.
struct Outline {
    // In order round the outline, so that each corner and the next one, wrapping at the end, make
    // an edge. A single corner marks a disc, and the functions below branch on that.
    std::vector<Vector2> corners;
    float radius = 0.0f;
    float top = 0.0f;
    // For points on it: the floe's centre, turn and half sizes (a rectangle), or the disc.
    Vector2 centre;
    // In degrees. Used with `centre` and `half` by Depth() for rectangles; a disc leaves both
    // `yaw` and `half` at zero.
    float yaw = 0.0f;
    Vector2 half;
};

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}
float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

// Distance from p to the segment a-b.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float length2 = Dot(ab, ab);
    // Clamping keeps the nearest point between the two ends. A segment of no length would divide
    // by zero, so it counts as the point a.
    const float t = length2 > 0 ? std::clamp(Dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).magnitude();
}

// Whether p lies inside the convex outline (corners in either winding).
bool Inside(const std::vector<Vector2>& poly, Vector2 p) {
    // A single point encloses nothing, so two points never overlap here and Gap() goes on to
    // measure the distance between them.
    if (poly.size() < 3) return false;
    float sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const float c = Cross(poly[(i + 1) % poly.size()] - poly[i], p - poly[i]);
        // A point in line with an edge gives no side, so that edge is passed over and a point on
        // the outline counts as inside.
        if (c == 0) continue;
        if (sign == 0)
            sign = c;
        else if ((c > 0) != (sign > 0))
            return false;
    }
    return true;
}

// Whether two convex outlines overlap (separating axes), points included.
bool Overlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    if (a.size() == 1) return Inside(b, a[0]);
    if (b.size() == 1) return Inside(a, b[0]);
    for (const auto* poly : {&a, &b}) {
        for (size_t i = 0; i < poly->size(); ++i) {
            const Vector2 edge = (*poly)[(i + 1) % poly->size()] - (*poly)[i];
            // Not scaled to length 1: the ranges along it are only compared with each other, never
            // read as distances.
            const Vector2 axis{-edge.y, edge.x};
            float lowA = std::numeric_limits<float>::max(), highA = -lowA, lowB = lowA, highB = -lowA;
            for (Vector2 p : a) lowA = std::min(lowA, Dot(p, axis)), highA = std::max(highA, Dot(p, axis));
            for (Vector2 p : b) lowB = std::min(lowB, Dot(p, axis)), highB = std::max(highB, Dot(p, axis));
            // One axis that separates the ranges is proof enough that they are apart. The
            // comparison is strict, so outlines that just touch count as overlapping.
            if (highA < lowB || highB < lowA) return false;
        }
    }
    return true;
}

// Width of the open water between two outlines, 0 where they touch or overlap.
float Gap(const Outline& a, const Outline& b) {
    float d = 0;
    if (!Overlap(a.corners, b.corners)) {
        d = std::numeric_limits<float>::max();
        auto edges = [&d](const std::vector<Vector2>& from, const std::vector<Vector2>& to) {
            if (to.size() == 1) {
                for (Vector2 p : from) d = std::min(d, (p - to[0]).magnitude());
                return;
            }
            for (Vector2 p : from)
                for (size_t i = 0; i < to.size(); ++i)
                    d = std::min(d, SegmentDistance(p, to[i], to[(i + 1) % to.size()]));
        };
        // The shortest distance between two separate convex outlines always involves a corner of
        // one of them, but it may be either one, so the corners of each are measured against the
        // edges of the other.
        edges(a.corners, b.corners);
        edges(b.corners, a.corners);
    }
    // Radii come off last: an islet of radius 2.5 whose centre is 4 from a floe's edge leaves a
    // gap of 1.5, and one only 2 away gives -0.5, which becomes 0.
    return std::max(0.0f, d - a.radius - b.radius);
}

// How far inside the outline's edge a point lies (negative: outside).
float Depth(const Outline& o, Vector2 p) {
    if (o.corners.size() == 1) return o.radius - (p - o.centre).magnitude();
    const Vector3 local =
        Quaternion::Inverse(Quaternion::Euler(0, o.yaw, 0)) * Vector3{p.x - o.centre.x, 0, p.y - o.centre.y};
    // The point has been turned into the floe's own axes, so the nearer pair of sides decides.
    // With half sizes 8 and 6, a point 7 along x from the centre is 1 deep; at 9 it is -1.
    return std::min(o.half.x - std::fabs(local.x), o.half.y - std::fabs(local.z));
}

// Every pose a piece of ground takes in a level.
struct Ground {
    std::string name;
    std::vector<Outline> poses;  // the first is the pose at rest
};

// Builds the outline of a floe in one pose. The y of a Vector2 here is the world's z. The corners
// must be turned by the same yaw that Depth() undoes, or gaps and spawn points would be judged on
// different shapes.
Outline Rectangle(Vector2 centre, float yaw, Vector2 half, float top) {
    Outline o;
    o.centre = centre;
    o.yaw = yaw;
    o.half = half;
    o.top = top;
    const Quaternion turn = Quaternion::Euler(0, yaw, 0);
    for (const Vector2 c : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}}) {
        const Vector3 corner = turn * Vector3{c.x * half.x, 0, c.y * half.y};
        o.corners.push_back({centre.x + corner.x, centre.y + corner.z});
    }
    return o;
}

// Combines every sampled height, turn and drift, so a floe that drifts and weakens has 4 times 16
// poses, and one that does neither and does not turn has one.
Ground FloeGround(const FloeLayout& f) {
    Ground g;
    g.name = f.name;
    const Vector2 half{f.size.x * 0.5f, f.size.z * 0.5f};
    const Vector2 centre{f.position.x, f.position.z};
    // Sixteen samples of one full sway. The fourth and twelfth reach the whole offset either way:
    // an offset of 2 along x gives +2 and -2. The phase is left out because it only changes when a
    // pose occurs, not which ones do.
    std::vector<Vector2> drifts{{0, 0}};
    if (f.drift.period > 0)
        for (int k = 1; k < 16; ++k)
            drifts.push_back(f.drift.offset *
                             std::sin(engine::mathf::PI * 2.0f * static_cast<float>(k) / 16.0f));
    std::vector<float> turns{0};
    // The turning floe of level 4 may stand at any angle (half a turn brings a rectangle back).
    if (f.role == "rotate")
        for (int k = 1; k < 36; ++k) turns.push_back(5.0f * static_cast<float>(k));
    std::vector<float> sinks{0};
    if (f.weaken.sink > 0 || f.weaken.tilt != 0) {
        // Tipped, one edge of the floe rises and the other sinks: the lowest and highest its top gets.
        const float lean =
            std::sin(std::fabs(f.weaken.tilt) * engine::mathf::Deg2Rad) * std::max(half.x, half.y);
        // Each entry is how far the top lies below its rest, negative meaning above. With a tilt
        // of 6 degrees, a longer half size of 8 and a sink of 0.25, the lean is about 0.84, so the
        // top is tried 0.25 and 1.09 below its rest and 0.59 above it.
        sinks.push_back(f.weaken.sink);
        sinks.push_back(f.weaken.sink - lean);
        sinks.push_back(f.weaken.sink + lean);
    }
    for (float sink : sinks)
        for (float turn : turns)
            for (Vector2 drift : drifts)
                g.poses.push_back(Rectangle(centre + drift, f.yaw + turn, half, f.top() - sink));
    // Each of the three lists starts with zero, which is what makes the first pose the one at
    // rest.
    return g;
}

Ground IslandGround(const Vector3& at) {
    Ground g;
    g.name = FlagIslandName;
    Outline o;
    // One corner plus a radius is the disc form that Overlap(), Gap() and Depth() recognise. The
    // islet does not move, so it has a single pose.
    o.corners = {{at.x, at.z}};
    o.centre = {at.x, at.z};
    o.radius = FlagIslandRadius;
    o.top = at.y + 0.5f;
    g.poses.push_back(o);
    return g;
}

struct PairSpan {
    float nearest = std::numeric_limits<float>::max();
    float farthest = 0;
    float step = 0;  // the largest difference of their tops while they meet
};

// Tries each pose of one with each pose of the other, even pairs that may not occur at the same
// moment. The result therefore holds whatever the timing of the two floes.
PairSpan Span(const Ground& a, const Ground& b) {
    PairSpan s;
    for (const Outline& pa : a.poses)
        for (const Outline& pb : b.poses) {
            const float gap = Gap(pa, pb);
            s.nearest = std::min(s.nearest, gap);
            s.farthest = std::max(s.farthest, gap);
            // Heights matter only where the walrus could cross, so poses farther apart than the
            // longest jump do not add to the step.
            if (gap <= Rules::LongestJump) s.step = std::max(s.step, std::fabs(pa.top - pb.top));
        }
    return s;
}

}  // namespace

// Faults are collected rather than stopping at the first, so one run reports them together. The
// level number matters only for the rules of levels 4 and 5.
LevelCheckResult CheckLevelLayout(const LevelLayout& layout, int level) {
    LevelCheckResult result;
    auto fault = [&result](std::string text) { result.faults.push_back(std::move(text)); };

    std::vector<Ground> grounds;
    for (const FloeLayout& f : layout.floes) grounds.push_back(FloeGround(f));
    if (layout.flagIsland) grounds.push_back(IslandGround(*layout.flagIsland));
    std::map<std::string, size_t> byName;
    // emplace keeps the first entry when a name occurs twice, so a jump that uses the name means
    // the earlier piece.
    for (size_t i = 0; i < grounds.size(); ++i) byName.emplace(grounds[i].name, i);

    // Roles and names.
    std::map<std::string, int> roles;
    for (const FloeLayout& f : layout.floes) {
        // Comparing with exactly 2 reports a shared role once, even if three floes have it.
        if (!f.role.empty() && ++roles[f.role] == 2) fault("more than one floe has the role " + f.role);
        if (std::min(f.size.x, f.size.z) < Rules::Narrowest)
            fault(f.name + " is " + Units(std::min(f.size.x, f.size.z)) +
                  " wide, narrower than the walrus can cross (" + Units(Rules::Narrowest) + ")");
    }
    if (level == 4 && !roles.count("rotate"))
        fault("level 4 has no floe with the role rotate (it turns after the second step)");
    std::set<std::pair<size_t, size_t>> jumps;
    for (const auto& [from, to] : layout.jumps) {
        const auto a = byName.find(from), b = byName.find(to);
        if (a == byName.end() || b == byName.end()) {
            fault("the jump " + from + " - " + to + " names " + (a == byName.end() ? from : to) +
                  ", which is not there");
            continue;
        }
        // Stored with the smaller index first, to match the lookup by i < j below. The order of
        // the two names in the file therefore does not matter.
        jumps.insert(std::minmax(a->second, b->second));
    }

    // Gaps between every two pieces of ground, in every pose.
    const size_t n = grounds.size();
    std::vector<std::vector<size_t>> links(n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const PairSpan s = Span(grounds[i], grounds[j]);
            const std::string pair = grounds[i].name + " and " + grounds[j].name;
            const bool jump = jumps.count({i, j}) > 0;
            if (jump) {
                // A listed jump must stay a real gap in every pose: never closed up to a touch,
                // never wider than the walrus can leap.
                if (s.nearest <= Rules::Touching || s.farthest > Rules::LongestJump)
                    fault("the jump between " + pair + " is " + Units(s.nearest) + " to " +
                          Units(s.farthest) + " wide; a jump is from " + Units(Rules::Touching) + " to " +
                          Units(Rules::LongestJump));
            } else if (s.farthest > Rules::Touching && s.nearest < Rules::Wedging) {
                // Reached when the range of widths enters the band between touching and wedging,
                // even if both its ends lie outside. The message cuts the range down to that band.
                fault("the gap between " + pair + " is " + Units(std::max(s.nearest, Rules::Touching)) +
                      " to " + Units(std::min(s.farthest, Rules::Wedging)) +
                      " wide somewhere: the walrus can get caught in it (keep it under " +
                      Units(Rules::Touching) + ", make it " + Units(Rules::Wedging) +
                      " or more, or list it as a jump)");
            }
            // A link has to hold in every pose, so the widest gap decides. Two floes that touch at
            // rest but drift apart beyond the limit are not linked unless they are listed as a
            // jump.
            const bool meet = jump ? s.farthest <= Rules::LongestJump : s.farthest <= Rules::Touching;
            if (!meet) continue;
            if (s.step > Rules::HighestStep) {
                fault(pair + " meet with a step of " + Units(s.step) + ", higher than the walrus jumps (" +
                      Units(Rules::HighestStep) + ")");
                continue;
            }
            links[i].push_back(j);
            links[j].push_back(i);
        }

    // Where a point stands: the pieces of ground it is on, well inside the edge, in every pose.
    auto standsOn = [&](const Vector3& p, float lowest, float highest, const std::string& what) {
        // A point may lie over several overlapping pieces. Each is tested by itself, and those
        // that pass are returned; the others add a fault.
        std::vector<size_t> on;
        bool above = false;
        const Vector2 flat{p.x, p.z};
        for (size_t i = 0; i < n; ++i) {
            const Outline& rest = grounds[i].poses.front();
            if (Depth(rest, flat) < 0) continue;
            // Set before the other tests, so that a point too near an edge or at a wrong height is
            // not also reported as being on no floe.
            above = true;
            bool always = true;
            for (const Outline& pose : grounds[i].poses)
                always = always && Depth(pose, flat) >= Rules::EdgeMargin;
            // Measured from the top at rest only; the other poses count for the distance to the
            // edge, not for the height.
            const float height = p.y - rest.top;
            if (!always) {
                fault(what + " at " + Point(p) + " is less than " + Units(Rules::EdgeMargin) +
                      " inside the edge of " + grounds[i].name +
                      (grounds[i].poses.size() > 1 ? " in some pose" : ""));
            } else if (height < lowest || height > highest) {
                fault(what + " at " + Point(p) + " is " + Units(height) + " above the top of " +
                      grounds[i].name + " (from " + Units(lowest) + " to " + Units(highest) + ")");
            } else {
                on.push_back(i);
            }
        }
        if (!above) fault(what + " at " + Point(p) + " is not on any floe");
        return on;
    };

    const auto start =
        standsOn(layout.walrusPosition, Rules::WalrusLowest, Rules::WalrusHighest, "the walrus's start");
    // Floods outwards over the links from every piece the start stands on. Marking a piece when it
    // is queued keeps it from being queued twice, so loops of floes end.
    std::vector<bool> reached(n, false);
    std::queue<size_t> next;
    for (size_t i : start) {
        reached[i] = true;
        next.push(i);
    }
    while (!next.empty()) {
        const size_t i = next.front();
        next.pop();
        for (size_t j : links[i])
            if (!reached[j]) {
                reached[j] = true;
                next.push(j);
            }
    }
    auto reachable = [&](const std::vector<size_t>& on) {
        // Where pieces overlap under a point, reaching one of them is enough.
        return std::any_of(on.begin(), on.end(), [&](size_t i) { return reached[i]; });
    };

    if (layout.itemSpawnPoints.size() < Rules::MinItemPoints)
        fault("there are " + std::to_string(layout.itemSpawnPoints.size()) +
              " item spawn points; a level needs " + std::to_string(Rules::MinItemPoints));
    const bool girls = level != 5;
    if (girls && layout.girlSpawnPoints.size() < Rules::MinGirlPoints)
        fault("there are " + std::to_string(layout.girlSpawnPoints.size()) +
              " girl spawn points; a level needs " + std::to_string(Rules::MinGirlPoints));
    if (!girls && !layout.girlSpawnPoints.empty())
        fault("level 5 sends no girl walruses but has girl spawn points");
    // Every spawn point stands on ice the walrus can reach from his start.
    const auto checkSpawnPoints = [&](const auto& points, const std::string& kind, float lowest,
                                      float highest) {
        for (size_t i = 0; i < points.size(); ++i) {
            const std::string what = kind + " spawn point " + std::to_string(i + 1);
            const auto on = standsOn(points[i], lowest, highest, what);
            // An empty `on` or `start` has already given its own fault. Skipping those cases keeps
            // one bad start from marking every spawn point as out of reach.
            if (!on.empty() && !start.empty() && !reachable(on))
                fault(what + " at " + Point(points[i]) + " cannot be reached from the walrus's start");
        }
    };
    checkSpawnPoints(layout.itemSpawnPoints, "item", Rules::ItemLowest, Rules::ItemHighest);
    checkSpawnPoints(layout.girlSpawnPoints, "girl", Rules::GirlLowest, Rules::GirlHighest);
    // The islet was added to the grounds above whenever the layout has one, so its name is in the
    // map; the test of flagIsland has to come first for that to hold.
    if (layout.flagIsland && !start.empty() && !reached[byName[FlagIslandName]])
        fault("the flag island cannot be reached from the walrus's start");

    // Filled in whether or not there are faults, so callers must look at `faults` for the verdict.
    result.summary = std::to_string(layout.floes.size()) + " floes, " +
                     std::to_string(layout.itemSpawnPoints.size()) + " item spawn points, " +
                     std::to_string(layout.girlSpawnPoints.size()) + " girl spawn points, " +
                     std::to_string(layout.jumps.size()) + (layout.jumps.size() == 1 ? " jump" : " jumps") +
                     (layout.flagIsland ? ", a flag island" : ", no flag island");
    return result;
}

}  // namespace content
