/*
 * Checks the catalogue that garage cars are dressed from: enough entries, one material per car in
 * each family, and colours, treads and sticker pictures that can be told apart. Likeness is
 * measured by two helpers, one summing colour channel differences and one averaging over texture
 * bytes, and pairs are held to a minimum distance. The last tests cover the catalogue's lifetime
 * and its fallback for a bad index.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "garage/GarageFixture.h"
#include "garage/StickerMotifs.h"
#include "garage/TovoVehicleData.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace brevlo {
namespace {

using VehicleCatalogue = testing::GarageFixture;

// Adds up the red, green and blue differences and ignores alpha. Pure red against pure green gives
// 2, and two greys 0.1 apart give 0.3.
float ColorDistance(platform::Color a, platform::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// Mean per-texel difference in brightness and coverage of two same-sized pictures, 0..1.
float PictureDistance(const platform::Texture& a, const platform::Texture& b) {
    EXPECT_EQ(a.pixels().size(), b.pixels().size());
    double sum = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) sum += std::abs(int(a.pixels()[i]) - int(b.pixels()[i]));
    // Dividing by 255 per byte brings the mean into 0..1: a difference of 51 in each byte gives
    // 0.2.
    return static_cast<float>(sum / (255.0 * a.pixels().size()));
}

TEST_F(VehicleCatalogue, HasAMaterialPerCarInEachFamilyAndNoneShared) {
    TovoVehicleData& d = *catalogue;
    // One set spans all six lists, so a material used twice is caught within a family as well as
    // between families, 30 distinct pointers in all.
    std::set<const platform::Material*> seen;
    for (auto* list : {&d.carMats, &d.carMats2, &d.carMats3, &d.tyreMats, &d.tyreMats2, &d.tyreMats3}) {
        ASSERT_EQ(list->size(), 5u);
        for (const auto& m : *list) {
            ASSERT_NE(m, nullptr);
            EXPECT_TRUE(seen.insert(m.get()).second) << m->name << " is shared, so one car's paint would leak";
        }
    }
    EXPECT_GE(d.carColors.size(), 8u);
    EXPECT_GE(d.tyreColors.size(), 6u);
    EXPECT_GE(d.stickerColors.size(), 6u);
    EXPECT_EQ(d.tyreTextures.size(), 5u);
}

TEST_F(VehicleCatalogue, ChoicesLookClearlyDifferent) {
    for (const auto* list : {&catalogue->carColors, &catalogue->tyreColors, &catalogue->stickerColors})
        for (size_t i = 0; i < list->size(); ++i)
            for (size_t j = i + 1; j < list->size(); ++j)
                EXPECT_GT(ColorDistance((*list)[i], (*list)[j]), 0.3f) << "entries " << i << " and " << j;
    const auto& treads = catalogue->tyreTextures;
    // Starting j at i + 1 compares each pair once and no tread with itself, which makes ten pairs
    // for five treads.
    for (size_t i = 0; i < treads.size(); ++i)
        for (size_t j = i + 1; j < treads.size(); ++j)
            EXPECT_GT(PictureDistance(*treads[i], *treads[j]), 0.12f) << treads[i]->name << " vs " << treads[j]->name;
}

TEST(StickerMotifs, SevenDistinctVisiblePictures) {
    for (int i = 0; i < StickerMotifs::kCount; ++i) {
        const auto& t = *StickerMotifs::Get(i);
        int covered = 0;
        // A texel counts as covered when its alpha is above one half, so a faint haze does not
        // help a motif reach the required tenth of the picture.
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) covered += t.GetPixel(x, y).a > 0.5f;
        const float share = float(covered) / (t.width() * t.height());
        EXPECT_GT(share, 0.1f) << t.name << " would hardly show";
        for (int j = i + 1; j < StickerMotifs::kCount; ++j)
            EXPECT_GT(PictureDistance(t, *StickerMotifs::Get(j)), 0.1f) << t.name << " vs " << StickerMotifs::Name(j);
    }
    EXPECT_EQ(StickerMotifs::Get(2), StickerMotifs::Get(2)) << "made once and shared";
}

TEST_F(VehicleCatalogue, OutlivesItsScene) {
    EXPECT_EQ(catalogue->gameObject().sceneHandle(), platform::World::kPersistentScene);
    EXPECT_EQ(TovoVehicleData::Find(world), catalogue);
}

// Three rounds make six bad lookups but only two distinct faults, index 40 and index -1, hence two
// log lines. A caller can use the result without a check as long as the list has an entry. An
// empty list has no first entry to fall back on and gives null.
TEST_F(VehicleCatalogue, EntryOutsideTheListUsesTheFirstAndLogsOnce) {
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(catalogue->Entry(catalogue->carColors, 40, "CarColor4"), &catalogue->carColors[0]);
        EXPECT_EQ(catalogue->Entry(catalogue->carColors, -1, "CarColor4"), &catalogue->carColors[0]);
    }
    EXPECT_EQ(LogCount("CarColor4"), 2) << "one line per distinct fault, however often it is met";
    std::vector<platform::Color> empty;
    EXPECT_EQ(catalogue->Entry(empty, 0, "an empty list"), nullptr);
}

}  // namespace
}  // namespace brevlo
