#include "app/sim/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <queue>

#include "backend/headless/Headless.h"
#include "content/LevelLayout.h"
#include "core/Names.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "level/ScoreService.h"
#include "level/Timer.h"
#include "walrus/FenceController.h"
#include "walrus/RockController.h"
#include "walrus/WalrusController.h"
#include "walrus/WalrusMiniController.h"

namespace sim {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float CellSize = 0.5f;
// How far inside the edge the walrus's middle keeps when it can: its body is 1 in radius.
constexpr float SafeDepth = 1.2f;
// Sea no wider than this (from ice to ice) is jumped.
constexpr float JumpableGap = 2.6f;
// The touch that jumps: the middle of the screen, well below its top fifth (never a jump there).
engine::Vector2 JumpTouch() {
    return {static_cast<float>(engine::Screen::width()) * 0.5f,
            static_cast<float>(engine::Screen::height()) * 0.4f};
}
// Seconds between two touches: longer than the walrus's jump cooldown and the time it takes to land.
constexpr float TouchInterval = 0.75f;
// The hardest a person tilts: sin 33 degrees.
constexpr float MostTilt = 0.55f;
constexpr float Cruise = 6.0f;    // units a second the walrus is driven at (it tops out below)
constexpr float TopSpeed = 4.5f;  // about the fastest the walrus slides at a full tilt

float Flat(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
Vector2 Xz(const Vector3& v) {
    return {v.x, v.z};
}

bool IsItem(const GameObject& o) {
    return o.CompareTag(icefloe::tags::FatItem) || o.CompareTag(icefloe::tags::SpeedItem) ||
           o.CompareTag(icefloe::tags::LongItem);
}

// The ice the walrus stands on: the floes under "Ice" (boxes) and the flag's islet (a disc).
struct Piece {
    const engine::Transform* transform = nullptr;
    Vector3 half;         // a box's half size; zero for the disc
    float radius = 0.0f;  // the disc's
    engine::Matrix4x4 toLocal, toWorld;
};

std::vector<Piece> Pieces() {
    std::vector<Piece> out;
    auto add = [&out](const engine::Transform& t, Vector3 half, float radius) {
        out.push_back({&t, half, radius, t.worldToLocalMatrix(), t.localToWorldMatrix()});
    };
    if (GameObject* ice = GameObject::Find("Ice"))
        for (auto* box : ice->GetComponentsInChildren<engine::BoxCollider>())
            add(box->transform(), box->size() * 0.5f, 0);
    if (GameObject* islet = GameObject::Find("FlagIslandGround"))
        add(islet->transform(), {}, content::FlagIslandRadius);
    return out;
}

// How far (x, z) lies inside a piece's edge as seen from above (negative: outside), and its top there.
float Depth(const Piece& p, float x, float z, float& top) {
    const Vector3 at = p.transform->position();
    if (p.radius > 0) {
        top = at.y + 0.5f;
        return p.radius - std::hypot(x - at.x, z - at.z);
    }
    const Vector3 local = p.toLocal.MultiplyPoint3x4({x, at.y, z});
    top = p.toWorld.MultiplyPoint3x4({local.x, p.half.y, local.z}).y;
    return std::min(p.half.x - std::fabs(local.x), p.half.z - std::fabs(local.z));
}

// Distance from a sphere to a box or disc piece: whether the walrus's body or nose rests on the ice.
float Clearance(const Piece& p, const Vector3& centre, float radius) {
    if (p.radius > 0) {
        const Vector3 at = p.transform->position();
        const float out = std::max(0.0f, std::hypot(centre.x - at.x, centre.z - at.z) - p.radius);
        const float up = std::max(0.0f, std::fabs(centre.y - at.y) - 0.5f);
        return std::hypot(out, up) - radius;
    }
    const Vector3 local = p.toLocal.MultiplyPoint3x4(centre);
    const Vector3 nearest{std::clamp(local.x, -p.half.x, p.half.x), std::clamp(local.y, -p.half.y, p.half.y),
                          std::clamp(local.z, -p.half.z, p.half.z)};
    return (local - nearest).magnitude() - radius;
}

}  // namespace

int Autopilot::IndexAt(float x, float z) const {
    const int c = static_cast<int>(std::floor((x - origin_.x) / CellSize));
    const int r = static_cast<int>(std::floor((z - origin_.y) / CellSize));
    return c < 0 || r < 0 || c >= columns_ || r >= rows_ ? -1 : r * columns_ + c;
}

const Autopilot::Cell* Autopilot::CellAt(float x, float z) const {
    const int i = IndexAt(x, z);
    return i < 0 ? nullptr : &cells_[static_cast<size_t>(i)];
}

void Autopilot::Map() {
    const std::vector<Piece> pieces = Pieces();
    float lowX = 1e9f, lowZ = 1e9f, highX = -1e9f, highZ = -1e9f;
    for (const Piece& p : pieces) {
        const Vector3 at = p.transform->position();
        const float reach = p.radius > 0 ? p.radius : std::hypot(p.half.x, p.half.z);
        lowX = std::min(lowX, at.x - reach), highX = std::max(highX, at.x + reach);
        lowZ = std::min(lowZ, at.z - reach), highZ = std::max(highZ, at.z + reach);
    }
    if (pieces.empty()) {
        columns_ = rows_ = 0;
        cells_.clear();
        return;
    }
    origin_ = {lowX - 3, lowZ - 3};
    columns_ = static_cast<int>((highX - lowX + 6) / CellSize) + 1;
    rows_ = static_cast<int>((highZ - lowZ + 6) / CellSize) + 1;
    cells_.assign(static_cast<size_t>(columns_ * rows_), Cell{});
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            Cell& cell = cells_[static_cast<size_t>(r * columns_ + c)];
            const float x = origin_.x + (static_cast<float>(c) + 0.5f) * CellSize;
            const float z = origin_.y + (static_cast<float>(r) + 0.5f) * CellSize;
            for (const Piece& p : pieces) {
                float top = 0;
                const float d = Depth(p, x, z, top);
                if (d > cell.depth) {
                    cell.depth = d;
                    cell.top = top;
                }
            }
        }
    // How far inside the edge of the ice (floes that meet are one stretch of it): the distance to the
    // nearest cell of sea, by two sweeps over the map.
    {
        const float far = 1e6f, diagonal = CellSize * 1.4142f;
        std::vector<float> d(cells_.size());
        for (size_t i = 0; i < cells_.size(); ++i) d[i] = cells_[i].depth >= 0 ? far : 0.0f;
        auto relax = [&](int c, int r, int dc, int dr, float step) {
            const int nc = c + dc, nr = r + dr;
            const size_t i = static_cast<size_t>(r * columns_ + c);
            const float there = nc < 0 || nr < 0 || nc >= columns_ || nr >= rows_
                                    ? 0.0f
                                    : d[static_cast<size_t>(nr * columns_ + nc)];
            d[i] = std::min(d[i], there + step);
        };
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c) {
                relax(c, r, -1, 0, CellSize), relax(c, r, 0, -1, CellSize);
                relax(c, r, -1, -1, diagonal), relax(c, r, 1, -1, diagonal);
            }
        for (int r = rows_ - 1; r >= 0; --r)
            for (int c = columns_ - 1; c >= 0; --c) {
                relax(c, r, 1, 0, CellSize), relax(c, r, 0, 1, CellSize);
                relax(c, r, 1, 1, diagonal), relax(c, r, -1, 1, diagonal);
            }
        for (size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i].depth >= 0) cells_[i].depth = std::max(0.0f, d[i] - CellSize * 0.5f);
    }
    // Sea between two stretches of ice close enough to jump: ice within reach on opposite sides.
    const int reach = static_cast<int>(JumpableGap / CellSize);
    auto ice = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < columns_ && r < rows_ &&
               cells_[static_cast<size_t>(r * columns_ + c)].depth >= 0;
    };
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            Cell& cell = cells_[static_cast<size_t>(r * columns_ + c)];
            if (cell.depth >= 0) continue;
            const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
            for (const auto& d : dirs) {
                int ahead = -1, behind = -1;
                for (int k = 1; k <= reach && ahead < 0; ++k)
                    if (ice(c + d[0] * k, r + d[1] * k)) ahead = k;
                for (int k = 1; k <= reach && behind < 0; ++k)
                    if (ice(c - d[0] * k, r - d[1] * k)) behind = k;
                const float step = (d[0] && d[1]) ? 1.4142f : 1.0f;
                if (ahead > 0 && behind > 0 &&
                    static_cast<float>(ahead + behind) * CellSize * step <= JumpableGap + CellSize)
                    cell.jumpable = true;
            }
        }
    // What stands on the ice: fences to jump, rocks to go round.
    auto mark = [&](const Vector3& at, float radius, bool fence) {
        for (float dz = -radius; dz <= radius; dz += CellSize * 0.5f)
            for (float dx = -radius; dx <= radius; dx += CellSize * 0.5f) {
                if (dx * dx + dz * dz > radius * radius) continue;
                const int i = IndexAt(at.x + dx, at.z + dz);
                if (i < 0) continue;
                Cell& cell = cells_[static_cast<size_t>(i)];
                (fence ? cell.fence : cell.rock) = true;
            }
    };
    for (auto* fence : engine::FindObjectsOfType<icefloe::FenceController>()) {
        const engine::Transform& t = fence->transform();
        if (t.position().y < -0.5f) continue;
        const auto* box = fence->GetComponent<engine::BoxCollider>();
        const float length = box ? box->size().x : 3.0f;
        for (float s = -0.5f; s <= 0.5f; s += 0.1f) mark(t.TransformPoint({length * s, 0, 0}), 0.6f, true);
    }
    for (auto* rock : engine::FindObjectsOfType<icefloe::RockController>()) {
        const engine::Transform& t = rock->transform();
        if (t.position().y < 0 || t.position().y > 3.0f) continue;
        const auto* sphere = rock->GetComponent<engine::SphereCollider>();
        mark(t.position(), (sphere ? sphere->radius() : 0.5f) + 0.9f, false);
    }
}

