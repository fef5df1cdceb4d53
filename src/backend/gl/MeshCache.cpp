/*
 * Keeps a vertex array and its buffers for each pair of mesh and shading, and refills them when
 * the mesh's version changes. Prepare finds or makes the entry and calls Upload, which gathers the
 * valid triangles in indexScratch_, builds the corners in vertexScratch_ and sends them to OpenGL.
 * For flat shading, OrderInPatches first sorts the triangles into patches, reading indexScratch_,
 * so it must run after the gathering. The scratch vectors are shared by all entries and hold
 * nothing of worth between uploads. Collect compares its frame number with the one given to
 * Prepare, so both must come from the same counter.
 */
#include "backend/gl/MeshCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/Rendering.h"

namespace desktop {

namespace {

using engine::Color;
using engine::Vector3;

// Position, normal, colour (four bytes): 28 bytes a vertex.
constexpr GLsizei kStride = 28;
// A mesh not drawn for this many frames gives its buffers back (it is drawn again after an upload).
constexpr uint64_t kIdleFrames = 600;

// The negated test catches NaN as well as negative values, which must not reach lround. 0.5 gives
// 127.5, rounded to 128, and anything above 1 gives 255.
unsigned char ColorByte(float v) {
    if (!(v >= 0.0f)) return 0;
    return static_cast<unsigned char>(std::lround(std::min(v, 1.0f) * 255.0f));
}

// Copied as bytes, so that red comes first in memory on any machine, as the colour attribute reads
// it.
uint32_t ColorBytes(const Color& c) {
    const unsigned char bytes[4] = {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)};
    uint32_t packed;
    std::memcpy(&packed, bytes, sizeof packed);
    return packed;
}

// The offsets 0, 12 and 24 must match the attribute pointers set in Upload. memcpy lets out have
// any alignment.
void PutVertex(unsigned char* out, const Vector3& p, const Vector3& n, uint32_t color) {
    const float floats[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
    std::memcpy(out, floats, sizeof floats);
    std::memcpy(out + 24, &color, sizeof color);
}

void PutVertex(unsigned char* out, const Vector3& p, const Vector3& n, const Color& c) {
    PutVertex(out, p, n, ColorBytes(c));
}

// A hash of the colours of a mesh's corners and of the order of its facets.
uint64_t ColorKey(const std::vector<Color>& colors, uint64_t topology) {
    // The loop copies each colour whole as four 32-bit words, so Color may have no other members
    // or padding.
    static_assert(sizeof(Color) == 4 * sizeof(uint32_t));
    uint64_t key = (1469598103934665603ull ^ topology ^ colors.size()) * 1099511628211ull;
    for (const Color& c : colors) {
        uint32_t bits[4];
        std::memcpy(bits, &c, sizeof bits);
        key = (key ^ (uint64_t{bits[0]} | uint64_t{bits[1]} << 32)) * 1099511628211ull;
        key = (key ^ (uint64_t{bits[2]} | uint64_t{bits[3]} << 32)) * 1099511628211ull;
    }
    return key;
}

}  // namespace

// Deletes OpenGL objects, so the context must still be current when the cache is destroyed.
MeshCache::~MeshCache() {
    Clear();
}

// The pointer returned leads into entries_. Adding other meshes does not move it, but it dangles
// once Collect or Clear erases the entry.
const MeshCache::Buffers* MeshCache::Prepare(const std::shared_ptr<engine::Mesh>& mesh, bool flat,
                                             uint64_t frame) {
    if (!mesh || mesh->vertices.empty()) return nullptr;
    Buffers& entry = entries_[Key(*mesh, flat)];
    // An entry whose mesh has died belongs to another mesh than this one at the same address.
    if (entry.vertexArray != 0 && entry.mesh.expired()) {
        // Buffers holds bare OpenGL names, so they are deleted before the entry is overwritten.
        // The fresh entry also forgets the dead mesh's version, order and colours, which could
        // otherwise pass for this mesh's.
        Free(entry);
        entry = Buffers{};
    }
    if (entry.vertexArray == 0 || entry.version != mesh->version()) {
        entry.mesh = mesh;
        Upload(entry, *mesh, flat);
    }
    entry.lastUsed = frame;
    // A mesh with vertices but no valid triangle keeps its entry with a count of 0, so it is not
    // uploaded again until its version changes.
    return entry.count > 0 ? &entry : nullptr;
}

// Only looks: the result may be older than the mesh's present version, and the entry's last use is
// not renewed.
const MeshCache::Buffers* MeshCache::Find(const engine::Mesh& mesh, bool flat) const {
    const auto it = entries_.find(Key(mesh, flat));
    return it == entries_.end() || it->second.vertexArray == 0 ? nullptr : &it->second;
}

void MeshCache::OrderInPatches(Buffers& buffers, const engine::Mesh& mesh) {
    const size_t triangles = indexScratch_.size() / 3;
    // The patches depend on the triangles only: a mesh whose corners move (the waves) keeps its order
    // from one upload to the next, and only the bounds are worked out again.
    uint64_t topology = 1469598103934665603ull ^ indexScratch_.size();
    for (uint32_t i : indexScratch_) topology = (topology ^ i) * 1099511628211ull;
    // An unchanged triangle list keeps both order and runs.
    if (buffers.topology == topology && buffers.order.size() == triangles) return;
    buffers.topology = topology;
    buffers.order.resize(triangles);
    for (size_t t = 0; t < triangles; ++t) buffers.order[t] = static_cast<uint32_t>(t);
    // Runs are half-open ranges of positions in order. A small mesh has one run, a mesh without
    // triangles none.
    buffers.runs.assign(triangles > 0 ? 1 : 0, {0, triangles});
    if (triangles <= kPartTriangles) return;

    Vector3 low = mesh.vertices[indexScratch_[0]], high = low;
    for (uint32_t i : indexScratch_) {
        low = Vector3::Min(low, mesh.vertices[i]);
        high = Vector3::Max(high, mesh.vertices[i]);
    }
    // Aims at about 512 triangles a cell: 8192 triangles give sqrt(16) = 4, a grid of 4 by 4. The
    // limits keep at least 2 and at most 16 cells a side.
    const int side = std::clamp(
        static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / (kPartTriangles / 2)))), 2,
        16);
    // With 4 cells over 0 to 100, 60 falls in cell 2. 100 would give 4 and is clamped to 3, and an
    // axis without extent puts everything in cell 0.
    auto at = [side](float v, float lo, float hi) {
        const float f = hi > lo ? (v - lo) / (hi - lo) : 0.0f;
        return std::clamp(static_cast<int>(f * static_cast<float>(side)), 0, side - 1);
    };
    cellScratch_.resize(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        // The centre puts each triangle in exactly one cell, even where it crosses a border;
        // height plays no part.
        const Vector3 c = (mesh.vertices[indexScratch_[t * 3]] + mesh.vertices[indexScratch_[t * 3 + 1]] +
                           mesh.vertices[indexScratch_[t * 3 + 2]]) *
                          (1.0f / 3.0f);
        cellScratch_[t] = at(c.x, low.x, high.x) + side * at(c.z, low.z, high.z);
    }
    // Stable, so triangles of one cell keep the mesh's own order.
    std::stable_sort(buffers.order.begin(), buffers.order.end(),
                     [&](uint32_t a, uint32_t b) { return cellScratch_[a] < cellScratch_[b]; });
    buffers.runs.clear();
    // Cuts the sorted order wherever the cell changes: cells 0, 0, 2, 2, 2 give the runs {0, 2}
    // and {2, 5}, and empty cells give none.
    for (size_t begin = 0; begin < triangles;) {
        size_t end = begin + 1;
        while (end < triangles && cellScratch_[buffers.order[end]] == cellScratch_[buffers.order[begin]])
            ++end;
        buffers.runs.push_back({begin, end});
        begin = end;
    }
}

