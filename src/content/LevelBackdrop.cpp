/*
 * Builds the visible sea and three ice floes of a level as plain mesh objects. Each mesh is made,
 * roughened or tinted, and then handed to MakeShape, which places it in the scene. The variation
 * comes from fixed seeds, so a level looks the same every time it is built.
 */
#include "content/LevelBackdrop.h"

#include <string>

#include "content/Meshes.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"

namespace content {

using engine::GameObject;

namespace {

// Takes over the mesh, so it has to be finished before the call. `turn` is the angle about the
// vertical axis.
GameObject& MakeShape(const std::string& name, std::shared_ptr<engine::Mesh> mesh, Vector3 position,
                      float turn) {
    GameObject& o = GameObject::Create(name);
    o.AddComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<engine::MeshRenderer>();
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles({0, turn, 0});
    return o;
}

}  // namespace

void BuildLevelBackdrop(LevelContext& level) {
    // The sea reaches past every edge of the camera's view, the far edge included; its corners are
    // raised and lowered a little so that the light picks out its facets.
    auto sea = MakeGrid(160, 120, 40, 30, Color{0.10f, 0.38f, 0.62f, 1});
    // The level number is part of the seed, so each level gets its own sea. The unsigned
    // arithmetic below wraps round by design.
    uint32_t state = 12345u + static_cast<uint32_t>(level.level);
    for (Vector3& v : sea->vertices) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and give a fraction from 0 up to but not including
        // 1, so the height lies between -0.25 and 0.25. For example, a shifted state of 2^23 gives
        // 0.5 and thus height 0.
        v.y = (static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f) * 0.5f;
    }
    // Normals and bounds still describe the flat grid until they are worked out again from the
    // moved vertices.
    sea->RecalculateNormals();
    sea->RecalculateBounds();
    TintVertices(*sea, 0.04f, 7u);
    MakeShape("Sea", std::move(sea), {0, 0, 20}, 0);

    const Color snow{0.93f, 0.97f, 1.0f, 1}, ice{0.62f, 0.82f, 0.92f, 1};
    struct Floe {
        const char* name;
        float radius, thickness;
        int sides;
        Vector3 position;
        float turn;
    };
    const Floe floes[] = {{"IceFloe", 9, 1.2f, 9, {0, 0.1f, 0}, 0},
                          {"IceFloeSmall", 3.5f, 0.8f, 7, {-15, 0.05f, 8}, 30},
                          {"IceFloeFar", 5, 0.9f, 8, {16, 0.05f, 16}, 75}};
    uint32_t seed = 1;
    for (const Floe& f : floes) {
        auto mesh = MakeFloe(f.radius, f.thickness, f.sides, seed, snow, ice);
        // The floe's shape and tint share one seed, which moves on only here, after both have used
        // it: 1, 2 and 3 for the three floes.
        TintVertices(*mesh, 0.03f, seed++);
        MakeShape(f.name, std::move(mesh), f.position, f.turn);
    }
}

}  // namespace content
