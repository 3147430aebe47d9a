#include "scenes/world/RoadProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "scenes/world/WorldLayout.h"

namespace {

using brevlo::world::kMaxRoadGrade;
using brevlo::world::RoadProfile;
using brevlo::world::WorldLayout;

// Rounding in the clamps lets a step exceed the limit by a hair.
constexpr float kGradeSlack = 1e-4f;

std::vector<float> Along(size_t n, float spacing) {
    std::vector<float> along(n);
    for (size_t i = 0; i < n; ++i) along[i] = static_cast<float>(i) * spacing;
    return along;
}

// Steepest step of `h`, as rise over run; with `closed`, across the seam too.
float SteepestGrade(const std::vector<float>& h, const std::vector<float>& along, bool closed, size_t* at = nullptr) {
    float steepest = 0.0f;
    for (size_t i = 1; i < h.size(); ++i) {
        const float grade = std::fabs(h[i] - h[i - 1]) / (along[i] - along[i - 1]);
        if (grade > steepest) {
            steepest = grade;
            if (at) *at = i;
        }
    }
    if (closed && h.size() > 2) {
        const float seam = along[1] - along[0];  // closed roads are sampled evenly
        const float grade = std::fabs(h.front() - h.back()) / seam;
        if (grade > steepest) {
            steepest = grade;
            if (at) *at = 0;
        }
    }
    return steepest;
}

struct ProfileCase {
    std::string name;
    std::vector<float> land;
    float spacing;
    std::vector<std::pair<int, float>> pins;
};

// Land far steeper than a truck may climb: a cliff, a spike, a saw, with and without pins.
std::vector<ProfileCase> Cases() {
    std::vector<ProfileCase> cases;
    std::vector<float> cliff(200, 0.0f);
    for (size_t i = 100; i < cliff.size(); ++i) cliff[i] = 40.0f;
    cases.push_back({"cliff", cliff, 3.0f, {}});
    cases.push_back({"cliff_pinned_ends", cliff, 3.0f, {{0, 2.0f}, {-1, 30.0f}}});
    std::vector<float> spike(150, 5.0f);
    spike[75] = 80.0f;
    cases.push_back({"spike_pinned_middle", spike, 3.0f, {{75, 12.0f}}});
    std::vector<float> saw(300);
    for (size_t i = 0; i < saw.size(); ++i) saw[i] = (i / 10) % 2 ? 25.0f : 0.0f;
    cases.push_back({"saw_uneven_pins", saw, 2.5f, {{-1, 10.0f}, {0, 0.0f}, {150, 6.0f}}});
    return cases;
}

TEST(RoadProfile, KeepsEveryStepWithinTheGradeLimitAndMeetsItsPins) {
    for (const ProfileCase& c : Cases()) {
        const std::vector<float> along = Along(c.land.size(), c.spacing);
        const std::vector<float> h = RoadProfile(c.land, along, c.pins, false);
        ASSERT_EQ(h.size(), c.land.size()) << c.name;
        size_t at = 0;
        EXPECT_LE(SteepestGrade(h, along, false, &at), kMaxRoadGrade + kGradeSlack) << c.name << " at sample " << at;
        for (auto [index, height] : c.pins) {
            const size_t pinned = index < 0 ? h.size() - 1 : static_cast<size_t>(index);
            EXPECT_FLOAT_EQ(h[pinned], height) << c.name << " pin " << index;
            // The run-out: level for 12 m either side, so a yard or junction meets it flat.
            for (size_t i = 0; i < h.size(); ++i) {
                if (std::fabs(along[i] - along[pinned]) < 12.0f) {
                    EXPECT_FLOAT_EQ(h[i], height) << c.name << " sample " << i;
                }
            }
        }
    }
}

TEST(RoadProfile, FollowsTheLandsTrendOnGentleGround) {
    // A steady 3 % rise is within the limit: the road keeps it, bar the averaging's
    // pull at the ends.
    std::vector<float> land(100);
    for (size_t i = 0; i < land.size(); ++i) land[i] = 0.03f * 3.0f * static_cast<float>(i);
    const std::vector<float> along = Along(land.size(), 3.0f);
    const std::vector<float> h = RoadProfile(land, along, {}, false);
    for (size_t i = 20; i + 20 < h.size(); ++i) EXPECT_NEAR(h[i], land[i], 0.01f) << "sample " << i;
}

TEST(RoadProfile, LeavesTooShortARoadAlone) {
    EXPECT_TRUE(RoadProfile({}, {}, {}, false).empty());
    EXPECT_EQ(RoadProfile({7.0f}, {0.0f}, {}, true), std::vector<float>{7.0f});
}

TEST(RoadProfile, EveryRoadOfTheMapIsWithinTheGradeLimit) {
    for (const auto& road : WorldLayout::Get().roads()) {
        std::vector<float> h;
        for (const auto& p : road.points) h.push_back(p.y);
        size_t at = 0;
        EXPECT_LE(SteepestGrade(h, road.along, road.closed, &at), kMaxRoadGrade + kGradeSlack)
            << road.name << " at sample " << at;
    }
}

}  // namespace
