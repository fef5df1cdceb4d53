/*
 * Reads a level's JSON file into a LevelLayout and always hands back a usable one: LoadLevelLayout
 * reads the packaged file, ParseLevelLayout checks its text, and a failure of either logs a
 * warning and yields DefaultLayout. The file counts as a whole or not at all; one wrong value
 * discards everything read from it. Parse applies the theme's look first and the file's own
 * palette, sky and air over it, so that order matters. The small checkers throw a Fault naming the
 * exact entry, such as "floes[2].size[1]", and ParseLevelLayout turns it into the error text. Keys
 * that nothing asks for are ignored.
 */
#include "content/LevelLayout.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "content/Meshes.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

namespace content {

using engine::Vector3;
using nlohmann::json;

// The sea is centred on its own origin, so the lines run from minus half the width to plus half: a
// width of 120 gives -60 to 60.
std::vector<float> SeaGrid::Columns() {
    return GridLines(-width * 0.5f, width * 0.5f, fineWest, fineEast, cell, growth);
}

// The same as Columns, but across the depth, with the south and north limits of the fine part.
std::vector<float> SeaGrid::Rows() {
    return GridLines(-depth * 0.5f, depth * 0.5f, fineSouth, fineNorth, cell, growth);
}

namespace {

// Far beyond any level, and keeps a damaged file from building a million objects.
constexpr float MaxCoordinate = 1000.0f;
// Counts for each list by itself: 256 fences and 256 rocks pass together, 257 fences do not.
constexpr size_t MaxEntries = 256;

// What the checks below throw. It does not derive from std::exception, so a handler must name this
// type; ParseLevelLayout does, and the checks must run inside its try block.
struct Fault {
    std::string what;
};

// `where` is the path of the value in the file and serves only the message. Callers that give no
// limits get the coordinate range.
float Number(const json& j, const std::string& where, float low = -MaxCoordinate,
             float high = MaxCoordinate) {
    if (!j.is_number()) throw Fault{where + " must be a number"};
    const double v = j.get<double>();
    // The finite test is needed besides the range: both comparisons are false for NaN, which would
    // otherwise pass.
    if (!std::isfinite(v) || v < low || v > high)
        throw Fault{where + " must lie between " + std::to_string(low) + " and " + std::to_string(high)};
    // Narrowed only after the range check, so the value is sure to fit a float.
    return static_cast<float>(v);
}

// Each component is held to the coordinate range, and a bad one is named by its index: a text as
// the height of the first floe gives "floes[0].position[1] must be a number".
Vector3 Vec3(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) throw Fault{where + " must be a list of three numbers"};
    return {Number(j[0], where + "[0]"), Number(j[1], where + "[1]"), Number(j[2], where + "[2]")};
}

// Null means the key is absent. A key that is present with a JSON null is still returned, and then
// fails its type check. The pointer leads into the parsed tree and is good only while that lives.
// Callers check for an object first, because find on any other value just reports nothing found.
const json* Key(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The fallback is returned unchecked, so it may lie outside the limits; the drift period relies on
// this to recognise a missing key.
float NumberOr(const json& object, const char* key, const std::string& where, float fallback,
               float low = -MaxCoordinate, float high = MaxCoordinate) {
    const json* v = Key(object, key);
    return v ? Number(*v, where + "." + key, low, high) : fallback;
}

// Returns its argument, so a caller can check and bind in one step. An empty list passes; where
// one is not allowed, the caller tests for it.
const json& List(const json& j, const std::string& where) {
    if (!j.is_array()) throw Fault{where + " must be a list"};
    if (j.size() > MaxEntries)
        throw Fault{where + " has more than " + std::to_string(MaxEntries) + " entries"};
    return j;
}

const json& Object(const json& j, const std::string& where) {
    if (!j.is_object()) throw Fault{where + " must be an object"};
    return j;
}

// A colour: three channels from 0 to 1, named in full when one is wrong.
engine::Color Rgb(const json& j, const std::string& where) {
    // A lambda, so that the message with the offending value is put together only when something
    // is wrong. All three failures share it, since the whole colour is shown rather than one
    // channel.
    const auto fault = [&] {
        return Fault{where + " must be a colour: three numbers from 0 to 1 (red, green, blue), not " +
                     engine::json_text::Shown(j)};
    };
    if (!j.is_array() || j.size() != 3) throw fault();
    float c[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) throw fault();
        const double v = j[i].get<double>();
        if (!std::isfinite(v) || v < 0 || v > 1) throw fault();
        c[i] = static_cast<float>(v);
    }
    // Alpha is fixed at 1; a list with a fourth channel has already been refused by its size.
    return {c[0], c[1], c[2], 1};
}

// Strict: the numbers 0 and 1 and the text "true" are refused.
bool Flag(const json& j, const std::string& where) {
    if (!j.is_boolean()) throw Fault{where + " must be true or false"};
    return j.get<bool>();
}

// Overwrites only what the file names. `palette` must already hold the theme's colours, which
// remain for absent keys.
void ParsePalette(const json& p, PaletteLayout& palette) {
    Object(p, "palette");
    // Pairs each JSON key with a pointer to its member, so one loop reads them all. A new colour
    // in PaletteLayout cannot be set from a file until it has a row here.
    const std::pair<const char*, engine::Color PaletteLayout::*> keys[] = {
        {"floe", &PaletteLayout::floe},
        {"floeSide", &PaletteLayout::floeSide},
        {"floeEdge", &PaletteLayout::floeEdge},
        {"sky", &PaletteLayout::sky},
        {"horizon", &PaletteLayout::horizon},
        {"skyLight", &PaletteLayout::skyLight},
        {"groundLight", &PaletteLayout::groundLight},
        {"light", &PaletteLayout::light},
        {"clouds", &PaletteLayout::clouds},
        {"seaDeep", &PaletteLayout::seaDeep},
        {"seaShallow", &PaletteLayout::seaShallow},
        {"seaFoam", &PaletteLayout::seaFoam},
        {"bergs", &PaletteLayout::bergs},
    };
    for (const auto& [key, field] : keys)
        if (const json* c = Key(p, key)) palette.*field = Rgb(*c, std::string("palette.") + key);
    // Not a colour but a single number, so it stands outside the table; its current value is the
    // fallback.
    palette.actors = NumberOr(p, "actors", "palette", palette.actors, 0.3f, 1.0f);
}

// Like ParsePalette, changes only the named parts of a sky that the theme has filled in. A throw
// may leave it half changed, which does no harm as the layout is then dropped.
void ParseSky(const json& j, SkyLayout& sky) {
    const json& s = Object(j, "sky");
    if (const json* sun = Key(s, "sun")) {
        if (!sun->is_array() || sun->size() != 2)
            throw Fault{"sky.sun must be a list of two numbers: its height and its bearing in degrees"};
        // Height and bearing come as a pair; the file cannot change one and leave the other to the
        // theme.
        sky.sunHeight = Number((*sun)[0], "sky.sun[0]", 5.0f, 90.0f);
        sky.sunBearing = Number((*sun)[1], "sky.sun[1]", -360.0f, 360.0f);
    }
    sky.sunStrength = NumberOr(s, "sunStrength", "sky", sky.sunStrength, 0.0f, 2.0f);
    if (const json* disc = Key(s, "sunDisc")) sky.sunDisc = Flag(*disc, "sky.sunDisc");
    // The range is checked before rounding, so the count stays within 0 to 20. Halves round away
    // from zero: 6.5 gives 7 clouds.
    if (const json* n = Key(s, "clouds"))
        sky.clouds = static_cast<int>(std::lround(Number(*n, "sky.clouds", 0.0f, 20.0f)));
    if (const json* n = Key(s, "stars"))
        sky.stars = static_cast<int>(std::lround(Number(*n, "sky.stars", 0.0f, 2000.0f)));
    if (const json* haze = Key(s, "haze")) {
        if (!haze->is_array() || haze->size() != 2)
            throw Fault{
                "sky.haze must be a list of two distances: where the haze begins and where it "
                "hides everything"};
        sky.hazeStart = Number((*haze)[0], "sky.haze[0]", 1.0f, 1000.0f);
        sky.hazeEnd = Number((*haze)[1], "sky.haze[1]", 1.0f, 1000.0f);
        // Equal distances are refused too, so the haze always has a positive span, as from 60 to
        // 200.
        if (sky.hazeEnd <= sky.hazeStart) throw Fault{"sky.haze must end further away than it begins"};
    }
}

std::string Text(const json& j, const std::string& where) {
    if (!j.is_string()) throw Fault{where + " must be a text"};
    return j.get<std::string>();
}

// An absent key gives an empty list, not the points of DefaultLayout. The order of the file is
// kept.
std::vector<Vector3> Points(const json& root, const char* key) {
    std::vector<Vector3> out;
    if (const json* list = Key(root, key)) {
        const json& l = List(*list, key);
        for (size_t i = 0; i < l.size(); ++i)
            out.push_back(Vec3(l[i], std::string(key) + "[" + std::to_string(i) + "]"));
    }
    return out;
}

// Builds the layout from the root object. "floes" is the only key a file must have; the others
// fall back to the theme or to the values a LevelLayout starts with.
LevelLayout Parse(const json& root) {
    Object(root, "the level");
    LevelLayout layout;
    // Only the file's floes may be in the list, also because the name check below compares against
    // it.
    layout.floes.clear();
    if (const json* theme = Key(root, "theme")) {
        layout.theme = Text(*theme, "theme");
        if (layout.theme != "ice" && layout.theme != "lava" && layout.theme != "moon")
            throw Fault{"theme must be ice, lava or moon"};
    }
    // Must come after the theme is read and before the palette, sky and air keys: these three
    // assignments replace the members whole and would wipe out the file's own values.
    const ThemeLook theme = ThemeDefaults(layout.theme);
    layout.palette = theme.palette;
    layout.sky = theme.sky;
    layout.air = theme.air;
    if (const json* palette = Key(root, "palette")) ParsePalette(*palette, layout.palette);
    if (const json* sky = Key(root, "sky")) ParseSky(*sky, layout.sky);
    if (const json* air = Key(root, "air")) {
        const std::string a = Text(*air, "air");
        if (a == "snow")
            layout.air = AirLayout::Snow;
        else if (a == "embers")
            layout.air = AirLayout::Embers;
        else if (a == "none")
            layout.air = AirLayout::None;
        else
            throw Fault{"air must be snow, embers or none"};
    }
    if (const json* w = Key(root, "walrus")) {
        Object(*w, "walrus");
        if (const json* p = Key(*w, "position")) layout.walrusPosition = Vec3(*p, "walrus.position");
        // An absent yaw means 0, while an absent position keeps the layout's initial one.
        layout.walrusYaw = NumberOr(*w, "yaw", "walrus", 0.0f, -360.0f, 360.0f);
    }
    const json* floes = Key(root, "floes");
    if (!floes) throw Fault{"\"floes\" is missing"};
    const json& floeList = List(*floes, "floes");
    if (floeList.empty()) throw Fault{"\"floes\" needs at least one floe"};
    for (size_t i = 0; i < floeList.size(); ++i) {
        const std::string where = "floes[" + std::to_string(i) + "]";
        const json& f = Object(floeList[i], where);
        FloeLayout floe;
        const json* name = Key(f, "name");
        // Made-up names count from 1 though messages count from 0: an unnamed floes[0] becomes
        // "IceFloe1".
        floe.name = name ? Text(*name, where + ".name") : "IceFloe" + std::to_string(i + 1);
        // Made-up names are compared as well: if floes[0] is named "IceFloe2", an unnamed floes[1]
        // is refused.
        for (const FloeLayout& other : layout.floes)
            if (other.name == floe.name)
                throw Fault{where + ".name \"" + floe.name + "\" is taken by another floe"};
        const json* position = Key(f, "position");
        const json* size = Key(f, "size");
        if (!position || !size) throw Fault{where + " needs a position and a size"};
        floe.position = Vec3(*position, where + ".position");
        floe.size = Vec3(*size, where + ".size");
        // Also rules out zero and negative sizes, which Vec3 lets through.
        if (floe.size.x < 0.1f || floe.size.y < 0.1f || floe.size.z < 0.1f)
            throw Fault{where + ".size must be at least 0.1 along every axis"};
        floe.yaw = NumberOr(f, "yaw", where, 0.0f, -360.0f, 360.0f);
        if (const json* role = Key(f, "role")) {
            if (!role->is_string()) throw Fault{where + ".role must be a text"};
            floe.role = role->get<std::string>();
            if (floe.role != "berg1" && floe.role != "berg2" && floe.role != "block" && floe.role != "rotate")
                throw Fault{where + ".role must be berg1, berg2, block or rotate"};
        }
        // Needs the role, so it follows it. The file may then change one part alone: a berg1 with
        // only "sink": 1 keeps its tilt of 6.
        floe.weaken = DefaultWeaken(floe.role);
        if (const json* weaken = Key(f, "weaken")) {
            const json& w = Object(*weaken, where + ".weaken");
            floe.weaken.tilt = NumberOr(w, "tilt", where + ".weaken", floe.weaken.tilt, -45.0f, 45.0f);
            floe.weaken.sink = NumberOr(w, "sink", where + ".weaken", floe.weaken.sink, 0.0f, 5.0f);
        }
        if (const json* drift = Key(f, "drift")) {
            const json& d = Object(*drift, where + ".drift");
            const json* offset = Key(d, "offset");
            // A drift without an offset is an error; a floe that stays put simply has no "drift"
            // key.
            if (!offset || !offset->is_array() || offset->size() != 2)
                throw Fault{where + ".drift.offset must be a list of two numbers"};
            floe.drift.offset = {Number((*offset)[0], where + ".drift.offset[0]", -20, 20),
                                 Number((*offset)[1], where + ".drift.offset[1]", -20, 20)};
            // The fallback 0 lies below the lowest period allowed, 1, so a 0 here can only mean
            // that the key is missing.
            floe.drift.period = NumberOr(d, "period", where + ".drift", 0.0f, 1.0f, 600.0f);
            if (floe.drift.period == 0.0f) throw Fault{where + ".drift needs a period"};
            floe.drift.phase = NumberOr(d, "phase", where + ".drift", 0.0f, 0.0f, 1.0f);
        }
        // Added once all its checks are through, so the name check never compares a floe with
        // itself.
        layout.floes.push_back(std::move(floe));
    }
    layout.itemSpawnPoints = Points(root, "itemSpawnPoints");
    layout.girlSpawnPoints = Points(root, "girlSpawnPoints");
    if (const json* fences = Key(root, "fences")) {
        const json& l = List(*fences, "fences");
        for (size_t i = 0; i < l.size(); ++i) {
            const std::string where = "fences[" + std::to_string(i) + "]";
            const json& f = Object(l[i], where);
            const json* position = Key(f, "position");
            if (!position) throw Fault{where + " needs a position"};
            // Only the position is required; a fence is otherwise 3 long with a yaw of 0.
            layout.fences.push_back({Vec3(*position, where + ".position"),
                                     NumberOr(f, "yaw", where, 0.0f, -360.0f, 360.0f),
                                     NumberOr(f, "length", where, 3.0f, 0.5f, 20.0f)});
        }
    }
    if (const json* rocks = Key(root, "rocks")) {
        const json& l = List(*rocks, "rocks");
        for (size_t i = 0; i < l.size(); ++i) {
            const std::string where = "rocks[" + std::to_string(i) + "]";
            const json& r = Object(l[i], where);
            const json* position = Key(r, "position");
            if (!position) throw Fault{where + " needs a position"};
            layout.rocks.push_back(
                {Vec3(*position, where + ".position"), NumberOr(r, "radius", where, 0.5f, 0.1f, 5.0f)});
        }
    }
    // The island is optional, but once the key is there it must have a position.
    if (const json* island = Key(root, "flagIsland")) {
        const json& i = Object(*island, "flagIsland");
        const json* position = Key(i, "position");
        if (!position) throw Fault{"flagIsland needs a position"};
        layout.flagIsland = Vec3(*position, "flagIsland.position");
    }
    if (const json* jumps = Key(root, "jumps")) {
        const json& l = List(*jumps, "jumps");
        for (size_t i = 0; i < l.size(); ++i) {
            const std::string where = "jumps[" + std::to_string(i) + "]";
            if (!l[i].is_array() || l[i].size() != 2) throw Fault{where + " must be a list of two names"};
            layout.jumps.emplace_back(Text(l[i][0], where + "[0]"), Text(l[i][1], where + "[1]"));
        }
    }
    if (const json* sea = Key(root, "sea")) {
        const json& s = Object(*sea, "sea");
        layout.sea.waveHeight = NumberOr(s, "waveHeight", "sea", layout.sea.waveHeight, 0.0f, 10.0f);
        layout.sea.waveFrequency = NumberOr(s, "waveFrequency", "sea", layout.sea.waveFrequency, 0.0f, 10.0f);
        // The lower limit keeps the wave length above zero, unlike height and frequency, which may
        // be 0.
        layout.sea.waveLength = NumberOr(s, "waveLength", "sea", layout.sea.waveLength, 0.01f, 100.0f);
        if (const json* c = Key(s, "color")) {
            const Vector3 rgb = Vec3(*c, "sea.color");
            layout.sea.color = {rgb.x, rgb.y, rgb.z, 1.0f};
        }
    }
    return layout;
}

}  // namespace

