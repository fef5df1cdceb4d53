#include "backend/gl/FontAtlas.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "backend/gl/TextShaper.h"
#include "engine/Log.h"
#include "engine/UI.h"

#ifdef ICEFLOE_HARFBUZZ
// A reader of our own for the positioned glyphs, as FontFinder has one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>
#pragma GCC diagnostic pop
#endif

namespace desktop {

static_assert(sizeof(ImWchar) == sizeof(unsigned short), "the atlas keeps its letters as ImWchar");

namespace {

// Sizes in canvas units (the canvas is 1080 units high) at which the fonts are rasterised; any text
// is drawn from the nearest one, at most 15 % enlarged.
constexpr float kSizes[] = {24, 34, 48, 68, 96, 150};
// The small sizes carry the letters of most European names; the large ones (titles, big numbers)
// fewer, which keeps the texture small. A text with a letter that a large size lacks is drawn from
// the largest size that has it.
const ImWchar kFullRange[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2013, 0x2014, 0x2018,
                              0x201E, 0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC,
                              0x2605, 0x2606, 0x2665, 0x2665, 0xFFFD, 0xFFFD, 0};
const ImWchar kLatinRange[] = {0x0020, 0x00FF, 0x2026, 0x2026, 0x2605, 0x2606,
                               0x2665, 0x2665, 0xFFFD, 0xFFFD, 0};
const ImWchar kAsciiRange[] = {0x0020, 0x007E, 0x00B0, 0x00B0, 0x2026, 0x2026, 0x2605,
                               0x2606, 0x2665, 0x2665, 0xFFFD, 0xFFFD, 0};
// Letters beyond those ranges (a name in Greek, Arabic or Chinese) join the atlas as texts show them,
// at the sizes up to 68 units; at most this many at 1080 pixels high (fewer on a taller window), which
// keeps the texture within 4096 texels a side: a Han letter takes about 10 000 texels over those
// sizes, twice that once bold is built.
constexpr size_t kMaxExtra = 512;
constexpr float kLargestWithExtra = 68;

const ImWchar* RangeFor(float units) {
    return units <= 48 ? kFullRange : units <= 68 ? kLatinRange : kAsciiRange;
}

// The whole file in one read, into a buffer of its size.
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    // A font is a few megabytes at most; anything else is not one.
    if (size <= 0 || size > (64 << 20)) return {};
    std::vector<unsigned char> data(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return {};
    return data;
}

// Face `index` of the font file, if the font builder can read it; a damaged file is said once a
// reading and left out (what it would have drawn takes the next font, or the replacement sign).
std::vector<unsigned char> ReadFace(const std::string& path, int index) {
    std::vector<unsigned char> data = ReadFile(path);
    if (data.empty() || FontFinder::Readable(data, index)) return data;
    engine::Log::Warning("The font file " + path + " cannot be read as a font (damaged?): it is not used");
    return {};
}

// The first font of the list that can be read: where the system has no fontconfig answer.
std::string FindFont(std::initializer_list<const char*> names, std::vector<unsigned char>& data) {
    static const char* folders[] = {"/usr/share/fonts/truetype/dejavu/",
                                    "/usr/share/fonts/TTF/",
                                    "/usr/share/fonts/dejavu/",
                                    "/usr/share/fonts/truetype/liberation/",
                                    "/usr/share/fonts/truetype/freefont/",
                                    "/usr/local/share/fonts/"};
    for (const char* name : names) {
        for (const char* folder : folders) {
            const std::string path = std::string(folder) + name;
            data = ReadFile(path);
            if (data.size() > 1024 && FontFinder::Readable(data, 0)) return path;
        }
    }
    data.clear();
    return {};
}

// Whether `font` has a glyph of its own for `c`: its replacement sign counts, though the lookup
// tables no longer reach it (TrimLookupTables).
bool HasGlyph(const ImFont& font, ImWchar c) {
    return font.FindGlyphNoFallback(c) ||
           (font.FallbackGlyph && font.FallbackGlyph->Codepoint == c && c == font.FallbackChar);
}

// The atlas gives every font two tables indexed by letter, as long as its highest letter: the
// replacement sign (U+FFFD) alone stretches them to 64K entries, about 384 KiB a font. The sign is
// what the font falls back on anyway, so the tables end after the highest other letter and the
// sign is found as the fallback; text is drawn and measured just as before.
void TrimLookupTables(ImFont& font) {
    const ImFontGlyph* fallback = font.FallbackGlyph;
    if (!fallback || fallback->Codepoint != font.FallbackChar) return;
    int last = -1;
    for (const ImFontGlyph& g : font.Glyphs)
        if (g.Codepoint != fallback->Codepoint) last = std::max(last, static_cast<int>(g.Codepoint));
    if (last < 0 || static_cast<int>(fallback->Codepoint) <= last || last + 1 >= font.IndexLookup.Size)
        return;
    const int size = last + 1;
    ImVector<float> advances;
    advances.resize(size);
    std::copy(font.IndexAdvanceX.begin(), font.IndexAdvanceX.begin() + size, advances.begin());
    ImVector<ImWchar> lookup;
    lookup.resize(size);
    std::copy(font.IndexLookup.begin(), font.IndexLookup.begin() + size, lookup.begin());
    font.IndexAdvanceX.swap(advances);
    font.IndexLookup.swap(lookup);
}
}  // namespace

FontAtlas::FontAtlas() {
    if (const auto face = finder_.Primary(false)) {
        regularData_ = ReadFace(face->path, face->index);
        if (regularData_.size() > 1024) regularPath_ = face->path, regularIndex_ = face->index;
    }
    if (regularPath_.empty())
        regularPath_ =
            FindFont({"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "FreeSans.ttf"}, regularData_);
    if (regularPath_.empty())
        engine::Log::Warning(
            "No DejaVu Sans font was found (package fonts-dejavu-core): texts use a plain built-in font");
}

FontAtlas::~FontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void FontAtlas::ReleaseFontData(ImFontAtlas& atlas) const {
    // The font files the atlas reads are ours: it must not free them with its own.
    for (ImFontConfig& font : atlas.ConfigData)
        if (font.FontData && (font.FontData == regularData_.data() || font.FontData == boldData_.data() ||
                              std::any_of(fallbackData_.begin(), fallbackData_.end(),
                                          [&](const auto& d) { return font.FontData == d.data(); })))
            font.FontDataOwnedByAtlas = false;
}

bool FontAtlas::NeedsBuild(int pixelHeight, bool bold) const {
    if (!texture_ || builtHeight_ <= 0) return true;
    if (bold && !builtBold_ && !boldMissing_) return true;
    if (!pending_.empty()) return true;
    if (shaper_.glyphs().size() > glyphsBuilt_) return true;
    return std::abs(pixelHeight - builtHeight_) > builtHeight_ / 10;
}

void FontAtlas::Build(int pixelHeight, bool bold) {
    pixelHeight = std::max(pixelHeight, 120);
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ReleaseFontData(atlas);
    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    baked_.clear();
    // The bold face is read only once some text asks for it.
    if (bold && boldPath_.empty() && !boldMissing_) {
        if (const auto face = finder_.Primary(true)) {
            boldData_ = ReadFace(face->path, face->index);
            if (boldData_.size() > 1024) boldPath_ = face->path, boldIndex_ = face->index;
        }
        if (boldPath_.empty())
            boldPath_ =
                FindFont({"DejaVuSans-Bold.ttf", "LiberationSans-Bold.ttf", "FreeSansBold.ttf"}, boldData_);
        boldMissing_ = boldPath_.empty();
    }
    TakePending(pixelHeight);
    // The font files are read for each rasterising and let go afterwards: the glyphs are all the
    // atlas needs in between.
    if (regularData_.empty() && !regularPath_.empty()) regularData_ = ReadFace(regularPath_, regularIndex_);
    if (bold && boldData_.empty() && !boldPath_.empty()) boldData_ = ReadFace(boldPath_, boldIndex_);
    const bool withBold = bold && !boldData_.empty();
    fallbackData_.assign(fallbackFaces_.size(), {});
    for (size_t i = 0; i < fallbackFaces_.size(); ++i)
        fallbackData_[i] = ReadFace(fallbackFaces_[i].path, fallbackFaces_[i].index);
    MakeRanges();
    const float scale = static_cast<float>(pixelHeight) / engine::CanvasReferenceHeight;
    for (const float units : kSizes) {
        const float pixels = std::max(8.0f, std::round(units * scale));
        ImFontConfig config;
        // Marked as the atlas's own, so that it reads our one copy of the file for every size instead
        // of copying it once a size; it is handed back before the atlas would free it (below).
        config.FontDataOwnedByAtlas = true;
        // Small text gains from sub-pixel placement; large text does not need it.
        config.OversampleH = pixels < 24 ? 2 : 1;
        config.OversampleV = 1;
        config.SizePixels = pixels;
        const bool extra = units <= kLargestWithExtra && !extraRange_.empty();
        const ImWchar* ranges = extra ? ranges_[RangeIndex(units)].data() : RangeFor(units);
        auto add = [&](std::vector<unsigned char>& data, int index) -> ImFont* {
            if (data.empty()) return atlas.AddFontDefault(&config);
            config.FontNo = index;
            ImFont* font = atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), pixels,
                                                      &config, ranges);
            // The letters the game's face lacks, from the system's other fonts, into the same font.
            for (size_t i = 0; extra && i < fallbackData_.size(); ++i) {
                if (fallbackData_[i].empty()) continue;
                ImFontConfig merged = config;
                merged.MergeMode = true;
                merged.FontNo = fallbackFaces_[i].index;
                atlas.AddFontFromMemoryTTF(fallbackData_[i].data(), static_cast<int>(fallbackData_[i].size()),
                                           pixels, &merged, extraRange_.data());
            }
            return font;
        };
        ImFont* regular = add(regularData_, regularIndex_);
        ImFont* boldFont = withBold ? add(boldData_, boldIndex_) : nullptr;
        baked_.push_back({pixels, regular, boldFont});
    }
    AddPositionedGlyphs(atlas, withBold);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    DrawPositionedGlyphs(pixels, width);
#ifdef __EMSCRIPTEN__
    // WebGL 2 cannot swizzle a texture's channels: there the texels carry white themselves.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
#endif

    if (!texture_) glGenTextures(1, &texture_);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
#ifdef __EMSCRIPTEN__
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
#else
    // One byte a texel: the widget shader reads it as white with that coverage.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
#endif
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_)));
    for (ImFont* font : atlas.Fonts) TrimLookupTables(*font);
    // Only the glyphs are needed from now on: the atlas's copy of the font file for every size, and
    // the picture it was rasterised into, go.
    atlas.ClearTexData();
    ReleaseFontData(atlas);
    atlas.ClearInputData();
    std::vector<unsigned char>().swap(regularData_);
    std::vector<unsigned char>().swap(boldData_);
    std::vector<std::vector<unsigned char>>().swap(fallbackData_);
    textureWidth_ = width;
    textureHeight_ = height;
    builtHeight_ = pixelHeight;
    builtBold_ = withBold;
    ++builds_;
}

