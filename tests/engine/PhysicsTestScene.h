// Small scene pieces for the physics tests: ground of each collider kind, balls, boxes, a recorder of
// contact and trigger callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using engine::GameObject;
using engine::Vector3;

enum class GroundKind { Box, Hull, Mesh };

// A flat slab whose top is at y = 0, 20 units wide.
inline std::shared_ptr<engine::Mesh> SlabMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    for (int i = 0; i < 8; ++i)
        mesh->vertices.push_back(
            {(i & 1) ? 10.0f : -10.0f, (i & 2) ? 0.0f : -1.0f, (i & 4) ? 10.0f : -10.0f});
    // The top face only is enough for a triangle mesh; a hull takes all the corners.
    mesh->SetTriangles({2, 6, 7, 2, 7, 3});
    return mesh;
}

inline GameObject& MakeGround(GroundKind kind = GroundKind::Box, const std::string& name = "Ground") {
    GameObject& g = GameObject::Create(name);
    switch (kind) {
        case GroundKind::Box:
            g.transform().SetPosition({0, -0.5f, 0});
            g.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
            break;
        case GroundKind::Hull:
        case GroundKind::Mesh: {
            auto& c = g.AddComponent<engine::MeshCollider>();
            c.SetSharedMesh(SlabMesh());
            c.SetConvex(kind == GroundKind::Hull);
            break;
        }
    }
    return g;
}

inline GameObject& MakeBall(const Vector3& position, float radius = 0.5f, float mass = 1.0f,
                            const std::string& name = "Ball") {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(position);
    o.AddComponent<engine::SphereCollider>().SetRadius(radius);
    o.AddComponent<engine::Rigidbody>().SetMass(mass);
    return o;
}

inline GameObject& MakeBox(const Vector3& position, const Vector3& size, const std::string& name = "Box") {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(position);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
}

// Counts the callbacks its object receives and remembers the last of each.
class Recorder : public engine::Component {
  public:
    int collisions = 0;
    int triggers = 0;
    engine::Collision lastCollision;
    engine::Collider* lastTrigger = nullptr;
    std::vector<std::string> others;  // names of the other objects, in order
    std::function<void(engine::Collider&)> onTrigger;
    std::function<void(const engine::Collision&)> onCollision;

    void OnCollisionEnter(const engine::Collision& c) override {
        ++collisions;
        lastCollision = c;
        others.push_back(c.gameObject->name());
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter(engine::Collider& other) override {
        ++triggers;
        lastTrigger = &other;
        others.push_back(other.gameObject().name());
        if (onTrigger) onTrigger(other);
    }
};

}  // namespace physics_test
