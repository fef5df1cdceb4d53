// Where the fonts the widgets are drawn in come from: the game's own face (DejaVu Sans, or the
// system's sans-serif), and for a letter that face lacks (a name in Chinese, say) another font of the
// system that has it, both asked of fontconfig. The web page has no fontconfig: there the game's face
// is the one the page ships, at its fixed place, and it has no fallbacks. Each platform's folder
// finds them (backend/desktop/SystemFonts.cpp, backend/web/PageFonts.cpp); what a font file holds is
// read here, the same everywhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct FontFace {
    std::string path;
    int index = 0;  // the face within a font collection (.ttc)
    bool operator==(const FontFace&) const = default;
};

class FontFinder {
  public:
    FontFinder();
    ~FontFinder();
    FontFinder(const FontFinder&) = delete;
    FontFinder& operator=(const FontFinder&) = delete;

    // The game's face, regular or bold; none where the system has no outline font at all.
    std::optional<FontFace> Primary(bool bold);
    // True if the regular game face draws `codePoint` (unknown on the web: true).
    bool PrimaryHas(char32_t codePoint) const;
    // Another font that draws `codePoint`, sans-serif ones first; none (logged once a script) when no
    // font of the system has it.
    std::optional<FontFace> FallbackFor(char32_t codePoint);

    // True if `data` holds a font (face `index` of a collection) that the widgets' font builder can
    // read, with a glyph for `codePoint` when one is named: a damaged or changed file is not used.
    static bool Readable(const std::vector<unsigned char>& data, int index, char32_t codePoint = 0);
    // The name of the script `codePoint` belongs to, for the log ("Han", "Arabic", ...).
    static const char* ScriptOf(char32_t codePoint);

  private:
    struct Found {
        FontFace face;
        void* charset = nullptr;  // fontconfig's FcCharSet of the face (ours, destroyed with us)
    };
    void* config_ = nullptr;
    void* primaryCharset_ = nullptr;
    std::vector<Found> fallbacks_;
    std::vector<std::string> scriptsMissing_;
};

}  // namespace desktop
