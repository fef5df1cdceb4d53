// Pictures the renderer draws for itself before the frame: the sun's shadow map (the depth of what
// the sun sees) and the sea's coverage map (where what stands in the sea meets the water, seen from
// above, blurred by its smaller copies into the foam band and the light water round it).
#pragma once

namespace desktop {

class DepthMap {
  public:
    DepthMap() = default;
    ~DepthMap();
    DepthMap(const DepthMap&) = delete;
    DepthMap& operator=(const DepthMap&) = delete;

    // Binds the map for drawing at `size` texels a side (made anew when that changed); false for a
    // size of 0, which frees it.
    bool Begin(int size);
    int size() const { return size_; }
    unsigned texture() const { return texture_; }

  private:
    void Release();
    unsigned framebuffer_ = 0, texture_ = 0;
    int size_ = 0;
};

class CoverageMap {
  public:
    CoverageMap() = default;
    ~CoverageMap();
    CoverageMap(const CoverageMap&) = delete;
    CoverageMap& operator=(const CoverageMap&) = delete;

    // The sea reads a copy of a quarter the size a side, each texel the blur of 4 x 4 of the drawn map.
    static constexpr int kShrink = 4;
    // Binds the map for drawing, cleared to open water.
    void Begin(int size);
    // Makes the sea's blurred copy once it is drawn.
    void Finish();
    int size() const { return size_; }
    // The blurred copy, which the sea reads.
    unsigned texture() const { return blurred_; }

  private:
    void Release();
    unsigned framebuffer_ = 0, texture_ = 0, blurred_ = 0;
    unsigned blurProgram_ = 0, blurArray_ = 0, blurFramebuffer_ = 0;
    int size_ = 0;
};

}  // namespace desktop
