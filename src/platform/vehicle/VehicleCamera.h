#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;

// The chase camera, on the object of the driving Camera. Follows `target` in one of
// several views; NextView() (the "ChangeCameraButton") cycles them.
//
// Smoothing runs in LateUpdate, after the physics step has moved the vehicle, and works
// on the vehicle's heading only (not its pitch or roll), so bumps do not shake the view.
// A target that jumps further than snapDistance (a respawn) is followed at once.
//
// Spring arm: the camera never sits inside or behind something solid. A ray from a
// pivot over the target to the camera's spot finds the first collider in between (a
// deck overhead, a trailer, a wall) and the camera comes in front of it at once; once
// the way is clear it backs out again smoothly. The target's own body is seen through.
class VehicleCamera : public Component {
public:
    struct View {
        Vec3 offset{0, 2.6f, -6.5f};  // from the target, in its heading frame (x right, z ahead)
        Vec3 lookAt{0, 1.0f, 2.0f};   // the point looked at, in the same frame
        float fieldOfView = 60.0f;
        float followRate = 6.0f;      // 1/s: how fast the camera closes on its spot
        float headingRate = 4.0f;     // 1/s: how fast it swings round behind the target
        bool rigid = false;           // fixed to the target with its full rotation (bonnet view)
        bool topDown = false;         // straight down from above, turning with the heading
    };

    Ref<SceneObject> target;
    std::vector<View> views = DefaultViews();
    int viewIndex = 0;
    float snapDistance = 30.0f;
    // How close to an obstacle the camera may come, metres, and the shortest arm.
    float clearance = 0.35f;
    float shortestArm = 1.2f;
    float armOutRate = 2.5f;  // 1/s: how fast the arm grows back once clear

    static std::vector<View> DefaultViews();

    void NextView();
    void SetView(int index);
    // Jumps to the current view's spot without smoothing.
    void Snap();

    void Start() override;
    void LateUpdate() override;

private:
    void Place(float dt, bool snap);
    // `spot` pulled in along the arm from `pivot` to what lies in between.
    Vec3 ClearSpot(const Vec3& pivot, const Vec3& spot, float dt, bool snap);

    float heading_ = 0;  // degrees, the smoothed heading followed
    bool placed_ = false;
    float arm_ = -1;  // metres of arm left free last frame; < 0 when unknown
};

}  // namespace platform
