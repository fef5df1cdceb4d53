/*
 * Describes drawn meshes for inspection and condenses the visible world into one number.
 * DescribeDrawn projects a mesh's bounds through the view to find its rectangle on the screen.
 * WorldFingerprint feeds the view, meshes, lights, environments and camera backgrounds into a
 * running Hash, whose result depends on the order they are fed in.
 */
#include "backend/gl/DrawnFrame.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/GameObject.h"

namespace desktop {

using engine::Vector3;

DrawnObject DescribeDrawn(const engine::MeshRenderer& renderer, Vector3 low, Vector3 high, bool shadowCaster,
                          const SceneView& view) {
    DrawnObject o;
    const engine::GameObject& object = renderer.gameObject();
    o.name = object.name();
    o.path = object.path();
    o.surface = renderer.surface;
    o.transparent = renderer.color.a < 0.999f;
    o.shadowCaster = shadowCaster;
    o.low = low;
    o.high = high;
    o.centre = (low + high) * 0.5f;
    // The corners in front of the camera mark out where it is seen.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the number picks low or high on one axis: corner 5 (binary 101) is high x,
        // low y, high z.
        const Vector3 p{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                        corner & 4 ? high.z : low.z};
        engine::Vector2 pixel;
        if (!view.valid || !view.Project(p, pixel)) continue;
        // Turns the projected y over to count from the top: in a view 720 high, 700 becomes 20.
        const float y = static_cast<float>(view.height) - pixel.y;
        x0 = std::min(x0, pixel.x);
        x1 = std::max(x1, pixel.x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // Cut to the window: a box from x -50 to 30 is kept as 0 to 30.
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, static_cast<float>(view.width));
    y1 = std::min(y1, static_cast<float>(view.height));
    if (x1 > x0 && y1 > y0) o.screen = {x0, y0, x1 - x0, y1 - y0};
    return o;
}

namespace {

struct Hash {
    uint64_t value = 1469598103934665603ull;
    void Add(uint64_t v) { value = (value ^ v) * 1099511628211ull; }
    // Hashed by bit pattern, so even the smallest change of a float counts, and 0 and -0 differ.
    void Add(float f) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
    void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Add(const engine::Color& c) {
        for (float f : {c.r, c.g, c.b, c.a}) Add(f);
    }
    void Add(const Vector3& v) {
        for (float f : {v.x, v.y, v.z}) Add(f);
    }
    void Add(const engine::Matrix4x4& m) {
        for (float f : m.m) Add(f);
    }
};

}  // namespace

uint64_t WorldFingerprint(const SceneView& view) {
    Hash h;
    h.Add(static_cast<uint64_t>(view.valid));
    h.Add(view.viewProjection);
    h.Add(view.cameraPosition);
    for (const engine::MeshRenderer* r : engine::FindObjectsOfType<engine::MeshRenderer>()) {
        if (!r->enabled()) continue;
        const auto* filter = r->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        h.Add(r);
        h.Add(filter->sharedMesh.get());
        // The address alone would miss a mesh edited in place; the version tells its states apart.
        h.Add(filter->sharedMesh->version());
        h.Add(r->transform().localToWorldMatrix());
        h.Add(r->color);
        // The surface is moved above the low four bits so that the flags cannot run into it:
        // surface 2 with flat shading and received shadows gives 32 + 1 + 4 = 37.
        h.Add(static_cast<uint64_t>(r->surface) * 16 + (r->flatShading ? 1 : 0) + (r->castShadows ? 2 : 0) +
              (r->receiveShadows ? 4 : 0));
    }
    for (const engine::Light* light : engine::FindObjectsOfType<engine::Light>()) {
        if (!light->enabled()) continue;
        h.Add(light->color);
        h.Add(light->intensity);
        // Only the direction is taken from the transform, so moving a light without turning it
        // leaves the number as it was.
        h.Add(light->transform().forward());
    }
    for (const engine::Environment* e : engine::FindObjectsOfType<engine::Environment>()) {
        if (!e->enabled()) continue;
        for (const engine::Color& c : {e->zenith, e->horizon, e->skyLight, e->groundLight, e->cloudColor,
                                       e->sea.deep, e->sea.shallow, e->sea.foam})
            h.Add(c);
        for (float f : {e->fogStart, e->fogEnd, e->sea.foamWidth, e->sea.specular, e->sea.glow}) h.Add(f);
        // The sun takes the lowest bit, with the stars above it, clear of the clouds while they
        // number under 2048: 3 clouds, 100 stars and a sun give 12288 + 200 + 1.
        h.Add(static_cast<uint64_t>(e->clouds) * 4096 + static_cast<uint64_t>(e->stars) * 2 +
              (e->sunDisc ? 1 : 0));
    }
    for (const engine::Camera* c : engine::FindObjectsOfType<engine::Camera>()) h.Add(c->backgroundColor);
    return h.value;
}

}  // namespace desktop