void Autopilot::Plan(const Vector3& from, const Vector3& to) {
    path_.clear();
    along_ = 0;
    if (cells_.empty()) return;
    auto index = [&](const Vector3& p) {
        const int c = std::clamp(static_cast<int>(std::floor((p.x - origin_.x) / CellSize)), 0, columns_ - 1);
        const int r = std::clamp(static_cast<int>(std::floor((p.z - origin_.y) / CellSize)), 0, rows_ - 1);
        return r * columns_ + c;
    };
    auto cost = [&](const Cell& cell) -> float {
        if (cell.depth < 0 && !cell.jumpable) return -1;  // open sea
        float k = 1;
        if (cell.depth < 0)
            k = 25;
        else if (cell.depth < SafeDepth)
            k = 1 + 8 * (SafeDepth - cell.depth) / SafeDepth;
        if (cell.fence) k += 6;
        if (cell.rock) k += 10;
        return k;
    };
    const int start = index(from), goal = index(to);
    const size_t count = cells_.size();
    std::vector<float> best(count, std::numeric_limits<float>::infinity());
    std::vector<int> came(count, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    auto guess = [&](int i) {
        return std::hypot(static_cast<float>(i % columns_ - goal % columns_),
                          static_cast<float>(i / columns_ - goal / columns_));
    };
    best[static_cast<size_t>(start)] = 0;
    open.push({guess(start), start});
    while (!open.empty()) {
        const auto [f, i] = open.top();
        open.pop();
        if (i == goal) break;
        const float g = best[static_cast<size_t>(i)];
        if (f - guess(i) > g + 1e-3f) continue;
        const int c = i % columns_, r = i / columns_;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (!dc && !dr) continue;
                const int nc = c + dc, nr = r + dr;
                if (nc < 0 || nr < 0 || nc >= columns_ || nr >= rows_) continue;
                const int j = nr * columns_ + nc;
                const float k = cost(cells_[static_cast<size_t>(j)]);
                if (k < 0 && j != goal) continue;
                const float step = (dc && dr ? 1.4142f : 1.0f) * std::max(k, 1.0f);
                if (g + step < best[static_cast<size_t>(j)]) {
                    best[static_cast<size_t>(j)] = g + step;
                    came[static_cast<size_t>(j)] = i;
                    open.push({g + step + guess(j), j});
                }
            }
    }
    if (came[static_cast<size_t>(goal)] < 0 && goal != start) return;
    for (int i = goal; i >= 0; i = came[static_cast<size_t>(i)]) {
        const float x = origin_.x + (static_cast<float>(i % columns_) + 0.5f) * CellSize;
        const float z = origin_.y + (static_cast<float>(i / columns_) + 0.5f) * CellSize;
        path_.push_back({x, 0, z});
        if (i == start) break;
    }
    std::reverse(path_.begin(), path_.end());
    if (!path_.empty()) path_.back() = {to.x, 0, to.z};
}

