#pragma once

#include <utility>
#include <vector>

namespace brevlo::world {

// Steepest grade a road may have (rise over run): leaves margin under the 8 % a
// loaded truck climbs comfortably.
inline constexpr float kMaxRoadGrade = 0.065f;

// The asphalt heights of a road from the land's heights at its samples: a broad moving
// average (roads follow the land's trend, not its bumps), then the pins (sample index,
// height; -1 is the last sample) met exactly with the correction spread linearly between
// them, a flat run-out 12 m either side of each pin, and finally no grade steeper than
// kMaxRoadGrade between unpinned samples. `along` holds each sample's distance from the
// first, metres; a closed road averages across its seam.
std::vector<float> RoadProfile(std::vector<float> heights, const std::vector<float>& along,
                               std::vector<std::pair<int, float>> pins, bool closed);

}  // namespace brevlo::world
