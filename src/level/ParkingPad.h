#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace brevlo {

// The painted bay of the level's parking spot (the green pad and its lines), fitted to
// what it marks. On the display truck's lifter platform, where the car-drop levels park
// the car, it turns with the truck, lies just above the platform and keeps inside its
// curbs; on the ground it is a car's bay, or a truck's when the player drives the car
// carrier. Only the pictures move: the "Finish" volume stays as the director placed it.
//
// The bay is refitted whenever what it rests on moves (the truck settling on its first
// frame, the lifter rising), and left alone otherwise.
class ParkingPad : public platform::Component {
public:
    platform::Ref<platform::SceneObject> carBay;    // lines and pad for a car
    platform::Ref<platform::SceneObject> truckBay;  // for the car carrier
    platform::Ref<platform::SceneObject> platform;  // the display truck's lifter; its origin is the surface
    platform::Vec2 carBaySize{3.15f, 5.2f};         // the car bay's painted extent, x by z, metres
    platform::Vec2 platformSize{2.2f, 5.0f};        // the lifter's deck inside its curbs
    float onPlatformWithin = 2.0f;  // metres, level distance from the lifter's centre
    float clearance = 0.02f;        // over the surface marked, so that the paint never flickers into it

    void LateUpdate() override;

    // Whether the bay marks the lifter platform, as of the last refit.
    bool onPlatform() const { return onPlatform_; }

private:
    bool onPlatform_ = false;
    bool fitted_ = false;
    bool truck_ = false;
    bool playerDrivesTruck_ = false;
    platform::Ref<platform::SceneObject> player_;  // whom playerDrivesTruck_ is about
    platform::Vec3 platformAt_{0, 0, 0};
    platform::Quat platformTurn_{1, 0, 0, 0};
    platform::Vec3 padAt_{0, 0, 0};
};

}  // namespace brevlo
