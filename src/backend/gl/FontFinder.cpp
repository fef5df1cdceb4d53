#include "backend/gl/FontFinder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/Log.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

// The same reader as the font builder's, a copy of our own to look at a file before it is handed over.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>
#pragma GCC diagnostic pop

namespace desktop {

namespace {

// The game's face on the web page, where the page puts it.
constexpr const char* kWebRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kWebBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string Hex(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

#ifndef __EMSCRIPTEN__
FcConfig* Config(void* config) {
    return static_cast<FcConfig*>(config);
}

// Only outline fonts in TrueType form can be rasterised by the widgets' font builder.
bool Usable(FcPattern* font) {
    FcChar8* format = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) return false;
    return std::string(reinterpret_cast<const char*>(format)) == "TrueType";
}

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
    return FcCharSetCopy(charset);
}
#endif

}  // namespace

const char* FontFinder::ScriptOf(char32_t c) {
    struct Block {
        char32_t first, last;
        const char* name;
    };
    static const Block blocks[] = {
        {0x0000, 0x024F, "Latin"},         {0x0300, 0x036F, "combining marks"},
        {0x0370, 0x03FF, "Greek"},         {0x0400, 0x052F, "Cyrillic"},
        {0x0530, 0x058F, "Armenian"},      {0x0590, 0x05FF, "Hebrew"},
        {0x0600, 0x06FF, "Arabic"},        {0x0750, 0x077F, "Arabic"},
        {0x0900, 0x097F, "Devanagari"},    {0x0E00, 0x0E7F, "Thai"},
        {0x10A0, 0x10FF, "Georgian"},      {0x1100, 0x11FF, "Hangul"},
        {0x1E00, 0x1EFF, "Latin"},         {0x1F00, 0x1FFF, "Greek"},
        {0x3040, 0x30FF, "Japanese kana"}, {0x3400, 0x4DBF, "Han"},
        {0x4E00, 0x9FFF, "Han"},           {0xAC00, 0xD7AF, "Hangul"},
        {0xF900, 0xFAFF, "Han"},           {0xFB1D, 0xFB4F, "Hebrew"},
        {0xFB50, 0xFDFF, "Arabic"},        {0xFE70, 0xFEFF, "Arabic"},
    };
    for (const Block& b : blocks)
        if (c >= b.first && c <= b.last) return b.name;
    return "other";
}

bool FontFinder::Readable(const std::vector<unsigned char>& data, int index, char32_t codePoint) {
    if (data.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), index);
    if (offset < 0 || static_cast<size_t>(offset) + 12 > data.size()) return false;
    // The tables it points at must lie inside the file: a cut one would be read past its end.
    const unsigned char* table = data.data() + offset;
    const unsigned tables = (table[4] << 8) | table[5];
    if (static_cast<size_t>(offset) + 12 + 16 * static_cast<size_t>(tables) > data.size()) return false;
    for (unsigned t = 0; t < tables; ++t) {
        const unsigned char* entry = table + 12 + 16 * t;
        const size_t at =
            (size_t{entry[8]} << 24) | (size_t{entry[9]} << 16) | (size_t{entry[10]} << 8) | entry[11];
        const size_t length =
            (size_t{entry[12]} << 24) | (size_t{entry[13]} << 16) | (size_t{entry[14]} << 8) | entry[15];
        if (at + length > data.size()) return false;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data.data(), offset)) return false;
    return codePoint == 0 || stbtt_FindGlyphIndex(&info, static_cast<int>(codePoint)) != 0;
}

#ifdef __EMSCRIPTEN__

FontFinder::FontFinder() = default;
FontFinder::~FontFinder() = default;

std::optional<FontFace> FontFinder::Primary(bool bold) {
    const char* path = bold ? kWebBold : kWebRegular;
    if (!std::ifstream(path)) return std::nullopt;
    return FontFace{path, 0};
}

bool FontFinder::PrimaryHas(char32_t) const {
    return true;
}

std::optional<FontFace> FontFinder::FallbackFor(char32_t) {
    return std::nullopt;
}

#else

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
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(Config(config_), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(Config(config_), pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    std::optional<FontFace> found;
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        FcPattern* font = sorted->fonts[i];
        if (!Usable(font)) continue;
        found = FaceOf(font);
        if (!bold && !primaryCharset_) primaryCharset_ = CharsetOf(font);
    }
    if (sorted) FcFontSetDestroy(sorted);
    return found;
}

bool FontFinder::PrimaryHas(char32_t c) const {
    return primaryCharset_ && FcCharSetHasChar(static_cast<FcCharSet*>(primaryCharset_), c);
}

std::optional<FontFace> FontFinder::FallbackFor(char32_t c) {
    for (const Found& f : fallbacks_)
        if (FcCharSetHasChar(static_cast<FcCharSet*>(f.charset), c)) return f.face;
    const char* script = ScriptOf(c);
    if (!config_) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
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
        if (!Usable(font) || FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, c))
            continue;
        found = FaceOf(font);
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

#endif

}  // namespace desktop
