// The fonts the widgets are drawn in: DejaVu Sans (or another sans-serif font of the system),
// rasterised at a few sizes that follow the window's height so that text stays sharp at any window
// size, kept on the graphics card as a one-channel texture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace desktop {

class FontAtlas {
  public:
    // Reads the font files (nothing is rasterised yet).
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // True when the fonts should be rasterised again for a window `pixelHeight` pixels high.
    bool NeedsBuild(int pixelHeight, bool bold) const;
    // Rasterises the fonts for that window and uploads them; outside an ImGui frame only.
    void Build(int pixelHeight, bool bold);
    // The rasterised font that draws `text` `pixels` high most sharply (and has all its letters);
    // a regular one stands in for bold until bold has been built.
    ImFont* Pick(float pixels, bool bold, std::string_view text = {}) const;

    const std::string& regularPath() const { return regularPath_; }
    bool built() const { return texture_ != 0; }
    int textureWidth() const { return textureWidth_; }
    int textureHeight() const { return textureHeight_; }

  private:
    void ReleaseFontData(ImFontAtlas& atlas) const;
    struct Baked {
        float pixels;
        ImFont* regular;
        ImFont* bold;
    };
    std::string regularPath_, boldPath_;
    std::vector<unsigned char> regularData_, boldData_;
    std::vector<Baked> baked_;
    unsigned texture_ = 0;
    int builtHeight_ = 0;
    bool builtBold_ = false;
    bool boldMissing_ = false;
    int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace desktop
