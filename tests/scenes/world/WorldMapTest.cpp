#include "scenes/world/WorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/vehicle/Pedestrian.h"
#include "platform/vehicle/TrafficCar.h"
#include "scenes/world/WorldLayout.h"

namespace {

using brevlo::world::LevelRoute;
using brevlo::world::WorldLayout;
using brevlo::world::WorldMap;
using platform::Vec2;
using platform::Vec3;

// Distance on the ground plane. Height is left out because the staged starts and parking points
// sit somewhat above the road.
float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

// The staging of every level: where the player starts and where the parking point is.
// A point on a truck's deck is reached at the foot of that truck's rear ramp instead.
struct Truck {
    Vec3 position;
    // Degrees about the vertical: 0 faces +z and 90 faces +x, as the sine and cosine in
    // ExpectAtRampFoot have it.
    float yaw;
};
struct LevelCase {
    int level;
    Vec3 start;
    Vec3 parking;
    // Null when the vehicle starts on the ground; then `start` itself is compared with the route
    // and the surface. Otherwise the route must begin at this truck's ramp foot. parkingDeck works
    // the same way for the end.
    const Truck* startDeck;
    const Truck* parkingDeck;
    // Allows a larger drop at the start, 1.5 m instead of 1 m, in MeetsStartsAndParkingPoints.
    bool truckStart;
};
const Truck kWestTruck{{-344.22f, 0.65f, -132.09f}, -90.0f};
const Truck kRiverTruck{{432.41f, 8.77f, -91.029f}, 180.0f};
const Truck kHillTruck{{940.0f, 9.15f, 162.9f}, -19.0f};
const Truck kEastTruck{{1481.055f, 9.29f, 442.25f}, 75.8f};
// Levels 2 and 4 are absent because their routes are a single point;
// JoinEachStartToItsParkingPoint checks them on their own.
const LevelCase kLevels[] = {
    {1, {-225.79f, 14.09f, 302.37f}, {-344.22f, 2.241f, -132.073f}, nullptr, &kWestTruck, false},
    {3, {-225.79f, 14.09f, 302.37f}, {-344.22f, 2.241f, -132.073f}, nullptr, &kWestTruck, false},
    {5, {-348.77f, 1.82f, -131.89f}, {432.28f, 8.87f, -95.92f}, nullptr, nullptr, true},
    {6, {432.4f, 11.09f, -91.07f}, {414.0f, 8.87f, 55.0f}, &kRiverTruck, nullptr, false},
    {7, {432.4f, 11.09f, -91.07f}, {418.9f, 8.87f, 55.0f}, &kRiverTruck, nullptr, false},
    {8, {1004.5f, 36.6f, 97.7f}, {940.0f, 9.39f, 162.9f}, nullptr, &kHillTruck, false},
    {9, {943.55f, 7.95f, 166.0f}, {1479.5f, 6.52f, 442.4f}, nullptr, nullptr, true},
    {10, {1477.18f, 8.8f, 441.32f}, {1412.09f, 6.37f, 341.6f}, &kEastTruck, nullptr, false},
};

// Checks that `p` lies just past the toe of the truck's ramp (the trailer ends 9 m behind
// the centre, the ramp is 6.5 m long), on its centre line.
void ExpectAtRampFoot(Vec3 p, const Truck& truck, const std::string& what) {
    const float r = truck.yaw / 57.29578f;
    const Vec2 forward{std::sin(r), std::cos(r)};
    const Vec2 d{p.x - truck.position.x, p.z - truck.position.z};
    // Negated so that distance behind the truck is positive. The toe is at 9 + 6.5 = 15.5 m, and
    // the route may end up to 2.5 m past it. For kRiverTruck, facing -z from z -91.03, that is z
    // from about -75.5 to -73.0.
    const float along = -glm::dot(d, forward);
    // The 2D cross product with a unit vector is the distance from the centre line, whichever side
    // the point is on.
    const float across = std::fabs(forward.x * d.y - forward.y * d.x);
    EXPECT_GE(along, 15.5f) << what;
    EXPECT_LE(along, 18.0f) << what;
    EXPECT_LE(across, 1.5f) << what;
}

TEST(WorldRoutes, JoinEachStartToItsParkingPoint) {
    for (const LevelCase& c : kLevels) {
        const auto& route = LevelRoute(c.level);
        // Fatal, because front() and back() below need a route that is not empty.
        ASSERT_GE(route.size(), 2u) << "level " << c.level;
        const std::string name = "level " + std::to_string(c.level);
        if (c.startDeck) {
            ExpectAtRampFoot(route.front(), *c.startDeck, name + " start");
        } else {
            EXPECT_LE(Flat(route.front(), c.start), 3.0f) << name;
        }
        if (c.parkingDeck) {
            ExpectAtRampFoot(route.back(), *c.parkingDeck, name + " end");
        } else {
            EXPECT_LE(Flat(route.back(), c.parking), 3.0f) << name;
        }
    }
    // The lifter levels drive nowhere: their route is the car's place on the deck.
    for (int level : {2, 4}) {
        ASSERT_EQ(LevelRoute(level).size(), 1u);
        EXPECT_LE(Flat(LevelRoute(level).front(), {-344.3f, 2.93f, -131.97f}), 3.0f);
    }
}

TEST(WorldRoutes, AreEvenlySpacedAndGentle) {
    for (int level = 1; level <= 10; ++level) {
        const auto& route = LevelRoute(level);
        // Starts at the second waypoint, so the one-point routes of levels 2 and 4 pass through
        // without a check.
        for (size_t i = 1; i < route.size(); ++i) {
            const float run = Flat(route[i], route[i - 1]);
            EXPECT_GE(run, 5.0f) << "level " << level << " waypoint " << i;
            EXPECT_LE(run, 25.0f) << "level " << level << " waypoint " << i;
            // Rise over run: over 25 m the road may climb less than 2.5 m, over 5 m less than half
            // a metre.
            EXPECT_LT(std::fabs(route[i].y - route[i - 1].y) / run, 0.10f) << "level " << level << " waypoint " << i;
        }
    }
}

TEST(WorldRoutes, FollowAsphaltTheGroundNeverPokesThrough) {
    const WorldLayout& layout = WorldLayout::Get();
    for (int level = 1; level <= 10; ++level) {
        const auto& route = LevelRoute(level);
        for (size_t i = 1; i < route.size(); ++i) {
            // Begins at the waypoint's own height rather than the surface's, so the first sample
            // also ties the route's y to the asphalt under it.
            float previous = route[i - 1].y;
            for (int k = 1; k <= 8; ++k) {
                // Only x and z of the blend are used; the heights come from the layout. With
                // waypoints at most 25 m apart, the samples are at most about 3.1 m apart.
                const Vec3 p = glm::mix(route[i - 1], route[i], k / 8.0f);
                const float surface = layout.SurfaceHeight(p.x, p.z);
                // Dense samples: the wheels' path has no step a car would notice.
                EXPECT_LT(std::fabs(surface - previous), 0.35f) << "level " << level << " near " << p.x << "," << p.z;
                EXPECT_LT(layout.GroundHeight(p.x, p.z), surface + 0.12f) << "level " << level << " near " << p.x << "," << p.z;
                previous = surface;
            }
        }
    }
}

// The grid the terrain is built from, worked out once (possibly on start-up's helper
// thread), is GroundHeight at each corner: rows run along z, the corners span the map.
TEST(WorldTerrain, GroundGridHoldsTheGroundHeightOfEveryCorner) {
    const WorldLayout& layout = WorldLayout::Get();
    const std::vector<float>& grid = layout.GroundGrid();
    // A row of n cells has n + 1 corners, and the grid stores corners.
    constexpr int columns = WorldLayout::kGridColumns + 1, rows = WorldLayout::kGridRows + 1;
    ASSERT_EQ(grid.size(), static_cast<size_t>(columns) * rows);
    // The map's extent has to be a whole number of cells, or the last row or column of corners
    // would miss its edge.
    EXPECT_FLOAT_EQ(WorldLayout::kMinX + WorldLayout::kGridColumns * WorldLayout::kCell, WorldLayout::kMaxX);
    EXPECT_FLOAT_EQ(WorldLayout::kMinZ + WorldLayout::kGridRows * WorldLayout::kCell, WorldLayout::kMaxZ);
    // The four extremes catch a wrong size or offset, and the inner point, with i and j unequal,
    // catches swapped axes.
    for (const auto& [i, j] : {std::pair{0, 0}, {columns - 1, 0}, {0, rows - 1}, {columns - 1, rows - 1}, {137, 41}}) {
        const float x = WorldLayout::kMinX + i * WorldLayout::kCell, z = WorldLayout::kMinZ + j * WorldLayout::kCell;
        // Compared exactly, not within a tolerance: the grid must hold the very value GroundHeight
        // returns for that corner. The index is row by row, j * columns + i.
        EXPECT_EQ(grid[static_cast<size_t>(j) * columns + i], layout.GroundHeight(x, z)) << i << ", " << j;
    }
    // Equal addresses show that a second call hands back the same vector.
    EXPECT_EQ(&layout.GroundGrid(), &grid) << "kept, not worked out again";
}

TEST(WorldTerrain, MeetsStartsAndParkingPoints) {
    const WorldLayout& layout = WorldLayout::Get();
    for (const LevelCase& c : kLevels) {
        const std::string name = "level " + std::to_string(c.level);
        if (!c.startDeck) {
            // A vehicle starts a little above its ground, never inside it.
            const float clearance = c.start.y - layout.SurfaceHeight(c.start.x, c.start.z);
            EXPECT_GE(clearance, 0.1f) << name;
            // For level 1, starting at y 14.09, the surface must lie between 13.09 and 13.99.
            EXPECT_LE(clearance, c.truckStart ? 1.5f : 1.0f) << name;
        }
        if (!c.parkingDeck) {
            EXPECT_NEAR(layout.SurfaceHeight(c.parking.x, c.parking.z), c.parking.y, 1.0f) << name;
        }
    }
    // Truck stands are level over the whole truck and its ramp.
    const Truck stands[] = {kWestTruck, kRiverTruck, kHillTruck, kEastTruck};
    // Samples 28 steps along by 3 across for each stand. The range runs from 17 m behind the
    // centre, 1.5 m past the ramp's toe, to 10 m ahead of it.
    for (const Truck& t : stands) {
        const float r = t.yaw / 57.29578f;
        const Vec2 f{std::sin(r), std::cos(r)}, right{f.y, -f.x};
        const float base = layout.SurfaceHeight(t.position.x, t.position.z);
        for (float along = -17.0f; along <= 10.0f; along += 1.0f)
            for (float across = -2.0f; across <= 2.0f; across += 2.0f) {
                const Vec2 p = Vec2{t.position.x, t.position.z} + f * along + right * across;
                EXPECT_NEAR(layout.SurfaceHeight(p.x, p.y), base, 0.02f) << "truck at " << t.position.x;
            }
    }
    // The loop above compares a stand only with its own centre, so it would pass with the whole
    // stand at a wrong height. These two lines pin the absolute height.
    EXPECT_NEAR(layout.SurfaceHeight(-344.22f, -132.09f), 0.65f, 0.02f);
    EXPECT_NEAR(layout.SurfaceHeight(432.41f, -91.029f), 8.77f, 0.02f);
    // The slab stands proud of the ground under it (no depth fighting), by a few decimetres.
    EXPECT_LT(layout.GroundHeight(-344.22f, -132.09f), 0.65f - 0.1f);
}

// One build shared by the scene tests: the map is large.
class WorldMapBuilt : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The world is made current before the map is
    // built into it.
    static void SetUpTestSuite() {
        world_ = std::make_unique<platform::World>();
        world_->MakeCurrent();
        map_ = std::make_unique<WorldMap>();
        platform::World::BuildScope scope(*world_);
        brevlo::world::BuildWorldMap(*world_, *map_);
    }
    static void TearDownTestSuite() {
        // The map goes first, in the reverse of the order of creation, because it holds handles to
        // objects that the world owns.
        map_.reset();
        world_.reset();
    }
    // Repeated for each test, since another test in the same program may have made its own world
    // current in between.
    void SetUp() override { world_->MakeCurrent(); }
    static std::unique_ptr<platform::World> world_;
    static std::unique_ptr<WorldMap> map_;
};
std::unique_ptr<platform::World> WorldMapBuilt::world_;
std::unique_ptr<WorldMap> WorldMapBuilt::map_;

