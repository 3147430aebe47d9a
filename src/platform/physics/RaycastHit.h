#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;

// Every SceneObject::layer passes this mask.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// The nearest hit of PhysicsWorld::Raycast.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;  // metres from the ray's origin
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // empty for a static collider
};

}  // namespace platform
