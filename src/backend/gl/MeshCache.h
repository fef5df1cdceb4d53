// The meshes of the scene on the graphics card: uploaded once, again whenever a mesh's version
// changes (streamed every frame for meshes marked dynamic), and freed once their mesh is gone.
//
// A flat-shaded mesh goes up with three corners of its own for every triangle, each carrying the
// facet's normal and colour, so that the lighting is worked out once a corner and the pixels only
// copy it: the cheapest way to fill the screen on a software rasteriser. A large one (the sea) goes
// up in parts, each a patch of its surface with bounds of its own, so that the renderer can leave
// out the parts that are out of sight before any of their corners is worked out.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Mesh;
}

namespace desktop {

class MeshCache {
  public:
    // A run of corners (or indices) drawn together, and the box round it in the mesh's own space.
    struct Part {
        int first = 0, count = 0;
        engine::Vector3 low, high;
    };
    struct Buffers {
        unsigned vertexArray = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;  // none for facets, whose corners follow each other
        int count = 0;             // indices, or corners where there is no index buffer
        uint64_t version = 0;
        uint64_t lastUsed = 0;
        std::vector<Part> parts;  // one for the whole mesh unless it is large
        // The flat-shaded triangles in patch order, the patches' runs of them, and what they were
        // worked out for (a hash of the triangles).
        std::vector<uint32_t> order;
        std::vector<std::pair<size_t, size_t>> runs;
        uint64_t topology = 0;
        // The facets' colours in that order (kept for a mesh that changes every frame) and what they
        // were worked out for.
        std::vector<uint32_t> faceColors;
        uint64_t colorKey = 0;
        std::weak_ptr<engine::Mesh> mesh;  // keeps the address from being reused while the entry lives
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The buffers of the mesh, uploaded if they are missing or out of date; nullptr for a mesh with
    // nothing to draw.
    const Buffers* Prepare(const std::shared_ptr<engine::Mesh>& mesh, bool flat, uint64_t frame);
    // What went up of a mesh with that shading, or nothing.
    const Buffers* Find(const engine::Mesh& mesh, bool flat) const;
    // Frees the buffers of meshes that are gone or were not drawn for a while.
    void Collect(uint64_t frame);
    void Clear();

    size_t size() const { return entries_.size(); }
    // How many uploads have happened (for tests and statistics).
    uint64_t uploads() const { return uploads_; }

  private:
    void Upload(Buffers& buffers, const engine::Mesh& mesh, bool flat);
    // The order in which a flat-shaded mesh's triangles (indexScratch_) go up, and its runs: patch by
    // patch of its ground plan where it is large, else as they come.
    void OrderInPatches(Buffers& buffers, const engine::Mesh& mesh);
    void Free(Buffers& buffers);

    // A flat-shaded mesh of more triangles than this goes up in parts.
    static constexpr size_t kPartTriangles = 1024;

    // By the mesh's address and the shading (a mesh may be drawn both ways).
    static uintptr_t Key(const engine::Mesh& mesh, bool flat) {
        return reinterpret_cast<uintptr_t>(&mesh) * 2 + (flat ? 1 : 0);
    }
    std::unordered_map<uintptr_t, Buffers> entries_;
    std::vector<unsigned char> vertexScratch_;
    std::vector<uint32_t> indexScratch_;
    std::vector<int> cellScratch_;
    uint64_t uploads_ = 0;
};

}  // namespace desktop
