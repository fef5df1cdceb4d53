/*
 * Registers with the settings store the ranges its numbers must keep, and the rule that star
 * counts only rise. LimitRanges includes the window's keys, which LimitWindowRanges can also
 * register alone.
 */
#include "core/SettingsKeys.h"

#include "engine/Rendering.h"

namespace icefloe::settings {

void LimitRanges(engine::SettingsStore& store, int levels) {
    for (const FloatKey& key : {Volume, Music, SteeringSensitivity}) store.Limit(key.name, key.min, key.max);
    for (int level = 1; level <= levels; ++level) {
        store.Limit(LevelStars::Name(level), 0, LevelStars::max);
        store.KeepHighest(LevelStars::Name(level));
    }
    // The highest preset is the count less one, so five presets allow 0 to 4.
    store.Limit(QualityLevel.name, 0, static_cast<double>(engine::QualitySettings::presets().size()) - 1);
    for (const IntKey& key : {FullScreen, VSync, FrameCounter, RenderScale, RaceBestRun})
        store.Limit(key.name, key.min, key.max);
    // Unlike QualityLevel, -1 is a valid stored value here: it means automatic.
    store.Limit(GraphicsQuality.name, -1, static_cast<double>(engine::QualitySettings::presets().size()) - 1);
    LimitWindowRanges(store);
}

void LimitWindowRanges(engine::SettingsStore& store) {
    for (const IntKey& key : {WindowX, WindowY, WindowWidth, WindowHeight})
        store.Limit(key.name, key.min, key.max);
}

}  // namespace icefloe::settings
