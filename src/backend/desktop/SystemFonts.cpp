// The desktop's fonts: the game's face and the fallbacks for the letters it lacks, asked of fontconfig.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "backend/gl/FontFinder.h"
#include "engine/Log.h"

namespace desktop {

namespace {

// Pads to at least four digits: U+0041 for 'A', while U+1F600 keeps its five.
std::string Hex(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

FcConfig* Config(void* config) {
    return static_cast<FcConfig*>(config);
}

// Only outline fonts in TrueType form can be rasterised by the widgets' font builder.
bool Usable(FcPattern* font) {
    // A font that does not tell its format is refused, whereas one that does not say whether it
    // scales is let through.
    FcChar8* format = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) return false;
    return std::string(reinterpret_cast<const char*>(format)) == "TrueType";
}

// The string fontconfig returns belongs to the pattern, so the path is copied into the face. The
// index picks the face within a file that holds several.
FontFace FaceOf(FcPattern* font) {
    FcChar8* file = nullptr;
    int index = 0;
    FontFace face;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch)
        face.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
    return face;
}

FcCharSet* CharsetOf(FcPattern* font) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return nullptr;
    // The set belongs to the pattern and would go with it. The copy holds a reference of its own,
    // which the destructor of FontFinder gives back.
    return FcCharSetCopy(charset);
}

}  // namespace

FontFinder::FontFinder() {
    config_ = FcInitLoadConfigAndFonts();
    if (!config_) engine::Log::Warning("fontconfig could not be started: texts use a plain built-in font");
}

FontFinder::~FontFinder() {
    for (Found& f : fallbacks_)
        if (f.charset) FcCharSetDestroy(static_cast<FcCharSet*>(f.charset));
    if (primaryCharset_) FcCharSetDestroy(static_cast<FcCharSet*>(primaryCharset_));
    if (config_) FcConfigDestroy(Config(config_));
}

std::optional<FontFace> FontFinder::Primary(bool bold) {
    if (!config_) return std::nullopt;
    // DejaVu Sans is named first and the generic sans-serif added behind it, so the sort prefers
    // the former and still has something to fall back on.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    // Both substitutions have to come before the sort: they apply the system's rules and fill in
    // the values the pattern leaves open.
    FcConfigSubstitute(Config(config_), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts that add no new letters stay in the list and can still
    // be chosen if those before them are not usable.
    FcFontSet* sorted = FcFontSort(Config(config_), pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    std::optional<FontFace> found;
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        FcPattern* font = sorted->fonts[i];
        if (!Usable(font)) continue;
        found = FaceOf(font);
        // The letters are remembered from the regular face alone, the first time one is found.
        // Until then PrimaryHas answers false for every letter.
        if (!bold && !primaryCharset_) primaryCharset_ = CharsetOf(font);
    }
    if (sorted) FcFontSetDestroy(sorted);
    return found;
}

bool FontFinder::PrimaryHas(char32_t c) const {
    return primaryCharset_ && FcCharSetHasChar(static_cast<FcCharSet*>(primaryCharset_), c);
}

std::optional<FontFace> FontFinder::FallbackFor(char32_t c) {
    // Faces found for earlier letters are tried first, in the order they were added, so one font
    // serves many letters without another search.
    for (const Found& f : fallbacks_)
        if (FcCharSetHasChar(static_cast<FcCharSet*>(f.charset), c)) return f.face;
    const char* script = ScriptOf(c);
    if (!config_) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
    // The pattern takes its own reference to the set, so ours can be released straight after.
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(Config(config_), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(Config(config_), pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    std::optional<FontFace> found;
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* charset = nullptr;
        // The sort ranks by closeness and may list fonts without the wanted letter, so each
        // candidate's own set is checked.
        if (!Usable(font) || FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, c))
            continue;
        found = FaceOf(font);
        // Kept with its own reference to the letters, because `sorted` is destroyed below while
        // later calls still ask this entry.
        fallbacks_.push_back({*found, FcCharSetCopy(charset)});
        engine::Log::Info("Letters in " + std::string(script) + " are drawn in " + found->path);
    }
    if (sorted) FcFontSetDestroy(sorted);
    // Once a script, not once a letter: a name of ten such letters says it once.
    if (!found &&
        std::find(scriptsMissing_.begin(), scriptsMissing_.end(), script) == scriptsMissing_.end()) {
        scriptsMissing_.push_back(script);
        engine::Log::Warning("No font of this system draws " + Hex(c) + " (" + script +
                             "): such letters show as a replacement sign" +
                             (std::string(script) == "Han" || std::string(script) == "Hangul" ||
                                      std::string(script) == "Japanese kana"
                                  ? " (the package fonts-wqy-microhei draws them)"
                                  : ""));
    }
    return found;
}

}  // namespace desktop
