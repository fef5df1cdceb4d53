// Object templates of the level director:
//   "Prefabs/Collectibles/FatItem", ".../SpeedItem", ".../LongItem"  the items, tagged with their names
//   "Prefabs/Girl/girlwalrus"          the girl walrus (tag "GirlWalrus")
//   "Prefabs/MiniGirl/minigirlwalrus"  the minigame's girl (tag "MiniGirlWalrus")
//   "Prefabs/Meteor/meteor"            the meteor rock, with the mark of where it will land
// Items and girls are triggers the walrus runs into; each carries a poof (the walrus's poof template).
#pragma once

namespace content {

inline constexpr const char* FatItemTemplatePath = "Prefabs/Collectibles/FatItem";
inline constexpr const char* SpeedItemTemplatePath = "Prefabs/Collectibles/SpeedItem";
inline constexpr const char* LongItemTemplatePath = "Prefabs/Collectibles/LongItem";
inline constexpr const char* GirlTemplatePath = "Prefabs/Girl/girlwalrus";
inline constexpr const char* MiniGirlTemplatePath = "Prefabs/MiniGirl/minigirlwalrus";
inline constexpr const char* MeteorTemplatePath = "Prefabs/Meteor/meteor";

// The meteor's physics. The launch impulse grows with the distance to the aim point, so the mass sets
// the speed: with 65 a rock takes two to three seconds down (gravity speeding it up), long enough to
// be seen coming and dodged; it lands as a solid body that a hit walrus flies from but that does not
// shoot him out of the level.
struct MeteorTuning {
    static constexpr float mass = 65.0f;
    static constexpr float radius = 1.2f;
};

void RegisterDirectorTemplates();

}  // namespace content