// Tilt, then sink. The two bergs tilt in opposite directions by the same amount. An empty or other
// role gets the plain WeakenLayout. Parse and DefaultLayout both take their values from here.
WeakenLayout DefaultWeaken(const std::string& role) {
    if (role == "berg1") return {6.0f, 0.25f};
    if (role == "berg2") return {-6.0f, 0.25f};
    if (role == "block") return {4.0f, 0.4f};
    return {};
}

// Any name but lava and moon gets the ice look, which is ThemeLook's own initial values; Parse has
// refused unknown names before it asks.
ThemeLook ThemeDefaults(const std::string& theme) {
    ThemeLook look;  // ice: an arctic morning, a deep blue sky over a pale horizon, a low warm sun
    if (theme == "lava") {
        // Scorched rock on a sea of lava, glowing where it meets the rock, under a sky of smoke.
        look.palette = {{0.36f, 0.31f, 0.3f, 1},  {0.24f, 0.2f, 0.19f, 1},  {0.85f, 0.3f, 0.06f, 1},
                        {0.16f, 0.07f, 0.07f, 1}, {0.58f, 0.26f, 0.13f, 1}, {0.42f, 0.26f, 0.2f, 1},
                        {0.75f, 0.33f, 0.1f, 1},  {1.0f, 0.62f, 0.42f, 1},  {0.3f, 0.25f, 0.24f, 1},
                        {0.45f, 0.06f, 0.01f, 1}, {1.0f, 0.55f, 0.12f, 1},  {1.0f, 0.9f, 0.45f, 1},
                        {0.22f, 0.17f, 0.16f, 1}};
        // Filled by position: sun height 55 and bearing 40, strength 0.8, no disc, 7 clouds, no
        // stars, haze from 55 to 190. The order of the members in SkyLayout must stay in step with
        // this, and likewise that of PaletteLayout with the colours above.
        look.sky = {55.0f, 40.0f, 0.8f, false, 7, 0, 55.0f, 190.0f};
        look.air = AirLayout::Embers;
        // Parse takes only palette, sky and air from the look, so no key in a level file changes
        // the glint or the glow.
        look.seaGlint = 0.0f;
        look.seaGlow = 1.0f;
    } else if (theme == "moon") {
        // Grey dust by night under the stars; the moon gives the light.
        look.palette = {{0.72f, 0.72f, 0.75f, 1}, {0.5f, 0.5f, 0.55f, 1},   {0.3f, 0.31f, 0.38f, 1},
                        {0.01f, 0.02f, 0.08f, 1}, {0.08f, 0.12f, 0.24f, 1}, {0.16f, 0.2f, 0.34f, 1},
                        {0.08f, 0.09f, 0.14f, 1}, {0.7f, 0.78f, 1.0f, 1},   {1.0f, 1.0f, 1.0f, 1},
                        {0.0f, 0.02f, 0.08f, 1},  {0.12f, 0.3f, 0.42f, 1},  {0.7f, 0.78f, 0.9f, 1},
                        {0.5f, 0.5f, 0.56f, 1}};
        // The moon sets no air of its own and keeps the one ThemeLook starts with.
        look.sky = {45.0f, 150.0f, 0.65f, true, 0, 900, 60.0f, 200.0f};
        look.seaGlint = 0.8f;
    }
    return look;
}