TEST_F(WorldMapBuilt, HasTenNamedObstacleSetsUnderTheRoot) {
    platform::SceneObject* root = map_->root.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "World");
    int found = 0;
    for (int i = 0; i < root->transform().childCount(); ++i) {
        const std::string& name = root->transform().GetChild(i)->gameObject().name();
        if (name.rfind("levelHurdles", 0) == 0) {
            // `found` is both the count and the expected number, so a gap, a duplicate or a set
            // out of order among the root's children fails here.
            EXPECT_EQ(name, "levelHurdles" + std::to_string(found));
            ++found;
        }
    }
    EXPECT_EQ(found, 10);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(map_->levelHurdles[i]);
        EXPECT_EQ(map_->levelHurdles[i]->name(), "levelHurdles" + std::to_string(i));
        EXPECT_TRUE(map_->levelHurdles[i]->activeSelf());
        // Arrays count from 0 and levels from 1: index i belongs to level i + 1.
        EXPECT_EQ(map_->routes[i], LevelRoute(i + 1));
    }
}

TEST_F(WorldMapBuilt, ObstaclesMoveAwayFromTheRouteAndStandBesideIt) {
    for (int i = 0; i < 10; ++i) {
        platform::SceneObject& set = *map_->levelHurdles[i];
        // A one-point route has no segment, so `nearest` would return 1e9 and the distance checks
        // would pass without testing anything. Levels 2 and 4 are therefore measured against level
        // 1's route.
        const auto& route = LevelRoute(i + 1).size() > 1 ? LevelRoute(i + 1) : LevelRoute(1);
        auto nearest = [&](Vec3 p) {
            float best = 1e9f;
            for (size_t k = 0; k + 1 < route.size(); ++k) {
                const Vec2 a{route[k].x, route[k].z}, b{route[k + 1].x, route[k + 1].z}, q{p.x, p.z};
                // Clamping keeps the nearest point on the segment: from (0, 0) to (10, 0), the
                // point (13, 4) gives t = 1.3, cut to 1, and a distance of 5. The small floor
                // avoids dividing by zero when two waypoints coincide.
                const float t = std::clamp(glm::dot(q - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
                best = std::min(best, glm::length(q - (a + (b - a) * t)));
            }
            return best;
        };
        const auto traffic = set.GetComponentsInChildren<platform::TrafficCar>(true);
        const auto walkers = set.GetComponentsInChildren<platform::Pedestrian>(true);
        EXPECT_LE(traffic.size() + walkers.size(), 3u) << "set " << i;
        EXPECT_GE(traffic.size() + walkers.size(), 1u) << "set " << i;
        for (platform::TrafficCar* car : traffic) {
            EXPECT_EQ(car->gameObject().tag(), "TrafficCar");
            ASSERT_GE(car->waypoints.size(), 3u);
            for (const Vec3& w : car->waypoints) EXPECT_GT(nearest(w), 8.0f) << "traffic of set " << i;
        }
        for (platform::Pedestrian* person : walkers) {
            EXPECT_EQ(person->gameObject().tag(), "Public");
            EXPECT_GT(nearest(person->pointA), 5.0f) << "pedestrian of set " << i;
            EXPECT_GT(nearest(person->pointB), 5.0f) << "pedestrian of set " << i;
        }
        // Nothing solid of the set stands on the route's asphalt (4 m either side).
        for (platform::BoxCollider* box : set.GetComponentsInChildren<platform::BoxCollider>(true)) {
            // Moving things are judged above by their paths, so where they happen to stand now
            // does not matter.
            if (box->gameObject().GetComponent<platform::TrafficCar>() || box->gameObject().GetComponent<platform::Pedestrian>())
                continue;
            // Measured from the object's position, not its nearest face; the 0.6 m beyond the
            // asphalt's 4 m leaves some room for its width.
            EXPECT_GT(nearest(box->transform().position()), 4.6f) << box->gameObject().name() << " of set " << i;
        }
    }
}

TEST_F(WorldMapBuilt, WaterTriggersLieUnderTheSurfaceAndOffEveryRoute) {
    platform::SceneObject* water = map_->water.Get();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->name(), "water");
    const auto& bodies = WorldLayout::Get().water();
    // Fatal, because the loop pairs child b with bodies[b] by position and would otherwise read
    // past the end.
    ASSERT_EQ(water->transform().childCount(), static_cast<int>(bodies.size()));
    for (int b = 0; b < water->transform().childCount(); ++b) {
        platform::SceneObject& body = water->transform().GetChild(b)->gameObject();
        const float level = bodies[b].level;
        int triggers = 0;
        for (platform::BoxCollider* box : body.GetComponentsInChildren<platform::BoxCollider>(true)) {
            EXPECT_EQ(box->gameObject().tag(), "Water");
            EXPECT_TRUE(box->isTrigger());
            const platform::Transform& t = box->transform();
            const Vec3 centre = t.TransformPoint(box->center());
            // Adds half the height in world units, which holds for boxes that are upright and not
            // scaled vertically.
            const float top = centre.y + box->size().y * 0.5f;
            EXPECT_LT(top, level);
            EXPECT_GT(top, level - 1.0f);
            ++triggers;
            // This `level` is a game level from 1 to 10 and hides the water height of the same
            // name outside the loop.
            for (int level = 1; level <= 10; ++level) {
                for (const Vec3& p : LevelRoute(level)) {
                    // Moves the waypoint into the box's own axes, so a turned box can still be
                    // tested with three plain half-size comparisons.
                    const Vec3 local = t.InverseTransformPoint(p) - box->center();
                    const bool inside = std::fabs(local.x) <= box->size().x * 0.5f && std::fabs(local.y) <= box->size().y * 0.5f &&
                                        std::fabs(local.z) <= box->size().z * 0.5f;
                    EXPECT_FALSE(inside) << "level " << level << " waypoint at " << p.x << "," << p.z << " in " << body.name();
                }
            }
        }
        EXPECT_GT(triggers, 0) << body.name();
    }
}

TEST_F(WorldMapBuilt, StaysWithinTheDrawBudgetWithOneObstacleSetShown) {
    // The whole map; a camera draws the small part of it that it sees (below).
    for (int i = 0; i < 10; ++i) map_->levelHurdles[i]->SetActive(i == 4);
    int draws = 0;
    // Passing false leaves out inactive objects, so just one of the ten obstacle sets is counted.
    // Each submesh counts as one draw.
    for (platform::MeshRenderer* r : map_->root->GetComponentsInChildren<platform::MeshRenderer>(false))
        draws += r->mesh ? r->mesh->subMeshCount() : 0;
    // The map is shared by the suite, and HasTenNamedObstacleSetsUnderTheRoot expects the sets to
    // be active whichever test runs first.
    for (int i = 0; i < 10; ++i) map_->levelHurdles[i]->SetActive(true);
    EXPECT_LT(draws, 1000);
    EXPECT_GT(draws, 20);
}

// Cameras and the shadow pass skip whole renderers only: a mesh that spreads over
// much of the map would be drawn from everywhere.
TEST_F(WorldMapBuilt, IsDrawnInPiecesSmallEnoughToCull) {
    for (platform::MeshRenderer* r : map_->root->GetComponentsInChildren<platform::MeshRenderer>(true)) {
        // Three indices make a face, so meshes under 500 faces are passed over: drawing them
        // needlessly costs little.
        if (!r->mesh || r->mesh->indices.size() < 3 * 500) continue;
        EXPECT_LT(r->mesh->bounds().Radius(), 100.0f) << r->gameObject().name();
    }
}

// Sums the faces' areas as seen from above, ignoring height. Taking each absolute value makes
// winding irrelevant and lets overlaps add up instead of cancelling. A triangle (0, 0), (2, 0),
// (0, 2) gives 4 * 0.5 = 2.
float GroundArea(const platform::Mesh& m) {
    double area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        area += std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) * 0.5;
    }
    return static_cast<float>(area);
}

