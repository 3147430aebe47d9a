/*
 * Turns drag input and one-shot session flags into two goal rotations, a turn for the rig and a
 * tilt for its pivot, and moves the rig toward a target object. Awake finds the pivot and records
 * the starting rotations that the later steps build on. Update does the rotation, while the three
 * follow entry points share Step, which moves the rig only for the one that updateType selects.
 */
#include "garage/FreeLookRig.h"

#include <algorithm>
#include <limits>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/DragArea.h"
#include "progress/Manager.h"

namespace brevlo {

using namespace platform;

void FreeLookRig::Awake() {
    // A camera without a parent leaves pivot as it was; a null pivot is skipped in the rotation
    // step.
    if (Camera* camera = gameObject().GetComponentInChildren<Camera>(true)) {
        cam = &camera->gameObject();
        if (Transform* parent = camera->transform().parent()) pivot = &parent->gameObject();
    }
    SceneObject* p = pivot.Get();
    pivotEulers = p ? p->transform().eulerAngles() : Vec3{0, 0, 0};
    pivotTargetRot = p ? p->transform().localRotation() : Quat{1, 0, 0, 0};
    transformTargetRot = transform().localRotation();
}

void FreeLookRig::Start() {
    if (autoTargetPlayer) FindAndTargetPlayer();
}

void FreeLookRig::FindAndTargetPlayer() {
    if (SceneObject* player = world().FindWithTag("Player")) SetTarget(player);
}

void FreeLookRig::SetTarget(SceneObject* newTarget) { target = newTarget; }

void FreeLookRig::Step(UpdateMode entry) {
    SceneObject* t = target.Get();
    // The search comes before the mode test, so a lost target is replaced even from an entry that
    // does not move the rig.
    if (autoTargetPlayer && (!t || !t->activeInHierarchy())) FindAndTargetPlayer();
    if (updateType == entry) FollowTarget(Time::deltaTime());
}

void FreeLookRig::FixedUpdate() { Step(UpdateMode::FixedUpdate); }
void FreeLookRig::LateUpdate() { Step(UpdateMode::LateUpdate); }
void FreeLookRig::ManualUpdate() { Step(UpdateMode::ManualUpdate); }

void FreeLookRig::FollowTarget(float deltaTime) {
    SceneObject* t = target.Get();
    if (!t) return;
    const Vec3 from = transform().position();
    // With moveSpeed 1 and a step of 0.02 s this closes 2% of the gap. glm::mix does not clamp, so
    // a product above 1 goes past the target.
    transform().SetPosition(glm::mix(from, t->transform().position(), moveSpeed * deltaTime));
}

void FreeLookRig::Update() { HandleRotationMovement(); }

void FreeLookRig::HandleRotationMovement() {
    if (Time::timeScale() < std::numeric_limits<float>::min()) return;  // paused: flags wait too
    const float x = DragArea::GetAxis("Mouse X");
    const float y = DragArea::GetAxis("Mouse Y");
    lookAngle += x * turnSpeed;

    Manager& session = Manager::Instance();
    // A preset overwrites the angle after the drag was added, so that frame's horizontal drag is
    // dropped. If both flags are set, fromPaint waits for the next step and wins there.
    if (session.fromTyre) {
        session.fromTyre = false;
        lookAngle = kTyreLook;
    } else if (session.fromPaint) {
        session.fromPaint = false;
        lookAngle = kPaintLook;
    }
    transformTargetRot = EulerDegrees({0, lookAngle, 0});

    // Here the tilt follows the axis and is not accumulated: y = 0.5 with tiltMin 45 gives -22.5
    // degrees, and y = 0 gives level.
    if (verticalAutoReturn) {
        tiltAngle = y > 0 ? glm::mix(0.0f, -tiltMin, y) : glm::mix(0.0f, tiltMax, -y);
    } else {
        tiltAngle = std::clamp(tiltAngle - y * turnSpeed, -tiltMin, tiltMax);
    }
    // Runs after the clamp, so a preset is taken as it is, whatever tiltMin and tiltMax say.
    if (session.fromTyreRot) {
        session.fromTyreRot = false;
        tiltAngle = kTyreTilt;
    } else if (session.fromPaintRot) {
        session.fromPaintRot = false;
        tiltAngle = kPaintTilt;
    }
    pivotTargetRot = EulerDegrees({tiltAngle, pivotEulers.y, pivotEulers.z});

    SceneObject* p = pivot.Get();
    if (turnSmoothing > 0) {
        const float t = turnSmoothing * Time::deltaTime();
        if (p) p->transform().SetLocalRotation(glm::slerp(p->transform().localRotation(), pivotTargetRot, t));
        transform().SetLocalRotation(glm::slerp(transform().localRotation(), transformTargetRot, t));
    } else {
        if (p) p->transform().SetLocalRotation(pivotTargetRot);
        transform().SetLocalRotation(transformTargetRot);
    }
}


}  // namespace brevlo
