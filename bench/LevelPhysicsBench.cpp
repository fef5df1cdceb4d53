// One simulated second of a level-sized world through the engine (60 frames of 1/60 s, so 50 physics
// steps with every component's FixedUpdate), beside a bare Bullet world of the same bodies stepped 50
// times with the same forces. Prints the ratio and the frames per second of game logic one core could
// sustain, and fails (exit code 1) when the ratio or the engine's time misses its goal.
//
// Both walruses do the same thing for the whole measured time: every measured second starts with both
// placed at rest at the same spot of the same floe, with the tilt at the same point of its turn, so that
// neither drifts off into the sea (where a walrus costs nothing) nor away from the other's motion; a
// second in which either has left the ice is an error.
//
// The level is described once (LevelLayout) and built twice: BuildEngineLevel through the engine's
// components, with the game's own walrus (WalrusController and TriggerItemService on its two joined
// bodies, steered by a tilt that turns round), BareWorld straight on Bullet with the same bodies, the
// same slide force and the same extra gravity while falling.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Reporting.h"
#include "backend/headless/Headless.h"
#include "content/WalrusTemplates.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "walrus/WalrusController.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kStep = 0.02f;

struct Floe {
    Vector3 position;
    float yaw;    // degrees
    bool convex;  // a hexagonal hull, else a box
};

struct LevelLayout {
    std::vector<Floe> floes;
    std::vector<Vector3> rocks;
    // The game's walrus (content/WalrusTemplates.h): the body on the floe, the nose joined in front.
    using Walrus = content::WalrusTuning;
    Vector3 walrusBody{3.5f, Walrus::bodyRadius, 0};
    Vector3 walrusNose{3.5f, Walrus::noseRadius, 1.05f};
    float bodyRadius = Walrus::bodyRadius, noseRadius = Walrus::noseRadius;
    float bodyMass = Walrus::bodyMass, noseMass = Walrus::noseMass;
    Vector3 rockSize{0.8f, 0.6f, 0.9f};
    float rockMass = 2.0f;
    Vector3 floeBox{6, 1, 6};
    float hexRadius = 3.2f;
    Vector3 seaSize{200, 1, 200};
    float seaTop = -3.0f;
};

LevelLayout Layout() {
    LevelLayout l;
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i % 4) * 7.0f - 10.5f;
        const float z = static_cast<float>(i / 4) * 7.0f - 7.0f;
        l.floes.push_back({{x, -0.5f, z}, 15.0f * static_cast<float>(i), i % 2 == 1});
    }
    l.rocks = {{-10.5f, 0.4f, -7.0f}, {-3.0f, 0.4f, 0.5f}, {10.0f, 0.4f, 7.0f}};
    return l;
}

// The tilt: 0.4 of a full tilt (about 24 degrees), turning round every three seconds, so that the
// walrus circles on its floe. The walrus turns the calibrated tilt's x and y into a force along x and z.
constexpr float kTilt = 0.4f;
Vector3 TiltAt(float t) {
    return {kTilt * std::cos(2.0f * t), kTilt * std::sin(2.0f * t), -std::sqrt(1.0f - kTilt * kTilt)};
}
Vector3 SlideForceAt(int step) {
    const Vector3 tilt = TiltAt(static_cast<float>(step) * kStep);
    return Vector3{tilt.x, 0, tilt.y} * content::WalrusTuning::slideSpeed;
}
// What the walrus adds to both bodies' velocities in a step while it falls.
constexpr float kExtraFall = -9.81f * (2.5f - 1.0f) * kStep;

std::shared_ptr<engine::Mesh> HexFloeMesh(float radius) {
    auto mesh = std::make_shared<engine::Mesh>();
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * engine::mathf::PI / 3.0f;
            mesh->vertices.push_back({radius * std::cos(a), layer ? 0.5f : -0.5f, radius * std::sin(a)});
        }
    return mesh;
}

// --- through the engine ------------------------------------------------------------------------------

void BuildEngineLevel(const LevelLayout& l) {
    GameObject& sea = GameObject::Create("Sea");
    sea.transform().SetPosition({0, l.seaTop - l.seaSize.y * 0.5f, 0});
    sea.AddComponent<engine::BoxCollider>().SetSize(l.seaSize);
    const auto hex = HexFloeMesh(l.hexRadius);
    for (const Floe& f : l.floes) {
        GameObject& floe = GameObject::Create("Floe");
        floe.transform().SetPosition(f.position);
        floe.transform().SetEulerAngles({0, f.yaw, 0});
        if (f.convex) {
            floe.AddComponent<engine::MeshFilter>().sharedMesh = hex;
            floe.AddComponent<engine::MeshCollider>().SetConvex(true);
        } else {
            floe.AddComponent<engine::BoxCollider>().SetSize(l.floeBox);
        }
    }
    for (const Vector3& p : l.rocks) {
        GameObject& rock = GameObject::Create("Rock");
        rock.transform().SetPosition(p);
        rock.AddComponent<engine::BoxCollider>().SetSize(l.rockSize);
        rock.AddComponent<engine::Rigidbody>().SetMass(l.rockMass);
    }
    content::RegisterWalrusTemplates();
    engine::Instantiate(*engine::Resources::Load(content::WalrusTemplatePath), l.walrusBody, {});
}