TEST_F(WorldMapBuilt, FarTerrainHasFewerFacesCoversTheSameGroundAndMeetsItsNeighbours) {
    int checked = 0;
    size_t fineFaces = 0, coarseFaces = 0, farFaces = 0, fartherFaces = 0;
    for (platform::MeshRenderer* r : map_->root->GetComponentsInChildren<platform::MeshRenderer>(true)) {
        if (!r->gameObject().name().starts_with("TerrainChunk")) continue;
        // Every chunk has blocks of 2 x 2; those 4 x 4 cells across (all but the map's edge) also of 4 x 4.
        ASSERT_GE(r->standIns.size(), 1u) << r->gameObject().name();
        ASSERT_LE(r->standIns.size(), 2u) << r->gameObject().name();
        const platform::Mesh& fine = *r->mesh;
        const platform::Bounds& b = fine.bounds();
        size_t finer = fine.indices.size();
        for (size_t level = 0; level < r->standIns.size(); ++level) {
            const platform::Mesh& coarse = *r->standIns[level].mesh;
            (level == 0 ? fineFaces : farFaces) += finer / 3;
            (level == 0 ? coarseFaces : fartherFaces) += coarse.indices.size() / 3;
            finer = coarse.indices.size();
            EXPECT_NEAR(GroundArea(coarse), GroundArea(fine), GroundArea(fine) * 1e-4f) << "no holes, no overlaps";
            // The rim keeps every vertex, so neighbours drawn at any level meet it exactly.
            std::set<std::tuple<float, float, float>> coarsePoints;
            for (const Vec3& p : coarse.positions) coarsePoints.insert({p.x, p.y, p.z});
            for (const Vec3& p : fine.positions) {
                // Exact equality works because the bounds are taken from these same positions.
                const bool rim = p.x == b.min().x || p.x == b.max().x || p.z == b.min().z || p.z == b.max().z;
                if (rim) {
                    EXPECT_TRUE(coarsePoints.count({p.x, p.y, p.z})) << r->gameObject().name() << " level " << level;
                }
            }
        }
        if (r->standIns.size() == 2) {
            EXPECT_LT(r->standIns[0].distance, r->standIns[1].distance);
        }
        checked += static_cast<int>(r->standIns.size()) - 1;
    }
    EXPECT_GT(checked, 100);
    // Fewer than 60 % of the faces. Merging blocks of 2 x 2 alone would leave about a quarter, but
    // the rim that keeps its vertices costs extra.
    EXPECT_LT(coarseFaces, fineFaces * 6 / 10);
    EXPECT_LT(fartherFaces, farFaces * 6 / 10);
}