void Autopilot::Tilt(headless::ScriptedInput& hands, Vector2 tilt) {
    const float m = tilt.magnitude();
    if (m > MostTilt) tilt = tilt * (MostTilt / m);
    const float z = -std::sqrt(std::max(0.0f, 1.0f - tilt.x * tilt.x - tilt.y * tilt.y));
    hands.SetAcceleration({tilt.x, tilt.y, z});
}

void Autopilot::Touch(headless::ScriptedInput& hands, float now, bool onIce) {
    hands.TouchBegin(0, JumpTouch());
    touching_ = true;
    lastTouch_ = now;
    const icefloe::WalrusController* walrus = engine::FindObjectOfType<icefloe::WalrusController>();
    const Vector3 p =
        walrus && walrus->walrusparent ? walrus->walrusparent->transform().position() : Vector3{};
    char line[96];
    std::snprintf(line, sizeof line, "touch %.2f %.2f %d", static_cast<double>(p.x), static_cast<double>(p.z),
                  onIce ? 1 : 0);
    note_(line);
}

// Whether the walrus's body or nose rests on the ice, judged by where they are, not by the walrus's
// own ground test.
bool Autopilot::OnIce() const {
    const icefloe::WalrusController* walrus = engine::FindObjectOfType<icefloe::WalrusController>();
    if (!walrus || !walrus->walrusparent) return false;
    const engine::Transform& body = walrus->walrusparent->transform();
    const auto* bodySphere = walrus->walrusparent->GetComponent<engine::SphereCollider>();
    const auto* noseSphere = walrus->GetComponent<engine::SphereCollider>();
    const float scale = std::max({body.lossyScale().x, body.lossyScale().y, body.lossyScale().z});
    for (const Piece& p : Pieces()) {
        if (bodySphere && Clearance(p, body.position(), bodySphere->radius() * scale) < 0.08f) return true;
        if (noseSphere && Clearance(p, walrus->transform().position(), noseSphere->radius() * scale) < 0.08f)
            return true;
    }
    return false;
}

