#include "garage/StickerMotifs.h"

#include <array>
#include <string>

#include "platform/render/ProceduralTextures.h"
#include "platform/render/Texture.h"

namespace brevlo {
namespace {

using platform::StickerMotif;

// The numbered motif is left out: it needs the UI font, which a model built before the
// assets are found (or in a test) would not have.
constexpr std::array<StickerMotif, StickerMotifs::kCount> kMotifs{
    StickerMotif::Stripes, StickerMotif::Flame,   StickerMotif::Star,   StickerMotif::Lightning,
    StickerMotif::Circle,  StickerMotif::Checker, StickerMotif::Chevron};
constexpr std::array<std::string_view, StickerMotifs::kCount> kNames{
    "StickerStripes", "StickerFlame", "StickerStar", "StickerLightning", "StickerCircle", "StickerChecker", "StickerChevron"};

int Clamp(int slot) { return slot >= 0 && slot < StickerMotifs::kCount ? slot : 0; }

}  // namespace

std::string_view StickerMotifs::Name(int slot) { return kNames[Clamp(slot)]; }

std::shared_ptr<platform::Texture> StickerMotifs::Get(int slot) {
    slot = Clamp(slot);
    static std::array<std::shared_ptr<platform::Texture>, kCount> cache;
    if (!cache[slot]) {
        const platform::StickerMotif motif = kMotifs[slot];
        cache[slot] = platform::Texture::KeptOnGpu([motif] { return platform::ProceduralTextures::Sticker(motif, 128); });
        cache[slot]->name = std::string(kNames[slot]);
        cache[slot]->wrap = platform::TextureWrap::Clamp;
    }
    return cache[slot];
}

}  // namespace brevlo