LevelLayout DefaultLayout() {
    LevelLayout layout;
    // With positions as centres, the outer floes each overlap the middle one by half a unit,
    // leaving no gap: the middle ends at x = 8 and the east one begins at 11.5 - 4 = 7.5.
    layout.floes = {
        {"IceFloe", {0, 0, 0}, {16, 1, 12}, 0, ""},
        {"IceFloeEast", {11.5f, 0, 1}, {8, 1, 8}, 0, "berg1", DefaultWeaken("berg1")},
        {"IceFloeWest", {-11, 0, -1}, {7, 1, 7}, 0, "berg2", DefaultWeaken("berg2")},
        {"IceBlock", {0, 0, 7}, {5, 1, 3}, 0, "block", DefaultWeaken("block")},
    };
    // Every floe has at least one item point. The girls' height of 0.5 is the top of a floe 1
    // thick centred on 0.
    layout.itemSpawnPoints = {{4, 1, 3}, {-5, 1, -3}, {12, 1, 1}, {-11, 1, -1}, {0, 1, 7}, {5, 1, -4}};
    layout.girlSpawnPoints = {{6, 0.5f, 4}, {-6, 0.5f, 4}, {12, 0.5f, -1}};
    return layout;
}

// On failure returns nothing and puts the reason in `error`. `root` has to stay alive through
// Parse, which works with pointers and references into it.
std::optional<LevelLayout> ParseLevelLayout(const std::string& text, std::string& error) {
    const std::optional<json> root = engine::json_text::Parse(text, MaxLevelFileDepth, error);
    if (!root) return std::nullopt;
    try {
        return Parse(*root);
    } catch (const Fault& fault) {
        error = fault.what;
        return std::nullopt;
    } catch (const json::exception& e) {
        // Errors thrown by the JSON library itself end the same way as a Fault instead of escaping
        // to the caller.
        error = e.what();
        return std::nullopt;
    }
}

