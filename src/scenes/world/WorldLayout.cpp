/*
 * Holds the map's flat areas, water, roads and routes, and answers height and distance queries
 * about them. Construction sizes the lookup buckets, then builds water, areas, roads and routes in
 * turn; each road added is sampled, given its height profile and filed by segment into the
 * buckets. Ground height starts from the natural land and is reshaped in layers by areas, roads,
 * slabs and finally water, so the order of those steps decides which one wins. Surface height puts
 * asphalt and slabs above that ground.
 */
#include "scenes/world/WorldLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scenes/world/MapGeometry.h"
#include "scenes/world/RoadProfile.h"

namespace brevlo::world {

namespace {

constexpr float kSampleStep = 3.0f;  // metres between road centreline samples
constexpr float kFlatShoulder = 5.0f;  // ground kept at asphalt height this far beyond the edge
constexpr float kRoadFalloff = 26.0f;  // then blends back to the land over this distance
// An area's pull on the land fades over this distance, counted from 3 m outside its edge.
constexpr float kAreaFalloff = 22.0f;
// Also the distance from water within which AddRoad lifts a road.
constexpr float kBankWidth = 22.0f;
constexpr float kUnderRoad = 0.15f;  // ground below the asphalt
constexpr float kUnderSlab = 0.3f;   // ground below a yard's or car park's slab

}  // namespace

// Built on the first call and shared from then on; the language makes that first construction
// happen once even when threads race for it.
const WorldLayout& WorldLayout::Get() {
    static const WorldLayout layout;
    return layout;
}

const std::vector<float>& WorldLayout::GroundGrid() const {
    // Filled on first use, with concurrent callers waiting for the one that fills it. Rows run
    // along z and hold kGridColumns + 1 corners, so corner (i, j) is at j * (kGridColumns + 1) +
    // i.
    std::call_once(groundGridOnce_, [this] {
        groundGrid_.resize(static_cast<size_t>(kGridColumns + 1) * (kGridRows + 1));
        for (int j = 0; j <= kGridRows; ++j)
            for (int i = 0; i <= kGridColumns; ++i)
                groundGrid_[static_cast<size_t>(j) * (kGridColumns + 1) + i] = GroundHeight(kMinX + i * kCell, kMinZ + j * kCell);
    });
    return groundGrid_;
}

Vec3 WorldLayout::RampFoot(Vec3 truckPosition, float truckYawDegrees) {
    // The trailer ends 9 m behind the truck's centre and its 6.5 m ramp meets the ground
    // at 15.5 m; a metre more puts the car clear of the ramp's toe.
    const Vec2 f = Dir(truckYawDegrees);
    // Steps back against the truck's heading: at yaw 0 it faces +z, so the foot lies at a smaller
    // z. The height stays the truck's own.
    return {truckPosition.x - f.x * kRampFootDistance, truckPosition.y, truckPosition.z - f.y * kRampFootDistance};
}

WorldLayout::WorldLayout() {
    // The extra bucket takes points exactly on the far edge: if the span is 10 whole buckets,
    // kMaxX falls in index 10 and needs an eleventh.
    bucketsX_ = static_cast<int>(std::ceil((kMaxX - kMinX) / kBucket)) + 1;
    bucketsZ_ = static_cast<int>(std::ceil((kMaxZ - kMinZ) / kBucket)) + 1;
    buckets_.resize(static_cast<size_t>(bucketsX_) * bucketsZ_);
    waterBuckets_.resize(buckets_.size());
    // Water comes before roads because AddRoad asks WaterDistance which samples to lift.
    BuildWater();
    BuildAreas();
    BuildRoads();
    BuildRoutes();
}

// Returns the strongest weight of any area and writes that area's height; `height` is left alone
// when the weight is 0, so callers set it beforehand. The weight is 1 up to 3 m outside, 0.5 at 14
// m and 0 from 25 m.
float WorldLayout::AreaBlend(float x, float z, float& height, float* outsideBest) const {
    float best = 0.0f;
    if (outsideBest) *outsideBest = 1e9f;
    for (const FlatArea& a : areas_) {
        float outside;
        if (a.round) {
            // Negative inside a round area, while a rectangle gives 0 throughout its inside;
            // callers therefore test for <= 0.
            outside = glm::length(Vec2{x, z} - a.centre) - a.halfSize.x;
        } else {
            const Vec2 f = Dir(a.yawDegrees), r{f.y, -f.x};
            const Vec2 d = Vec2{x, z} - a.centre;
            const float u = std::fabs(glm::dot(d, r)) - a.halfSize.x, v = std::fabs(glm::dot(d, f)) - a.halfSize.y;
            outside = std::sqrt(std::max(u, 0.0f) * std::max(u, 0.0f) + std::max(v, 0.0f) * std::max(v, 0.0f));
        }
        const float w = 1.0f - Smooth((outside - 3.0f) / kAreaFalloff);
        if (w > best) {
            best = w;
            height = a.height;
        }
        if (outsideBest) *outsideBest = std::min(*outsideBest, outside);
    }
    return best;
}

// Measures to the centreline, not the asphalt's edge. The bucket range is widened by maxDistance
// because segments are filed without any margin. A segment filed in several buckets may be tested
// more than once, which the strict comparison makes harmless.
WorldLayout::RoadHit WorldLayout::NearestRoad(float x, float z, float maxDistance) const {
    RoadHit hit;
    const int bx0 = static_cast<int>(std::floor((x - maxDistance - kMinX) / kBucket));
    const int bx1 = static_cast<int>(std::floor((x + maxDistance - kMinX) / kBucket));
    const int bz0 = static_cast<int>(std::floor((z - maxDistance - kMinZ) / kBucket));
    const int bz1 = static_cast<int>(std::floor((z + maxDistance - kMinZ) / kBucket));
    const Vec2 p{x, z};
    for (int bz = std::max(bz0, 0); bz <= std::min(bz1, bucketsZ_ - 1); ++bz) {
        for (int bx = std::max(bx0, 0); bx <= std::min(bx1, bucketsX_ - 1); ++bx) {
            for (const Segment& s : buckets_[static_cast<size_t>(bz) * bucketsX_ + bx]) {
                const RoadPath& road = roads_[s.road];
                const Vec3 a = road.points[s.index], b = road.points[(s.index + 1) % road.points.size()];
                float t;
                const float d = SegmentDistance(p, {a.x, a.z}, {b.x, b.z}, t);
                if (d < hit.distance && d <= maxDistance) {
                    hit.distance = d;
                    hit.road = s.road;
                    hit.height = a.y + (b.y - a.y) * t + road.lift;
                    hit.along = road.along[s.index] + glm::length(Vec2{b.x - a.x, b.z - a.z}) * t;
                }
            }
        }
    }
    return hit;
}

// Distance to the water's edge, negative over water. Every lake is checked, but only the river
// segments filed in the point's own bucket, so a river missing from that bucket does not count.
// `body` is written only when something is found, hence the -1 GroundHeight starts with.
float WorldLayout::WaterDistance(float x, float z, int* body) const {
    float best = std::numeric_limits<float>::max();
    const Vec2 p{x, z};
    for (size_t i = 0; i < water_.size(); ++i) {
        const WaterBody& w = water_[i];
        if (!w.lake) continue;
        const float d = glm::length(p - w.centre) - w.radius;
        if (d < best) {
            best = d;
            if (body) *body = static_cast<int>(i);
        }
    }
    const int bx = static_cast<int>(std::floor((x - kMinX) / kBucket));
    const int bz = static_cast<int>(std::floor((z - kMinZ) / kBucket));
    if (bx < 0 || bz < 0 || bx >= bucketsX_ || bz >= bucketsZ_) return best;
    for (const Segment& s : waterBuckets_[static_cast<size_t>(bz) * bucketsX_ + bx]) {
        // In the water buckets, Segment::road holds an index into water_.
        const WaterBody& w = water_[s.road];
        float t;
        const float d = SegmentDistance(p, w.path[s.index], w.path[s.index + 1], t) - w.halfWidth;
        if (d < best) {
            best = d;
            if (body) *body = s.road;
        }
    }
    return best;
}

float WorldLayout::GroundHeight(float x, float z) const {
    float h = NaturalHeight(x, z);
    // Paved areas blend the land towards their height; roads then win near their asphalt,
    // except on the areas themselves, which stay exactly level.
    float areaHeight = 0.0f, outside = 0.0f;
    const float wa = AreaBlend(x, z, areaHeight, &outside);
    if (wa > 0.0f) h += (areaHeight - h) * wa;
    // The road's pull ends 31 m beyond its edge, so this 37 m reach covers roads up to 12 m wide;
    // a wider one would need more, or its embankment would break off abruptly.
    const RoadHit road = NearestRoad(x, z, 4.0f + kFlatShoulder + kRoadFalloff + 2.0f);
    if (road.road >= 0) {
        const float edge = roads_[road.road].width * 0.5f + kFlatShoulder;
        // For an 8 m road the full pull reaches 9 m from the centreline and is down to half at 22
        // m.
        const float w = 1.0f - Smooth((road.distance - edge) / kRoadFalloff);
        h += (road.height - kUnderRoad - h) * w;
    }
    // Under a slab the ground sits a little lower, so the two never fight in the depth
    // buffer; it rises to the slab's top over the 3 m margin around it.
    if (wa >= 0.999f) h = areaHeight - kUnderSlab * (1.0f - std::clamp(outside / 3.0f, 0.0f, 1.0f));

    int body = -1;
    // Water is shaped last, so it also cuts through ground raised for a road; the road's own
    // height is untouched, which leaves a bridge.
    const float d = WaterDistance(x, z, &body);
    if (body >= 0 && d < kBankWidth + 20.0f) {
        const WaterBody& w = water_[body];
        const float bank = w.level + 0.6f;
        // Low land near the water is raised to a bank, so the surface never floods past it.
        const float raised = d > kBankWidth ? h + (std::max(h, bank) - h) * (1.0f - Smooth((d - kBankWidth) / 20.0f))
                                            : std::max(h, bank);
        if (d >= kBankWidth) {
            h = raised;
        } else if (d >= 0.0f) {
            // Runs from the bank's height at the water's edge up to the raised land at kBankWidth,
            // meeting the branch above without a step.
            h = bank + (raised - bank) * Smooth(d / kBankWidth);
        } else {
            const float across = w.lake ? std::min(-d / w.radius * 2.0f, 1.0f) : std::min(-d / w.halfWidth, 1.0f);
            // The root makes the bed fall quickly near the shore. With depth 3, a quarter of the
            // way across gives 1.8 m below the level; a lake reaches full depth at half its
            // radius.
            h = w.level - 0.6f - (w.depth - 0.6f) * std::sqrt(across);
        }
    }
    return h;
}

float WorldLayout::SurfaceHeight(float x, float z) const {
    const RoadHit road = NearestRoad(x, z, 6.0f);
    // Roads are tested before areas, so asphalt crossing a yard gives the road's height. The 6 m
    // search again suits widths up to 12 m.
    if (road.road >= 0 && road.distance <= roads_[road.road].width * 0.5f) return road.height;
    float areaHeight = 0.0f, outside = 0.0f;
    AreaBlend(x, z, areaHeight, &outside);
    if (outside <= 0.0f) return areaHeight;
    return GroundHeight(x, z);
}

// Files each segment under every bucket its bounding box touches, skipping parts off the map. It
// stores indices, not pointers, so roads_ may grow later; the road must already be in roads_.
void WorldLayout::IndexRoad(int index) {
    const RoadPath& road = roads_[index];
    const size_t n = road.points.size();
    const size_t segments = road.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vec3 a = road.points[i], b = road.points[(i + 1) % n];
        const int bx0 = static_cast<int>(std::floor((std::min(a.x, b.x) - kMinX) / kBucket));
        const int bx1 = static_cast<int>(std::floor((std::max(a.x, b.x) - kMinX) / kBucket));
        const int bz0 = static_cast<int>(std::floor((std::min(a.z, b.z) - kMinZ) / kBucket));
        const int bz1 = static_cast<int>(std::floor((std::max(a.z, b.z) - kMinZ) / kBucket));
        for (int bz = std::max(bz0, 0); bz <= std::min(bz1, bucketsZ_ - 1); ++bz)
            for (int bx = std::max(bx0, 0); bx <= std::min(bx1, bucketsX_ - 1); ++bx)
                buckets_[static_cast<size_t>(bz) * bucketsX_ + bx].push_back({index, static_cast<int>(i)});
    }
}
// Pins refer to samples of the rounded path, not to `corners`. The returned index is the one
// NearestRoad reports in its hits.
int WorldLayout::AddRoad(std::string name, const std::vector<Vec2>& corners, const std::vector<float>& radii,
                         std::vector<std::pair<int, float>> pins, float width, bool closed) {
    RoadPath road;
    road.name = std::move(name);
    road.width = width;
    road.closed = closed;
    const std::vector<Vec2> path = FilletPath(corners, radii, kSampleStep, closed);
    const size_t n = path.size();
    std::vector<float> h(n), along(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) along[i] = along[i - 1] + glm::length(path[i] - path[i - 1]);
        h[i] = NaturalHeight(path[i].x, path[i].y);
        // Keep the road well above any water it crosses: that span becomes a bridge.
        const float dw = WaterDistance(path[i].x, path[i].y);
        // Lifted before RoadProfile runs, so smoothing turns the jump into approaches; 9.5 is an
        // input to the profile, not a floor for the final height.
        if (dw < kBankWidth) h[i] = std::max(h[i], 9.5f);
    }
    h = RoadProfile(std::move(h), along, std::move(pins), closed);
    road.points.resize(n);
    for (size_t i = 0; i < n; ++i) road.points[i] = {path[i].x, h[i], path[i].y};
    road.along = along;
    roads_.push_back(std::move(road));
    const int index = static_cast<int>(roads_.size()) - 1;
    IndexRoad(index);
    return index;
}

const std::vector<Vec3>& WorldLayout::Route(int level) const {
    // Levels outside 1 to 10 take the nearest valid one: 0 gives the first route and 12 the tenth.
    return routes_[static_cast<size_t>(std::clamp(level, 1, 10) - 1)];
}

}  // namespace brevlo::world