// Out of the way of the falling meteors that would come down on or near the walrus: the velocity to
// make for, or nothing when none would. Each rock is followed along its fall (gravity and all) over
// the next two seconds; the walrus's way out is chosen among braking, turning to either side and
// going on, each followed as the walrus would speed up or slow down, as the one that keeps it
// farthest from every rock.
std::optional<Vector2> Autopilot::Dodge(const Vector3& at, const Vector3& velocity) {
    struct Fall {
        Vector3 p, v;
    };
    std::vector<Fall> falls;
    for (auto* rock : engine::FindObjectsOfType<icefloe::RockController>()) {
        const auto* body = rock->GetComponent<engine::Rigidbody>();
        if (!body) continue;
        const Vector3 p = rock->transform().position(), v = body->velocity();
        if (v.y < -10.0f && p.y > at.y - 1.0f) falls.push_back({p, v});
    }
    if (falls.empty()) {
        dodging_ = false;
        fallsSeen_ = 0;
        return std::nullopt;
    }
    // A new rock on its way: the way out is chosen afresh.
    if (falls.size() > fallsSeen_) dodging_ = false;
    fallsSeen_ = falls.size();
    const Vector3 g = engine::Physics::gravity();
    constexpr float Step = 0.02f;
    // How close a way out lets the rocks come, the walrus pushing towards `goal` as hard as it can, no
    // faster than about 4.5 units a second.
    auto closest = [&](Vector2 goal) {
        Vector2 w = Xz(at), u = Xz(velocity);
        if (goal.magnitude() > TopSpeed) goal = goal.normalized() * TopSpeed;
        float nearest = 1e9f;
        bool offIce = false;  // a way out that runs off the ice is no way out
        for (float t = 0; t <= 2.0f; t += Step) {
            // Along its way it speeds up by about 6 units a second each second and brakes by 12; across
            // its way (turning) it manages about 3.5.
            const Vector2 push = goal - u;
            const float speed = u.magnitude();
            const Vector2 along =
                speed > 0.2f ? u / speed : (push.magnitude() > 1e-3f ? push.normalized() : Vector2{1, 0});
            const float forward = push.x * along.x + push.y * along.y;
            const Vector2 across = push - along * forward;
            const float forwardStep = std::clamp(forward, -12.0f * Step, 6.0f * Step);
            const float acrossMagnitude = across.magnitude();
            const Vector2 acrossStep =
                acrossMagnitude > 3.5f * Step ? across * (3.5f * Step / acrossMagnitude) : across;
            u = u + along * forwardStep + acrossStep;
            w = w + u * Step;
            if (t < 1.2f)
                if (const Cell* cell = CellAt(w.x, w.y); !cell || cell->depth < 0.8f) offIce = true;
            // A rock covers several units in a step: the nearest point of its way during the step.
            const Vector3 walrus{w.x, at.y, w.y};
            for (const Fall& f : falls) {
                const Vector3 a = f.p + f.v * t + g * (0.5f * t * t);
                const Vector3 b = f.p + f.v * (t + Step) + g * (0.5f * (t + Step) * (t + Step));
                if (a.y < at.y - 2.0f) continue;
                const Vector3 ab = b - a;
                const float along = std::clamp(
                    Vector3::Dot(walrus - a, ab) / std::max(Vector3::Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                nearest = std::min(nearest, (a + ab * along - walrus).magnitude());
            }
        }
        return offIce ? nearest - 3.0f : nearest;
    };
    const Vector2 ahead = Xz(velocity).magnitude() > 0.5f ? Xz(velocity).normalized() : Vector2{1, 0};
    const Vector2 left{-ahead.y, ahead.x};
    const Vector2 ways[] = {ahead * Cruise,
                            Vector2{},
                            ahead * -Cruise,
                            left * Cruise,
                            left * -Cruise,
                            (ahead + left).normalized() * Cruise,
                            (ahead - left).normalized() * Cruise,
                            (left - ahead).normalized() * Cruise,
                            (left + ahead).normalized() * -Cruise};
    constexpr float Danger = 4.0f;  // the rock's 1.2 and the walrus's 1, and room to spare
    const float asItGoes = closest(Xz(velocity));
    if (asItGoes > Danger && !dodging_) return std::nullopt;
    if (dodging_ && closest(dodgeWay_) > Danger + 1.0f && asItGoes > Danger) {
        dodging_ = false;
        return std::nullopt;
    }
    // Keep to the way out already taken unless another is clearly wider: a walrus that keeps changing
    // its mind goes nowhere.
    Vector2 best = ways[0];
    float widest = -1;
    for (const Vector2& way : ways)
        if (const float d = closest(way); d > widest) widest = d, best = way;
    if (dodging_ && closest(dodgeWay_) > widest - 1.0f) best = dodgeWay_;
    dodging_ = true;
    dodgeWay_ = best;
    return best;
}

void Autopilot::Finish() {
    if (reported_) return;
    reported_ = true;
    note_("end score " + std::to_string(score_) + " minigames " + std::to_string(minigames_) +
          (finished_ ? "" : " playing"));
}

void Autopilot::Hear(std::string_view event) {
    // A meteor is thrown 2 s of game time after its warning.
    if (event == "Meteor") launches_.push_back(engine::Time::timeSinceLevelLoad() + 2.0f);
}

void Autopilot::Drive(headless::ScriptedInput& hands, float now) {
    if (touching_) {
        hands.TouchEnd(0, JumpTouch());
        touching_ = false;
    }
    if (finished_) return;
    if (const auto* service = engine::FindObjectOfType<icefloe::ScoreService>()) score_ = service->score;
    GameObject* panel = GameObject::Find(icefloe::names::GameOverPanel);
    if (panel && overAt_ < 0) overAt_ = now;
    if (overAt_ >= 0) {
        Tilt(hands, {});
        if (now - overAt_ > 1.5f) {
            finished_ = true;
            Finish();
        }
        return;
    }
    const auto* mini = engine::FindObjectOfType<icefloe::WalrusMiniController>();
    if (mini && !inMinigame_) ++minigames_;
    inMinigame_ = mini != nullptr;
    if (mini)
        Minigame(hands);
    else
        Level(hands, now);
}

void Autopilot::Minigame(headless::ScriptedInput& hands) {
    const auto* mini = engine::FindObjectOfType<icefloe::WalrusMiniController>();
    if (!mini->started || !mini->walrusparent) {
        Tilt(hands, {});  // its calibration takes the pose at the end of the countdown: level
        return;
    }
    const Vector3 p = mini->walrusparent->transform().position();
    const auto* body = mini->walrusparent->GetComponent<engine::Rigidbody>();
    const float vx = body ? body->velocity().x : 0.0f;
    // The mini girl to be under first: she falls at 6 units a second.
    float bestTime = 1e9f, targetX = p.x;
    for (GameObject* girl : GameObject::FindGameObjectsWithTag(icefloe::tags::MiniGirlWalrus)) {
        const Vector3 g = girl->transform().position();
        const float t = (g.y - p.y) / 6.0f;
        if (t < -0.1f || std::fabs(g.x - p.x) > 1.0f + 5.0f * std::max(t, 0.0f)) continue;
        if (t < bestTime) bestTime = t, targetX = g.x;
    }
    const float dx = targetX - p.x;
    Tilt(hands, {std::clamp(0.35f * dx - 0.12f * vx, -MostTilt, MostTilt), 0});
}

// Where to: the girl while she is out (a girl that times out is the last of the level, so she is
// always worth the run), the flag island when time runs low, else the current item.
Vector3 Autopilot::Target(const Vector3& walrus) const {
    if (const auto girls = GameObject::FindGameObjectsWithTag(icefloe::tags::GirlWalrus); !girls.empty())
        return girls.front()->transform().position();
    const auto* timer = engine::FindObjectOfType<icefloe::Timer>();
    if (timer && timer->timer < 12.0f)
        if (GameObject* island = GameObject::FindWithTag(icefloe::tags::FlagIsland))
            return island->transform().position();
    for (GameObject* o : engine::AllObjects())
        if (o->activeInHierarchy() && IsItem(*o)) return o->transform().position();
    return walrus;
}

void Autopilot::Level(headless::ScriptedInput& hands, float now) {
    icefloe::WalrusController* walrus = engine::FindObjectOfType<icefloe::WalrusController>();
    if (!walrus || !walrus->walrusparent || !walrus->started) {
        Tilt(hands, {});
        stuckSince_ = -1;
        return;
    }
    const Vector3 p = walrus->walrusparent->transform().position();
    const auto* body = walrus->walrusparent->GetComponent<engine::Rigidbody>();
    const Vector3 v = body ? body->velocity() : Vector3{};

    const Vector3 target = Target(p);
    const float levelTime = engine::Time::timeSinceLevelLoad();
    if (now - lastPlan_ > 0.3f || (target - planTarget_).magnitude() > 0.5f || path_.empty()) {
        Map();
        Plan(p, target);
        planTarget_ = target;
        lastPlan_ = now;
    }
    // Where along the path the walrus is, and a point a little further on to head for.
    for (size_t i = along_; i < path_.size(); ++i)
        if (Flat(path_[i] - p) < Flat(path_[along_] - p)) along_ = i;
    const float lookahead = 1.5f + 0.25f * Flat(v);
    Vector3 aim = path_.empty() ? target : path_.back();
    for (size_t i = along_; i < path_.size(); ++i)
        if (Flat(path_[i] - p) >= lookahead) {
            aim = path_[i];
            break;
        }
    Vector2 toAim = Xz(aim) - Xz(p);
    const float distance = toAim.magnitude();
    Vector2 wanted =
        distance > 0.05f ? toAim / distance * std::min(Cruise, 1.5f + 2.0f * distance) : Vector2{};
    // A meteor about to be thrown is aimed where the walrus is heading: at full speed when it comes,
    // the walrus can brake or turn out of its way; standing, it cannot.
    std::erase_if(launches_, [levelTime](float at) { return at < levelTime - 1.0f; });
    const bool thrownSoon = std::any_of(launches_.begin(), launches_.end(), [levelTime](float at) {
        return at > levelTime && at - levelTime < 0.9f;
    });
    if (thrownSoon) {
        const Vector2 heading = distance > 1.5f ? toAim / distance : Xz(v).normalized();
        if (heading.magnitude() > 0.5f) wanted = heading * Cruise;
    }

    // Keep off the edges: where the walrus will be in a moment must be ice, unless it is to be jumped.
    const Cell* here = CellAt(p.x, p.z);
    const Vector3 soon = p + v * 0.45f;
    const Cell* ahead = CellAt(soon.x, soon.z);
    bool jumpAhead = false;
    float risingAhead = 0;
    const float reach = std::max(1.6f, Flat(v) * 0.4f);
    for (size_t i = along_; i < path_.size() && Flat(path_[i] - p) < reach + 1.2f; ++i) {
        const Cell* cell = CellAt(path_[i].x, path_[i].z);
        if (!cell || Flat(path_[i] - p) < reach * 0.5f) continue;
        if (cell->depth < 0 || cell->fence) jumpAhead = true;
        if (here && cell->depth >= 0) risingAhead = std::max(risingAhead, cell->top - here->top);
    }
    if (ahead && ahead->depth < 0.3f && !jumpAhead && here && here->depth >= 0) {
        // Heading off the ice: back towards the middle of the floe under it.
        Vector2 inward;
        for (const Vector2 d : {Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, 1}, Vector2{0, -1}})
            if (const Cell* c = CellAt(p.x + d.x * 2, p.z + d.y * 2); c && c->depth > 0)
                inward = inward + d * c->depth;
        wanted = wanted * 0.3f + inward.normalized() * 3.0f;
    }
    // A meteor on its way: out of its way first, the item can wait.
    if (const auto dodge = Dodge(p, v)) wanted = *dodge;

    // The tilt that brings the walrus to the wanted velocity: a push of F units a second squared needs
    // F times its mass over its slide speed.
    const Vector2 change = wanted - Xz(v);
    const float mass = (body ? body->mass() : 2.0f) + 0.5f;
    const float per = walrus->slideSpeed > 0 ? mass / walrus->slideSpeed : 0.06f;
    Tilt(hands, change * (3.0f * per));

    // Jumps: over what is ahead, up onto higher ice, out of anything that holds the walrus, and back
    // onto the ice from a slide off it.
    const bool onIce = OnIce();
    const bool ready = now - lastTouch_ >= TouchInterval;
    const float speed = Flat(v);
    const bool heading = distance > 0.05f && (toAim.x * v.x + toAim.y * v.z) / distance > 1.5f;
    if (wanted.magnitude() > 2.0f && speed < 0.5f) {
        if (stuckSince_ < 0) stuckSince_ = now;
    } else {
        stuckSince_ = -1;
    }
    const bool stuck = stuckSince_ >= 0 && now - stuckSince_ > 0.8f;
    const bool overSea = !here || here->depth < -0.2f;
    if (!ready) return;
    if (onIce && ((jumpAhead && heading) || (risingAhead > 0.25f && heading) || stuck)) {
        Touch(hands, now, true);
        stuckSince_ = -1;
    } else if (!onIce && overSea && p.y > -0.2f && v.y < 0) {
        Touch(hands, now, false);  // slid off: the jump that is left in the air
    }
}

}  // namespace sim