ImFont* FontAtlas::Pick(float pixels, bool bold, std::string_view text) const {
    if (baked_.empty()) return nullptr;
    size_t index = baked_.size() - 1;
    for (size_t i = 0; i < baked_.size(); ++i) {
        if (baked_[i].pixels * 1.15f >= pixels) {
            index = i;
            break;
        }
    }
    auto face = [&](size_t i) { return bold && baked_[i].bold ? baked_[i].bold : baked_[i].regular; };
    auto covers = [&](const ImFont* font) {
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            unsigned int c = 0;
            p += std::max(1, ImTextCharFromUtf8(&c, p, end));
            if (c >= 0x20 && !HasGlyph(*font, static_cast<ImWchar>(c))) return false;
        }
        return true;
    };
    while (index > 0 && !covers(face(index))) --index;
    if (index == 0 && !covers(face(0))) Want(text, *face(0));
    return face(index);
}

void FontAtlas::Want(std::string_view text, const ImFont& font) const {
    // A full atlas takes no more: asking would rebuild it every frame for nothing.
    if (extraFull_) return;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        unsigned int c = 0;
        p += std::max(1, ImTextCharFromUtf8(&c, p, end));
        if (c < 0x20 || c > 0xFFFF || GlyphShaper::IsPositioned(c) || HasGlyph(font, static_cast<ImWchar>(c)))
            continue;
        const auto w = static_cast<ImWchar>(c);
        if (std::binary_search(extra_.begin(), extra_.end(), w) ||
            std::find(pending_.begin(), pending_.end(), w) != pending_.end())
            continue;
        pending_.push_back(w);
    }
}

