#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace brevlo {

// The showroom's free-look rig: the rig turns about the vertical, its pivot (the
// camera's parent) tilts, both from the on-screen drag axes "Mouse X" and "Mouse Y".
// The garage tabs disable it and swing it to a preset view, leaving one-shot session
// flags behind; the next rotation step jumps the turn and tilt to the tab's preset so
// that the re-enabled rig carries on from the view the tab left.
//
// Three layers in one class: following a target, finding the camera and pivot, and
// the free-look rotation.
class FreeLookRig : public platform::Component {
public:
    enum class UpdateMode { FixedUpdate, LateUpdate, ManualUpdate };

    // Following.
    platform::Ref<platform::SceneObject> target;
    bool autoTargetPlayer = true;  // look for the "Player" tag while the target is missing or hidden
    UpdateMode updateType = UpdateMode::FixedUpdate;

    // Pivot rig, found when created.
    platform::Ref<platform::SceneObject> cam;
    platform::Ref<platform::SceneObject> pivot;

    // Free look.
    float moveSpeed = 1;        // share of the remaining distance closed per second
    float turnSpeed = 1.5f;     // degrees per unit of axis
    float turnSmoothing = 0;    // 0: at once; above 0: slerp at this rate per second
    float tiltMax = 75;         // degrees
    float tiltMin = 45;         // degrees below level, as a positive number
    // Pointer lock has no desktop or phone use in the showroom; kept for scenes that ask.
    bool lockCursor = false;
    bool verticalAutoReturn = false;
    float lookAngle = 0;
    float tiltAngle = 0;
    platform::Vec3 pivotEulers{0, 0, 0};
    platform::Quat pivotTargetRot{1, 0, 0, 0};
    platform::Quat transformTargetRot{1, 0, 0, 0};

    // The tab presets, consumed once each from the session flags.
    static constexpr float kTyreLook = 12, kPaintLook = -18;
    static constexpr float kTyreTilt = -15, kPaintTilt = 1.2f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // The follow step for callers that drive the rig themselves (UpdateMode::ManualUpdate).
    void ManualUpdate();
    void SetTarget(platform::SceneObject* newTarget);

protected:
    void FollowTarget(float deltaTime);

private:
    void FindAndTargetPlayer();
    void Step(UpdateMode entry);
    void HandleRotationMovement();
};

}  // namespace brevlo