TEST_F(WorldMapBuilt, KerbsAndBridgeRailsGoFarOffWhileSurfacesAndDecksStay) {
    int roads = 0, rails = 0, decks = 0;
    for (platform::MeshRenderer* r : map_->root->GetComponentsInChildren<platform::MeshRenderer>(true)) {
        const std::string& name = r->gameObject().name();
        if (name.starts_with("BridgeMesh_")) {
            const bool rail = name.ends_with("_1");
            // Rails vanish; decks and piers are drawn in full at every distance.
            ASSERT_EQ(r->standIns.size(), rail ? 1u : 0u) << name;
            if (rail) {
                EXPECT_TRUE(r->standIns[0].mesh->indices.empty()) << name;
            }
            (rail ? rails : decks)++;
        } else if (name.find("Part") != std::string::npos && r->mesh->subMeshCount() == 2 &&
                   r->mesh->GetSubMesh(1).indexCount > 0) {
            ASSERT_EQ(r->standIns.size(), 1u) << name;
            const platform::Mesh& far = *r->standIns[0].mesh;
            // The first submesh is kept whole and the second emptied, yet it still exists, so the
            // far mesh has the same submesh layout as the near one.
            EXPECT_EQ(far.GetSubMesh(0).indexCount, r->mesh->GetSubMesh(0).indexCount) << name;
            EXPECT_EQ(far.GetSubMesh(1).indexCount, 0u) << name;
            ++roads;
        }
    }
    // The branches above select by name, so a renamed object would go unchecked in silence. These
    // minimum counts make that fail.
    EXPECT_GT(roads, 20);
    EXPECT_GT(rails, 0);
    EXPECT_GT(decks, 0);
}

