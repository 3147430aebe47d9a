// The parking bay's paint fits what it marks: the display truck's lifter platform or
// the ground.
#include <cmath>

#include <gtest/gtest.h>

#include "level/ParkingPad.h"
#include "platform/scene/World.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// Heading in degrees from -180 to 180: x comes first in atan2, so facing +z gives 0 and facing -x
// gives -90, directly comparable with truckYaw.
float YawDegrees(const platform::Transform& t) {
    const Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// The first two bays lie close to the platform in height and plan; the third lies about 5 units
// away along z and near the ground, so it must keep its own height and full size.
TEST(ParkingPad, LiesOnTheLifterTurnedWithTheTruckOrFlatOnTheGround) {
    struct Case {
        const char* name;
        Vec3 pointAt;     // where the director put the bay
        float truckYaw;   // degrees
        bool onLifter;
    } cases[] = {
        {"on the lifter of a truck across the bay", {-344.22f, 2.241f, -132.073f}, -90, true},
        {"on the lifter, a little off its centre", {-343.5f, 2.0f, -131.5f}, -19, true},
        {"on the ground beside the truck", {-344.22f, 0.2f, -127.0f}, -90, false},
    };
    for (const Case& c : cases) {
        platform::World world;
        world.MakeCurrent();
        SceneObject& truck = world.CreateObject("dummyTruck");
        truck.transform().SetLocalPosition({-344.22f, 0.65f, -132.09f});
        truck.transform().SetLocalEulerAngles({0, c.truckYaw, 0});
        // As a child of the truck the lifter turns with it, and its world height is 0.65 + 1.6 =
        // 2.25, the figure checked below.
        SceneObject& lifter = world.CreateObject("Lifter", &truck);
        lifter.transform().SetLocalPosition({0, 1.6f, 0});
        SceneObject& point = world.CreateObject("parkingPoint");
        point.transform().SetLocalPosition(c.pointAt);
        SceneObject& bay = world.CreateObject("Bay", &point);
        auto& pad = point.AddComponent<brevlo::ParkingPad>();
        pad.carBay = &bay;
        pad.platform = &lifter;
        // Called by hand, so no frame has to run before the pad places the bay.
        pad.LateUpdate();

        EXPECT_EQ(pad.onPlatform(), c.onLifter) << c.name;
        const platform::Transform& t = bay.transform();
        if (c.onLifter) {
            EXPECT_NEAR(t.position().y, 2.25f + pad.clearance, 1e-4f) << c.name << ": just above the platform";
            EXPECT_NEAR(YawDegrees(t), c.truckYaw, 1e-3f) << c.name << ": along the truck";
            // Scale times the unscaled bay size gives the painted size: the width must match the
            // platform exactly, while the length may be shorter but not longer.
            EXPECT_NEAR(t.localScale().x * pad.carBaySize.x, pad.platformSize.x, 1e-4f) << c.name << ": inside the curbs";
            EXPECT_LE(t.localScale().z * pad.carBaySize.y, pad.platformSize.y + 1e-4f) << c.name;
        } else {
            EXPECT_NEAR(t.position().y, c.pointAt.y + pad.clearance, 1e-4f) << c.name;
            EXPECT_EQ(t.localScale(), Vec3(1)) << c.name << ": a full car bay";
        }

        // The lifter rises with the car on it: the paint goes along.
        lifter.transform().SetLocalPosition({lifter.transform().localPosition().x, 4.5f, lifter.transform().localPosition().z});
        // The lifter now stands at 0.65 + 4.5 = 5.15, so a pad that placed its paint only once
        // would fail here.
        pad.LateUpdate();
        if (c.onLifter) {
            EXPECT_NEAR(t.position().y, 5.15f + pad.clearance, 1e-4f) << c.name;
        }
    }
}

}  // namespace
