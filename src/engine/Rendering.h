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
    // Where a point of the world is seen on the screen: x and y in pixels from the bottom-left corner,
    // z its distance in front of the camera (0 or less: beside or behind it, x and y then mean nothing).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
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

// How a surface takes the light.
enum class Surface {
    Lit,    // the sun, the sky's light and shadows on its own colours
    Water,  // the sea: the scene's sea look (Environment::sea) on its own colours
    Glow,   // gives light of its own: the same colour in sun and shade (embers, a meteor's core)
};

class MeshRenderer : public Component {
  public:
    Color color = Color::white();  // multiplied with the vertex colours
    bool flatShading = true;
    Surface surface = Surface::Lit;
    bool castShadows = true;
    bool receiveShadows = true;
};

// The scene's sun: the first enabled one lights the scene, along its forward axis.
class Light : public Component {
  public:
    Color color = Color::white();
    float intensity = 1.0f;
};

// What the sea of a scene looks like. Its own vertex colours give the water near the surface; the
// rest is the scene's.
struct SeaLook {
    Color deep{0.02f, 0.12f, 0.3f, 1};     // open water, far from what stands in it
    Color shallow{0.3f, 0.75f, 0.85f, 1};  // over what reaches out under the surface round it
    Color foam{0.84f, 0.93f, 0.98f, 1};    // the band where the sea meets it
    float foamWidth = 1.0f;                // 0 for none; 1 about two units wide
    float specular = 1.0f;                 // the sun's glint on the waves (0: none)
    float glow = 0.0f;                     // light of its own (a sea of lava): 0 none, 1 full
};

// The sky and the air of a scene: a component on any of its objects; the renderer takes the first
// enabled one. Without one the camera's background colour fills the sky.
class Environment : public Component {
  public:
    Color zenith{0.25f, 0.5f, 0.85f, 1};       // the sky overhead
    Color horizon{0.75f, 0.86f, 0.95f, 1};     // the sky at the horizon, and the haze far away
    Color skyLight{0.45f, 0.55f, 0.7f, 1};     // light from the sky on what faces up
    Color groundLight{0.3f, 0.32f, 0.36f, 1};  // light thrown back from below on what faces down
    float fogStart = 40.0f;                    // distance from the camera where the haze begins
    float fogEnd = 140.0f;                     // and where it hides everything
    int clouds = 6;                            // a few clouds in the sky
    Color cloudColor{1, 1, 1, 1};
    int stars = 0;        // stars in a night sky
    bool sunDisc = true;  // the sun shows in the sky
    SeaLook sea;
};

// The ordered list of graphics quality presets.
struct QualityPreset {
    std::string name;
    int antiAliasing;     // samples
    float renderScale;    // fraction of the window resolution
    bool waves;           // allow detail effects
    int shadowMapSize;    // texels along a side of the sun's shadow map; 0 draws no shadows
    float particleScale;  // fraction of the particles that effects emit
    int seaDetail;        // 0 plain water, 1 with the glint and the foam, 2 also shaded by what stands on it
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
    // Holds the preset at `level` (a player's or a measurement's choice): steps up and down change
    // nothing from then on. A level below 0 lets go again.
    static void Pin(int level);
    static bool pinned();
    // Pushes the preset in force to the platform's renderer and to the particle systems: when the
    // engine starts; every change of the level pushes it again.
    static void PushInForce();
};

// The most pixels a platform lets its drawing buffer have; 0 for no limit in that respect. A phone's
// screen has more pixels than its graphics can fill at a playable rate, and from arm's length a
// picture scaled up to it looks hardly less sharp.
struct PixelCap {
    float density = 0;  // pixels per window unit (a browser's CSS pixel)
    long pixels = 0;    // pixels in all
};

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// How many pixels the pictures are drawn with: the window's drawing buffer (the widgets, sharp at
// its full size) and, inside it, the 3D scene's image, which the quality preset may make smaller and
// which is then scaled up to the buffer. Every size a backend draws at is decided here (a render
// scale chosen by the player would be one more factor of the scene's).
class RenderResolution {
  public:
    // The drawing buffer of a window `width` x `height` units large on a screen of `density` pixels a
    // unit: the screen's own density where the cap allows it, else the most the cap allows (the
    // same in both directions, so that the buffer keeps the window's shape); never below one pixel.
    static PixelSize Buffer(double width, double height, double density, PixelCap cap);
    // The 3D scene's image for a drawing buffer of `buffer`: `renderScale` of it on each side (a
    // preset's, held to 0.25-1; not a number: 1).
    static PixelSize Scene(PixelSize buffer, float renderScale);

    // Where the pictures are drawn in software, the most pixels of the 3D scene that keep a level at
    // 60 frames a second at Medium (measured with Mesa's software rasteriser on four cores: 1280 x 720
    // held it, 1920 x 1080 drew 40 frames a second and 2560 x 1440 24).
    static constexpr long kSoftwareScenePixels = 1280L * 720L;
    // The scene's share of the buffer on each side: a render scale the player chose (`chosenPercent`,
    // one of Display::renderScales) in place of the preset's; automatic (0), the preset's, and where
    // the pictures are drawn in software no more than keeps the scene within kSoftwareScenePixels.
    static float Scale(PixelSize buffer, float presetScale, int chosenPercent, bool software);
    // The 3D scene's image of this frame, for `buffer` at `preset` with the player's render scale
    // (`chosenPercent`, 0: automatic) on this platform; says in the log what the automatic scale chose,
    // once each time its choice changes.
    static PixelSize SceneFor(PixelSize buffer, const QualityPreset& preset, int chosenPercent);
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
    // Drawn pixels per unit of the window's own size (CSS pixels on the web): what a size the player
    // feels (a finger's width, a readable text) is measured in.
    static float density();
    static void SetSize(int width, int height, float density = 1.0f);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
    // The pictures are drawn by the processor (a software rasteriser): a scene that may keep still
    // between moves spares it the drawing.
    static bool drawnInSoftware();
};

}  // namespace engine
