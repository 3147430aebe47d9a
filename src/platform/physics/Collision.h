#pragma once

#include "platform/math/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;

// What OnCollisionEnter receives: the other side of a contact that has just begun.
// Non-owning and valid only during the call; keep a Ref to the collider or object if
// anything must outlive it.
struct Collision {
    Collider& collider;        // the other side's collider that touched (a child of a compound body)
    SceneObject& gameObject;   // the other side's body object (its Rigidbody's object), else the collider's
    Rigidbody* rigidbody;      // the other side's body, or null for a static collider
    Vec3 point;                // world, on the surface of the other side
    Vec3 normal;               // world, unit, pointing from the other side towards the receiver
    float relativeSpeed;       // m/s, closing speed of the two bodies at the point
};

}  // namespace platform