void FontAtlas::TakePending(int pixelHeight) {
    if (pending_.empty()) return;
    const float ratio = static_cast<float>(engine::CanvasReferenceHeight) / static_cast<float>(pixelHeight);
    const size_t limit = std::max<size_t>(
        64, static_cast<size_t>(static_cast<float>(kMaxExtra) * std::min(1.0f, ratio * ratio)));
    for (const ImWchar c : pending_) {
        if (extra_.size() >= limit) {
            if (!extraFull_)
                engine::Log::Warning(
                    "The font atlas holds as many letters beyond the Latin ones as it can (" +
                    std::to_string(limit) + "): further new ones show as a replacement sign");
            extraFull_ = true;
            break;
        }
        extra_.insert(std::upper_bound(extra_.begin(), extra_.end(), c), c);
        if (finder_.PrimaryHas(c)) continue;
        if (const auto face = finder_.FallbackFor(c))
            if (std::find(fallbackFaces_.begin(), fallbackFaces_.end(), *face) == fallbackFaces_.end())
                fallbackFaces_.push_back(*face);
    }
    pending_.clear();
}

void FontAtlas::MakeRanges() {
    extraRange_.clear();
    for (size_t i = 0; i < extra_.size();) {
        size_t j = i;
        while (j + 1 < extra_.size() && extra_[j + 1] == extra_[j] + 1) ++j;
        extraRange_.push_back(extra_[i]);
        extraRange_.push_back(extra_[j]);
        i = j + 1;
    }
    if (extraRange_.empty()) return;
    extraRange_.push_back(0);
    const ImWchar* bases[] = {kFullRange, kLatinRange};
    for (size_t k = 0; k < 2; ++k) {
        ranges_[k].clear();
        for (const ImWchar* r = bases[k]; *r; ++r) ranges_[k].push_back(*r);
        ranges_[k].insert(ranges_[k].end(), extraRange_.begin(), extraRange_.end());
    }
}