// --- bare Bullet -------------------------------------------------------------------------------------

// The same bodies with the settings the engine gives them (margins, damping, sleeping thresholds).
class BareWorld {
  public:
    explicit BareWorld(const LevelLayout& l)
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity({0, -9.81f, 0});
        // In the order the engine adds them: bodies, then static colliders, then joints.
        for (const Vector3& p : l.rocks)
            AddBody(std::make_unique<btBoxShape>(Half(l.rockSize)), p, l.rockMass);
        btRigidBody& body =
            AddBody(std::make_unique<btSphereShape>(l.bodyRadius), l.walrusBody, l.bodyMass, true);
        nose_ = &AddBody(std::make_unique<btSphereShape>(l.noseRadius), l.walrusNose, l.noseMass, true);
        body_ = &body;
        AddStatic(std::make_unique<btBoxShape>(Half(l.seaSize)), {0, l.seaTop - l.seaSize.y * 0.5f, 0}, 0);
        for (const Floe& f : l.floes) {
            if (f.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vector3& v : HexFloeMesh(l.hexRadius)->vertices)
                    hull->addPoint({v.x, v.y, v.z}, false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                hull->setMargin(0.01f);
                AddStatic(std::move(hull), f.position, f.yaw);
            } else {
                AddStatic(std::make_unique<btBoxShape>(Half(l.floeBox)), f.position, f.yaw);
            }
        }
        joint_ = std::make_unique<btGeneric6DofSpring2Constraint>(
            body, *nose_, body.getWorldTransform().inverse() * nose_->getWorldTransform(),
            btTransform::getIdentity());
        for (int i = 0; i < 6; ++i) joint_->setLimit(i, 0, 0);
        world_.addConstraint(joint_.get(), true);
    }
    ~BareWorld() {
        world_.removeConstraint(joint_.get());
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }

    // The walrus back at rest where it starts, and the tilt at the start of its turn.
    void Restart(const LevelLayout& l) {
        for (auto [body, at] : {std::pair{body_, l.walrusBody}, std::pair{nose_, l.walrusNose}}) {
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
            body->setInterpolationWorldTransform(body->getWorldTransform());
            body->setLinearVelocity({0, 0, 0});
            body->setAngularVelocity({0, 0, 0});
            body->clearForces();
            body->activate(true);
            world_.updateSingleAabb(body);
        }
        step_ = 0;
    }
    float bodyHeight() const { return static_cast<float>(body_->getWorldTransform().getOrigin().y()); }

    void Step() {
        // The walrus's roll levelling: the nose never lies on its side (the same correction of its
        // pose, in Bullet's terms, so that both worlds simulate the same motion).
        const btQuaternion r = nose_->getWorldTransform().getRotation();
        const Vector3 euler = engine::Quaternion{static_cast<float>(r.x()), static_cast<float>(r.y()),
                                                 static_cast<float>(r.z()), static_cast<float>(r.w())}
                                  .eulerAngles();
        if (euler.z != 0.0f) {
            const engine::Quaternion level = engine::Quaternion::Euler(euler.x, euler.y, 0.0f);
            btTransform pose = nose_->getWorldTransform();
            pose.setRotation({level.x, level.y, level.z, level.w});
            nose_->setWorldTransform(pose);
            nose_->setInterpolationWorldTransform(pose);
            world_.updateSingleAabb(nose_);
        }
        if (nose_->getLinearVelocity().y() < 0)
            for (btRigidBody* b : {body_, nose_})
                b->setLinearVelocity(b->getLinearVelocity() + btVector3(0, kExtraFall, 0));
        nose_->applyCentralForce(Bt(SlideForceAt(step_++)));
        nose_->activate(true);
        world_.stepSimulation(kStep, 0, kStep);
    }

  private:
    static btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
    static btVector3 Half(const Vector3& size) { return Bt(size * 0.5f); }

    void AddStatic(std::unique_ptr<btCollisionShape> shape, const Vector3& p, float yaw) {
        if (auto* box = dynamic_cast<btBoxShape*>(shape.get())) {
            const btVector3 h = box->getHalfExtentsWithMargin();
            box->setMargin(std::min(btScalar(0.04), h[h.minAxis()] * btScalar(0.2)));
        }
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(btTransform(btQuaternion({0, 1, 0}, yaw * engine::mathf::Deg2Rad), Bt(p)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        o->forceActivationState(ISLAND_SLEEPING);
        shapes_.push_back(std::move(shape));
        objects_.push_back(std::move(o));
    }
    btRigidBody& AddBody(std::unique_ptr<btCollisionShape> shape, const Vector3& p, float mass,
                         bool walrus = false) {
        if (auto* box = dynamic_cast<btBoxShape*>(shape.get())) {
            const btVector3 h = box->getHalfExtentsWithMargin();
            box->setMargin(std::min(btScalar(0.04), h[h.minAxis()] * btScalar(0.2)));
        }
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(Bt(p));
        auto body = std::make_unique<btRigidBody>(info);
        // The engine's drags as Bullet damping: the walrus's own, the default angular drag otherwise.
        auto damping = [](double drag) {
            return static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + drag * kStep), 1.0 / kStep));
        };
        body->setDamping(walrus ? damping(content::WalrusTuning::drag) : 0,
                         damping(walrus ? content::WalrusTuning::angularDrag : 0.05));
        body->setSleepingThresholds(0.1f, 0.1f);
        world_.addRigidBody(body.get());
        btRigidBody& ref = *body;
        shapes_.push_back(std::move(shape));
        objects_.push_back(std::move(body));
        return ref;
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::unique_ptr<btGeneric6DofSpring2Constraint> joint_;
    btRigidBody* nose_ = nullptr;
    btRigidBody* body_ = nullptr;
    int step_ = 0;
};

