// One simulated second of a level-sized world through the engine (60 frames of 1/60 s, so 50 physics
// steps with every component's FixedUpdate), beside a bare Bullet world of the same bodies stepped 50
// times with the same forces. Prints the ratio and the frames per second of game logic one core could
// sustain.
//
// The level is described once (LevelLayout) and built twice: BuildEngineLevel through the engine's
// components, BareWorld straight on Bullet. To bench the real walrus, replace SlideForce on the nose by
// the walrus components and give BareWorld::Step the same forces.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/Headless.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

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
    Vector3 walrusBody{3.5f, 0.6f, 0};
    Vector3 walrusNose{3.5f, 0.35f, 0.95f};
    float bodyRadius = 0.6f, noseRadius = 0.35f;
    float bodyMass = 1.3f, noseMass = 0.6f;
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

// The walrus's slide force: it turns round twice a second or so, so the walrus circles on its floe.
Vector3 SlideForceAt(int step) {
    const float t = static_cast<float>(step) * kStep;
    return {3.0f * std::cos(2.0f * t), 0, 3.0f * std::sin(2.0f * t)};
}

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

// Stand-in for the walrus controller: pushes its body in every physics step.
class SlideForce : public engine::Component {
public:
    void FixedUpdate() override {
        if (!rb) rb = GetComponent<engine::Rigidbody>();
        rb->AddForce(SlideForceAt(step++));
    }

private:
    engine::Rigidbody* rb = nullptr;
    int step = 0;
};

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
    GameObject& body = GameObject::Create("WalrusBody");
    body.transform().SetPosition(l.walrusBody);
    body.AddComponent<engine::SphereCollider>().SetRadius(l.bodyRadius);
    auto& bodyRb = body.AddComponent<engine::Rigidbody>();
    bodyRb.SetMass(l.bodyMass);
    GameObject& nose = GameObject::Create("WalrusNose");
    nose.transform().SetPosition(l.walrusNose);
    nose.AddComponent<engine::SphereCollider>().SetRadius(l.noseRadius);
    nose.AddComponent<engine::Rigidbody>().SetMass(l.noseMass);
    nose.AddComponent<engine::FixedJoint>().SetConnectedBody(&bodyRb);
    nose.AddComponent<SlideForce>();
}

// --- bare Bullet -------------------------------------------------------------------------------------

// The same bodies with the settings the engine gives them (margins, damping, sleeping thresholds).
class BareWorld {
public:
    explicit BareWorld(const LevelLayout& l)
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity({0, -9.81f, 0});
        // In the order the engine adds them: bodies, then static colliders, then joints.
        for (const Vector3& p : l.rocks) AddBody(std::make_unique<btBoxShape>(Half(l.rockSize)), p, l.rockMass);
        btRigidBody& body = AddBody(std::make_unique<btSphereShape>(l.bodyRadius), l.walrusBody, l.bodyMass);
        nose_ = &AddBody(std::make_unique<btSphereShape>(l.noseRadius), l.walrusNose, l.noseMass);
        AddStatic(std::make_unique<btBoxShape>(Half(l.seaSize)), {0, l.seaTop - l.seaSize.y * 0.5f, 0}, 0);
        for (const Floe& f : l.floes) {
            if (f.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vector3& v : HexFloeMesh(l.hexRadius)->vertices) hull->addPoint({v.x, v.y, v.z}, false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                hull->setMargin(0.01f);
                AddStatic(std::move(hull), f.position, f.yaw);
            } else {
                AddStatic(std::make_unique<btBoxShape>(Half(l.floeBox)), f.position, f.yaw);
            }
        }
        joint_ = std::make_unique<btGeneric6DofSpring2Constraint>(body, *nose_, body.getWorldTransform().inverse() * nose_->getWorldTransform(),
                                                                  btTransform::getIdentity());
        for (int i = 0; i < 6; ++i) joint_->setLimit(i, 0, 0);
        world_.addConstraint(joint_.get(), true);
    }
    ~BareWorld() {
        world_.removeConstraint(joint_.get());
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }

    void Step() {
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
    btRigidBody& AddBody(std::unique_ptr<btCollisionShape> shape, const Vector3& p, float mass) {
        if (auto* box = dynamic_cast<btBoxShape*>(shape.get())) {
            const btVector3 h = box->getHalfExtentsWithMargin();
            box->setMargin(std::min(btScalar(0.04), h[h.minAxis()] * btScalar(0.2)));
        }
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(Bt(p));
        auto body = std::make_unique<btRigidBody>(info);
        const double keep = 1.0 / (1.0 + 0.05 * kStep);  // the default angular drag
        body->setDamping(0, static_cast<btScalar>(1.0 - std::pow(keep, 1.0 / kStep)));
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
    int step_ = 0;
};

// --- the benchmarks ----------------------------------------------------------------------------------

// Both worlds run on from second to second, in turns, so that both are measured under the same load
// of the machine; the walrus circles on its floe and the rocks come to rest, as in a level.
void LevelSecond(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const LevelLayout layout = Layout();
    headless::HeadlessGame game;
    BuildEngineLevel(layout);
    game.Step(1, kStep);  // the first step puts the bodies into the world
    BareWorld bare(layout);
    bare.Step();
    double engineSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        game.Step(60, 1.0f / 60.0f);
        const auto middle = Clock::now();
        for (int i = 0; i < 50; ++i) bare.Step();
        const auto end = Clock::now();
        const double engine = std::chrono::duration<double>(middle - start).count();
        engineSeconds += engine;
        bareSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(engine);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1e3;
    state.counters["bare_ms"] = bareSeconds / n * 1e3;
    state.counters["ratio"] = engineSeconds / bareSeconds;
    state.counters["frames_per_s"] = 60.0 * n / engineSeconds;
}
BENCHMARK(LevelSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

class Collecting : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> median;  // counters of the median repetition
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                for (const auto& [name, counter] : r.counters) median[name] = counter.value;
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& m = reporter.median;
    if (!m.count("ratio")) return 0;
    std::printf("\nOne simulated second (median of 5): engine %.3f ms, bare Bullet %.3f ms, ratio %.2f "
                "(goal: at most 1.30 and under 0.5 ms)\n",
                m.at("engine_ms"), m.at("bare_ms"), m.at("ratio"));
    std::printf("Game logic one core could sustain: %.0f frames per second\n", m.at("frames_per_s"));
    return 0;
}