// Never reports failure to its caller; the log is the only sign that the default layout is in use.
LevelLayout LoadLevelLayout(int level) {
    const std::string path =
        engine::files::Join(engine::files::Join(engine::Application::packagedAssetsPath(), "levels"),
                            "level" + std::to_string(level) + ".json");
    const engine::files::ReadResult read = engine::files::ReadFile(path, MaxLevelFileBytes);
    // Only these two mean the file could not be read. Any other status that is not ok goes on to
    // the "damaged" warning below.
    if (read.status == engine::files::ReadResult::Status::Missing ||
        read.status == engine::files::ReadResult::Status::Failed) {
        engine::Log::Warning("Level " + std::to_string(level) + ": cannot read " + path +
                             (read.error.empty() ? std::string() : " (" + read.error + ")") +
                             "; using the default layout");
        return DefaultLayout();
    }
    // Starts as the read error so the warning has a reason even when the text is never parsed; a
    // failed parse replaces it.
    std::string error = read.error;
    auto layout = read.ok() ? ParseLevelLayout(read.bytes, error) : std::nullopt;
    if (!layout) {
        engine::Log::Warning("Level " + std::to_string(level) + ": " + path + " is damaged (" + error +
                             "); using the default layout");
        return DefaultLayout();
    }
    // The move is needed to avoid a copy: what is returned is the optional's content, not a local
    // variable that would be moved by itself.
    return std::move(*layout);
}

}  // namespace content
