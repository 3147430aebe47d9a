// The garage's tread pictograms must tell the five treads apart on a small button.
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Texture.h"
#include "scenes/MenuArt.h"

namespace brevlo {
namespace {

// Share of pixels whose light rubber/dark groove reading differs between two pictograms.
float Unlike(const platform::Texture& a, const platform::Texture& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            auto light = [&](const platform::Texture& t) {
                const platform::Color c = t.GetPixel(x, y);
                return c.a > 0.5f && c.r > 0.5f;
            };
            differ += light(a) != light(b);
        }
    return static_cast<float>(differ) / static_cast<float>(a.width() * a.height());
}

TEST(TreadPictograms, EachStyleIsPlainlyItsOwn) {
    std::set<std::string> names;
    for (int i = 0; i < MenuArt::kTreadCount; ++i) {
        names.insert(MenuArt::TreadName(i));
        for (int j = i + 1; j < MenuArt::kTreadCount; ++j)
            EXPECT_GT(Unlike(*MenuArt::Tread(i), *MenuArt::Tread(j)), 0.15f)
                << MenuArt::TreadName(i) << " vs " << MenuArt::TreadName(j);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(MenuArt::kTreadCount)) << "every tread has its own name";
    EXPECT_EQ(MenuArt::Tread(-1), MenuArt::Tread(0)) << "a style outside the list draws the first";
}

}  // namespace
}  // namespace brevlo