// --- the benchmarks ----------------------------------------------------------------------------------

// Both worlds run second by second, in turns, so that both are measured under the same load of the
// machine; each second both walruses start at rest on the same floe and slide a third of a circle on it.
void LevelSecond(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const LevelLayout layout = Layout();
    headless::HeadlessGame game;
    BuildEngineLevel(layout);
    // The walrus is let go after its start freeze (Timer::longTime); the bare walrus waits as long.
    auto* controller = engine::FindObjectOfType<icefloe::WalrusController>();
    for (int frame = 0; frame < 1000 && !controller->started; ++frame) game.Step(1, kStep);
    GameObject* body = GameObject::FindWithTag(icefloe::tags::Walrus);
    GameObject* nose = GameObject::Find(icefloe::names::WalrusNose);
    if (!controller->started || !body || !nose) {
        state.SkipWithError("the game's walrus is not there");
        return;
    }
    BareWorld bare(layout);
    double engineSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto [o, at] : {std::pair{body, layout.walrusBody}, std::pair{nose, layout.walrusNose}}) {
            o->transform().SetPositionAndRotation(at, engine::Quaternion::identity());
            auto* rb = o->GetComponent<engine::Rigidbody>();
            rb->SetVelocity({});
            rb->SetAngularVelocity({});
        }
        bare.Restart(layout);
        state.ResumeTiming();
        const auto start = Clock::now();
        for (int i = 0; i < 60; ++i) {
            game.input().SetAcceleration(TiltAt(static_cast<float>(i) / 60.0f));
            game.Step(1, 1.0f / 60.0f);
        }
        const auto middle = Clock::now();
        for (int i = 0; i < 50; ++i) bare.Step();
        const auto end = Clock::now();
        const double engine = std::chrono::duration<double>(middle - start).count();
        engineSeconds += engine;
        bareSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(engine);
        // Both must still be on the ice: a walrus in the sea would make the comparison meaningless.
        if (body->transform().position().y < 0 || bare.bodyHeight() < 0) {
            state.SkipWithError("a walrus left the ice during a measured second");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1e3;
    state.counters["bare_ms"] = bareSeconds / n * 1e3;
    state.counters["ratio"] = engineSeconds / bareSeconds;
    state.counters["frames_per_s"] = 60.0 * n / engineSeconds;
}
BENCHMARK(LevelSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto* median = reporter.Find("LevelSecond", "", "median");
    if (!median || !median->counters.count("ratio")) return bench::Missing("LevelSecond");
    const auto& m = median->counters;
    std::printf("\nOne simulated second (median of 5): engine %.3f ms, bare Bullet %.3f ms\n",
                m.at("engine_ms").value, m.at("bare_ms").value);
    std::printf("Game logic one core could sustain: %.0f frames per second\n", m.at("frames_per_s").value);
    bench::Goals goals;
    goals.AtMost("engine / bare Bullet", m.at("ratio").value, 1.3);
    goals.AtMost("engine ms per simulated second", m.at("engine_ms").value, 0.5);
    return goals.ExitCode();
}
