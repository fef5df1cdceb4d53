// Rendering models: cameras, meshes and lights, graphics quality presets and the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.55f, 0.75f, 0.9f, 1.0f};
    float depth = 0;
    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;

    void SetTriangles(std::vector<int> triangles, int subMesh = 0);
    const std::vector<int>& triangles(int subMesh = 0) const;
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Per-vertex normals averaged over the triangles that share the vertex (face normals when no
    // vertex is shared).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    // Marks the mesh as changing every frame (the renderer streams it).
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    // Bumped on every change, so that a renderer knows when to upload again.
    uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    std::vector<std::vector<int>> subMeshes_{1};
    // The only sub-mesh lists 0, 1, 2, ... in order: every triangle has corners of its own.
    bool sequential_ = true;
    Bounds bounds_;
    bool dynamic_ = false;
    uint64_t version_ = 1;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // This filter's own mesh: a copy of the shared one is made on first use.
    Mesh& mesh();
    void SetMesh(std::shared_ptr<Mesh> own);
    bool ownsMesh() const { return owns_; }

private:
    bool owns_ = false;
};

class MeshRenderer : public Component {
public:
    Color color = Color::white();  // multiplied with the vertex colours
    bool flatShading = true;
};

class Light : public Component {
public:
    Color color = Color::white();
    float intensity = 1.0f;
};

// The ordered list of graphics quality presets.
struct QualityPreset {
    std::string name;
    int antiAliasing;   // samples
    float renderScale;  // fraction of the window resolution
    bool waves;         // allow detail effects
};

class QualitySettings {
public:
    static const std::vector<QualityPreset>& presets();
    static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    // One preset up or down; nothing at the end of the list.
    static void IncreaseLevel(bool applyExpensiveChanges = false);
    static void DecreaseLevel(bool applyExpensiveChanges = false);
    static const QualityPreset& current();
};

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
};

}  // namespace engine