size_t FontAtlas::RangeIndex(float units) {
    return RangeFor(units) == kFullRange ? 0 : 1;
}

bool FontAtlas::Shapes(std::string_view text) {
#ifdef ICEFLOE_HARFBUZZ
    return NeedsGlyphShaping(text);
#else
    return NeedsShaping(text);
#endif
}

std::string FontAtlas::Shape(std::string_view text, bool bold) {
#ifdef ICEFLOE_HARFBUZZ
    if (NeedsGlyphShaping(text)) {
        const int slot = bold && builtBold_ ? 1 : 0;
        const std::string& path = slot ? boldPath_ : regularPath_;
        if (!shaperTried_[slot] && !path.empty()) {
            shaperTried_[slot] = true;
            if (!shaper_.Open(slot, path, slot ? boldIndex_ : regularIndex_))
                engine::Log::Warning("The font file " + path +
                                     " cannot be read for shaping: its texts are drawn letter by letter");
        }
        // A text with a letter from another font stays with the letter-by-letter shaper.
        if (shaper_.Covers(slot, text)) return shaper_.Shape(text, slot);
    }
#else
    (void)bold;
#endif
    return NeedsShaping(text) ? ShapeForDrawing(text) : std::string(text);
}

void FontAtlas::AddPositionedGlyphs(ImFontAtlas& atlas, bool withBold) {
    glyphRects_.clear();
#ifdef ICEFLOE_HARFBUZZ
    const auto& glyphs = shaper_.glyphs();
    if (glyphs.empty()) return;
    stbtt_fontinfo infos[2];
    bool have[2] = {false, false};
    const std::vector<unsigned char>* data[2] = {&regularData_, &boldData_};
    for (int slot = 0; slot < 2; ++slot) {
        const auto& d = *data[slot];
        if (d.empty() || (slot == 1 && !withBold)) continue;
        const int offset = stbtt_GetFontOffsetForIndex(d.data(), slot ? boldIndex_ : regularIndex_);
        have[slot] = offset >= 0 && stbtt_InitFont(&infos[slot], d.data(), offset);
    }
    for (const Baked& baked : baked_) {
        for (int slot = 0; slot < 2; ++slot) {
            ImFont* font = slot ? baked.bold : baked.regular;
            if (!font || !have[slot]) continue;
            const stbtt_fontinfo& info = infos[slot];
            const float scale = stbtt_ScaleForPixelHeight(&info, baked.pixels);
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
            // Where the atlas puts the baseline of its own glyphs.
            const float top = std::floor(static_cast<float>(ascent) * scale + 1);
            for (size_t i = 0; i < glyphs.size(); ++i) {
                const PositionedGlyph& g = glyphs[i];
                if (g.slot != slot) continue;
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                stbtt_GetGlyphBitmapBox(&info, static_cast<int>(g.glyph), scale, scale, &x0, &y0, &x1, &y1);
                const int w = std::max(1, x1 - x0), h = std::max(1, y1 - y0);
                const ImVec2 offset(static_cast<float>(x0) + static_cast<float>(g.dx) * scale,
                                    top + static_cast<float>(y0) - static_cast<float>(g.dy) * scale);
                const int rect =
                    atlas.AddCustomRectFontGlyph(font, static_cast<ImWchar>(GlyphShaper::kFirstCode + i), w,
                                                 h, static_cast<float>(g.advance) * scale, offset);
                glyphRects_.push_back({i, rect, slot, scale, x1 > x0 ? w : 0, y1 > y0 ? h : 0});
            }
        }
    }
#else
    (void)atlas;
    (void)withBold;
#endif
}

