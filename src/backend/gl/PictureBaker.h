// The widgets' pictures (engine::Picture: the title, the level cards' icons, the stars) drawn once
// into a texture at the size, place on the pixel grid and colour they are shown at, and from then on
// as one quad a frame: a picture of many shapes would otherwise be laid out and filled shape over
// shape every frame. A texture is drawn again when the picture's size, its place within a pixel or
// its colour changes; one no widget showed for a while is let go.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct ImDrawList;
struct ImVec2;

namespace engine {
struct Picture;
}

namespace desktop {

class PictureBaker {
  public:
    PictureBaker() = default;
    ~PictureBaker();
    PictureBaker(const PictureBaker&) = delete;
    PictureBaker& operator=(const PictureBaker&) = delete;

    // Draws the picture's shapes into a draw list, in the widgets' units: the baker calls it for each
    // texture it makes.
    using Shapes = std::function<void(ImDrawList&)>;
    // Puts a quad showing the picture into `list`. The box is the picture's own (its shapes fall
    // within it, give or take their smoothed edges), `scale` the pixels of a unit each way, `look`
    // what its colours come from, its fading included (the same look draws the same shapes). Outside
    // rendering, inside an ImGui frame.
    void Draw(ImDrawList& list, const engine::Picture& picture, ImVec2 boxMin, ImVec2 boxMax, ImVec2 scale,
              uint32_t look, const Shapes& shapes);
    // Off: every picture is drawn shape by shape every frame (a reference to compare with).
    void SetBaking(bool on) { baking_ = on; }
    // Called once a frame before the widgets are painted: lets go of what was not shown lately.
    void NextFrame();
    // How many textures were drawn so far, and how many are kept now (tests).
    int bakes() const { return bakes_; }
    size_t kept() const { return baked_.size(); }

  private:
    struct Baked {
        const engine::Picture* picture = nullptr;
        int x = 0, y = 0, width = 0, height = 0;  // the texture's place and size in pixels
        int fractionX = 0, fractionY = 0;         // the box's place within its first pixel, in 1/64
        uint32_t look = 0;
        int flags = 0;  // the draw list's smoothing
        unsigned texture = 0, framebuffer = 0;
        uint64_t shownIn = 0;
    };
    bool Bake(Baked& baked, ImVec2 scale, const Shapes& shapes);
    std::vector<Baked> baked_;
    uint64_t frame_ = 1;
    int bakes_ = 0;
    bool baking_ = true;
};

}  // namespace desktop