TEST_F(WorldMapBuilt, TreesAndThinDetailsThinOutFarOff) {
    int trees = 0, details = 0;
    for (platform::MeshRenderer* r : map_->root->GetComponentsInChildren<platform::MeshRenderer>(true)) {
        const std::string& name = r->gameObject().name();
        const bool tree = name.starts_with("Trees_"), detail = name.starts_with("Details_");
        if (!tree && !detail) continue;
        // A cell of only roofs and boards keeps one mesh: nothing of it would be spared.
        ASSERT_LE(r->standIns.size(), tree ? 2u : 1u) << name;
        if (r->standIns.size() < (tree ? 2u : 1u)) continue;
        EXPECT_GT(r->standIns[0].distance, 30.0f) << name;
        // Trees lose their trunks and most faces, then become a few faces each.
        size_t finer = r->mesh->indices.size();
        for (const platform::MeshRenderer::StandIn& s : r->standIns) {
            // Trees must at least halve at each step: 1200 indices allow 600, then 300 if the
            // first uses its full allowance. For details the factor is 2 / 2, so they merely must
            // not grow.
            EXPECT_LE(s.mesh->indices.size(), finer * (tree ? 1 : 2) / 2) << name;
            finer = s.mesh->indices.size();
        }
        (tree ? trees : details)++;
    }
    EXPECT_GT(trees, 20);
    EXPECT_GT(details, 5);
}

}  // namespace