void FontAtlas::DrawPositionedGlyphs(unsigned char* pixels, int width) {
#ifdef ICEFLOE_HARFBUZZ
    const auto& glyphs = shaper_.glyphs();
    if (!glyphRects_.empty()) {
        stbtt_fontinfo infos[2];
        const std::vector<unsigned char>* data[2] = {&regularData_, &boldData_};
        bool have[2] = {false, false};
        for (int slot = 0; slot < 2; ++slot) {
            const auto& d = *data[slot];
            if (d.empty()) continue;
            const int offset = stbtt_GetFontOffsetForIndex(d.data(), slot ? boldIndex_ : regularIndex_);
            have[slot] = offset >= 0 && stbtt_InitFont(&infos[slot], d.data(), offset);
        }
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        for (const GlyphRect& g : glyphRects_) {
            if (!have[g.slot] || g.width == 0 || g.height == 0) continue;
            const ImFontAtlasCustomRect* r = atlas.GetCustomRectByIndex(g.rect);
            stbtt_MakeGlyphBitmap(&infos[g.slot], pixels + r->Y * width + r->X, g.width, g.height, width,
                                  g.scale, g.scale, static_cast<int>(glyphs[g.glyph].glyph));
        }
    }
    glyphsBuilt_ = glyphs.size();
    glyphRects_.clear();
#else
    (void)pixels;
    (void)width;
#endif
}

int FontAtlas::Missing(const ImFont& font, std::string_view text) {
    int missing = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        unsigned int c = 0;
        p += std::max(1, ImTextCharFromUtf8(&c, p, end));
        if (c >= 0x20 && (c > 0xFFFF || !HasGlyph(font, static_cast<ImWchar>(c)))) ++missing;
    }
    return missing;
}

}  // namespace desktop