void MeshCache::Upload(Buffers& buffers, const engine::Mesh& mesh, bool flat) {
    const size_t count = mesh.vertices.size();
    // Colours that do not match the vertices in number are ignored, and every corner is white.
    const bool hasColors = mesh.colors.size() == count;
    // Every sub-mesh is drawn with the renderer's one colour; a triangle with a corner out of range
    // is left out rather than read past the vertices.
    indexScratch_.clear();
    const auto inRange = [count](int v) { return v >= 0 && static_cast<size_t>(v) < count; };
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.triangles(s);
        indexScratch_.reserve(indexScratch_.size() + tris.size());
        // One or two indices left over at the end of a sub-mesh are dropped.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (!inRange(a) || !inRange(b) || !inRange(c)) continue;
            indexScratch_.push_back(static_cast<uint32_t>(a));
            indexScratch_.push_back(static_cast<uint32_t>(b));
            indexScratch_.push_back(static_cast<uint32_t>(c));
        }
    }
    auto color = [&](uint32_t i) { return hasColors ? mesh.colors[i] : Color::white(); };

    buffers.parts.clear();
    if (flat) {
        OrderInPatches(buffers, mesh);
        // A facet's colour is the mean of its corners'. A mesh that changes every frame (the sea)
        // mostly only moves its corners: its facets' colours are kept and worked out again only
        // when its colours or its facets change.
        const bool keepColors = mesh.isDynamic();
        const uint64_t colorKey = keepColors ? ColorKey(mesh.colors, buffers.topology) : 0;
        const size_t triangles = buffers.order.size();
        // The size test also catches a mesh that has just become dynamic, whose facet colours were
        // not kept.
        if (!keepColors || colorKey != buffers.colorKey || buffers.faceColors.size() != triangles) {
            buffers.faceColors.resize(triangles);
            for (size_t k = 0; k < triangles; ++k) {
                const size_t t = buffers.order[k] * 3;
                const Color ca = color(indexScratch_[t]), cb = color(indexScratch_[t + 1]),
                            cc = color(indexScratch_[t + 2]);
                buffers.faceColors[k] = ColorBytes({(ca.r + cb.r + cc.r) / 3, (ca.g + cb.g + cc.g) / 3,
                                                    (ca.b + cb.b + cc.b) / 3, (ca.a + cb.a + cc.a) / 3});
            }
            buffers.colorKey = colorKey;
        }
        vertexScratch_.resize(indexScratch_.size() * kStride);
        for (const auto& [begin, end] : buffers.runs) {
            // Counted in corners: the run {2, 5} starts at corner 6 and has 9 corners.
            Part part{static_cast<int>(begin * 3), static_cast<int>((end - begin) * 3), {}, {}};
            // Starting from a real corner keeps the origin out of the box.
            part.low = part.high = mesh.vertices[indexScratch_[buffers.order[begin] * 3]];
            for (size_t k = begin; k < end; ++k) {
                const size_t t = buffers.order[k] * 3;
                const uint32_t ia = indexScratch_[t], ib = indexScratch_[t + 1], ic = indexScratch_[t + 2];
                const Vector3 &a = mesh.vertices[ia], &b = mesh.vertices[ib], &c = mesh.vertices[ic];
                // Clockwise seen from the front: this cross product points out of the front face.
                const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
                const uint32_t face = buffers.faceColors[k];
                // Placed by k, not by the triangle's own number, so each run is contiguous in the
                // buffer. A triangle takes 84 bytes, so k = 5 starts at byte 420.
                unsigned char* out = vertexScratch_.data() + k * 3 * kStride;
                PutVertex(out, a, n, face);
                PutVertex(out + kStride, b, n, face);
                PutVertex(out + 2 * kStride, c, n, face);
                part.low = Vector3::Min(part.low, Vector3::Min(a, Vector3::Min(b, c)));
                part.high = Vector3::Max(part.high, Vector3::Max(a, Vector3::Max(b, c)));
            }
            buffers.parts.push_back(part);
        }
        // Swapping with an empty vector gives the memory back, which clear() would not.
        if (!keepColors) std::vector<uint32_t>().swap(buffers.faceColors);
    } else {
        std::vector<Vector3> normals = mesh.normals;
        if (normals.size() != count) {
            // Smooth shading needs normals: the mesh's own, else the average of its faces'.
            normals.assign(count, Vector3{});
            for (size_t t = 0; t < indexScratch_.size(); t += 3) {
                const uint32_t ia = indexScratch_[t], ib = indexScratch_[t + 1], ic = indexScratch_[t + 2];
                // Left unnormalised: its length grows with the triangle's area, so larger faces
                // weigh more in a shared corner's normal.
                const Vector3 n = Vector3::Cross(mesh.vertices[ib] - mesh.vertices[ia],
                                                 mesh.vertices[ic] - mesh.vertices[ia]);
                normals[ia] += n;
                normals[ib] += n;
                normals[ic] += n;
            }
        }
        vertexScratch_.resize(count * kStride);
        for (size_t i = 0; i < count; ++i)
            PutVertex(vertexScratch_.data() + i * kStride, mesh.vertices[i], normals[i].normalized(),
                      color(static_cast<uint32_t>(i)));
        // Prepare turns away meshes without vertices, so vertices[0] exists. The box takes in
        // vertices that no triangle uses, too.
        Part whole{0, static_cast<int>(indexScratch_.size()), mesh.vertices[0], mesh.vertices[0]};
        for (const Vector3& v : mesh.vertices) {
            whole.low = Vector3::Min(whole.low, v);
            whole.high = Vector3::Max(whole.high, v);
        }
        buffers.parts.push_back(whole);
    }

    // The vertex array remembers the attribute layout and the index buffer binding, so these are
    // set up once. Later uploads bind the array, which brings the index buffer back, and then the
    // vertex buffer, which it does not restore.
    if (buffers.vertexArray == 0) {
        glGenVertexArrays(1, &buffers.vertexArray);
        glGenBuffers(1, &buffers.vertexBuffer);
        glBindVertexArray(buffers.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
        if (!flat) {
            glGenBuffers(1, &buffers.indexBuffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indexBuffer);
        }
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, reinterpret_cast<void*>(24));
    } else {
        glBindVertexArray(buffers.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    }
    // A mesh that changes every frame is streamed into fresh storage, so that the driver never waits
    // for the previous frame to finish with the old contents.
    const GLenum usage = mesh.isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // Replaces the whole storage, so the mesh may have grown or shrunk since the last upload.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size()), vertexScratch_.data(),
                 usage);
    if (!flat)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)), indexScratch_.data(),
                     usage);
    // Unbound so that a later index buffer binding elsewhere does not change this vertex array.
    glBindVertexArray(0);
    // Right for both shadings, as a flat mesh has one corner for each index.
    buffers.count = static_cast<int>(indexScratch_.size());
    buffers.version = mesh.version();
    ++uploads_;
}

// Zeroing the names marks the entry as not uploaded, which is what Prepare and Find test.
void MeshCache::Free(Buffers& buffers) {
    if (buffers.vertexArray) glDeleteVertexArrays(1, &buffers.vertexArray);
    if (buffers.vertexBuffer) glDeleteBuffers(1, &buffers.vertexBuffer);
    if (buffers.indexBuffer) glDeleteBuffers(1, &buffers.indexBuffer);
    buffers.vertexArray = buffers.vertexBuffer = buffers.indexBuffer = 0;
}

void MeshCache::Collect(uint64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Adding to lastUsed avoids an unsigned subtraction that could wrap. An entry last used in
        // frame 100 stays through frame 700 and goes at 701.
        if (it->second.mesh.expired() || frame > it->second.lastUsed + kIdleFrames) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Empties the cache but leaves the upload count running; a mesh prepared afterwards is uploaded
// afresh.
void MeshCache::Clear() {
    for (auto& [key, buffers] : entries_) Free(buffers);
    entries_.clear();
}

}  // namespace desktop
