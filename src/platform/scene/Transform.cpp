/*
 * Keeps one object's place in the scene tree and answers world-space questions about it. Only
 * local position, rotation and scale are stored; world getters combine them with the parent chain
 * at each call, so their cost grows with depth. World setters turn their argument into the
 * parent's space and end in the local setters, which stamp the change. Links to other transforms
 * are ids resolved through the world, and changing them is left to World::Reparent.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace platform {

Transform* Transform::parent() const {
    SceneObject* p = owner_.world().Resolve(parent_);
    return p ? &p->transform() : nullptr;
}

// With stamps 5 here, 9 on the parent and 7 above it, this gives 9. Reparent stamps the moved
// child too, so going under a parent with older stamps still raises the result.
uint64_t Transform::WorldVersion() const {
    uint64_t version = localVersion_;
    for (const Transform* p = parent(); p; p = p->parent()) version = std::max(version, p->localVersion_);
    return version;
}

void Transform::Watch() {
    ++watches_;
    AddWatchedBelow(1);
}

// A surplus call returns early, which keeps the unsigned counts here and on the ancestors from
// wrapping.
void Transform::Unwatch() {
    if (watches_ == 0) return;
    --watches_;
    AddWatchedBelow(-1);
}

void Transform::AddWatchedBelow(int64_t delta) {
    for (Transform* t = this; t; t = t->parent()) t->watchedBelow_ = static_cast<uint32_t>(t->watchedBelow_ + delta);
}

void Transform::ListAsMoved() {
    listed_ = true;
    owner_.world().moved_.push_back(owner_.Id());
}

// Applied to a point from right to left: scale, then rotation, then translation.
Mat4 Transform::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), position_) * glm::mat4_cast(rotation_);
    return glm::scale(m, scale_);
}

Mat4 Transform::LocalToWorld() const {
    const Transform* p = parent();
    return p ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(position_) : position_;
}

// Under an unrotated parent at (10,0,0) with scale 2, world (14,0,0) is stored as (2,0,0). The
// parent's matrix must be invertible, so no scale along the chain may be zero.
void Transform::SetPosition(const Vec3& world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * rotation_ : rotation_;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = parent();
    // World is parent times local, hence the inverse on the left. Normalizing stops rounding
    // errors from building up over repeated turns.
    SetLocalRotation(glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

Vec3 Transform::eulerAngles() const { return ToEulerDegrees(rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(EulerDegrees(degrees)); }
Vec3 Transform::localEulerAngles() const { return ToEulerDegrees(rotation_); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }

// A product per axis that ignores rotation, so it is only approximate when a rotated child sits
// under uneven scale.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * scale_ : scale_;
}

Vec3 Transform::forward() const { return rotation() * kForward; }
Vec3 Transform::right() const { return rotation() * kRight; }
Vec3 Transform::up() const { return rotation() * kUp; }

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }
// Rotation only, so unlike TransformPoint the length of the vector is kept.
Vec3 Transform::TransformDirection(const Vec3& local) const { return rotation() * local; }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

void Transform::Translate(const Vec3& delta, bool selfSpace) {
    SetPosition(position() + (selfSpace ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool selfSpace) {
    const Quat turn = EulerDegrees(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (selfSpace) {
        SetLocalRotation(glm::normalize(rotation_ * turn));
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat turn = AngleAxisDegrees(degrees, axis);
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    const Vec3 dir = worldTarget - position();
    // Closer than about 1e-6 there is no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) > 1e-12f) SetRotation(LookRotation(dir, up));
}

// Reparent ignores a request that would make a cycle, and may run enable and disable hooks before
// this returns.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    owner_.world().Reparent(owner_, newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    SceneObject* child = owner_.world().Resolve(children_[index]);
    return child ? &child->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // Without the npos case, npos + 1 wraps to 0 and the last name would be searched for again
        // one level down.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (ObjectId id : at->children_) {
            SceneObject* child = owner_.world().Resolve(id);
            if (child && child->name() == name) {
                next = &child->transform();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    // An empty path ends here at once and gives this transform itself.
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    const Transform* p = parent();
    // Every root answers 0, whatever its place among the roots.
    if (!p) return 0;
    auto it = std::find(p->children_.begin(), p->children_.end(), owner_.Id());
    return static_cast<int>(it - p->children_.begin());
}

// True for the transform itself as well. Reparent relies on this walk to keep the chain free of
// cycles, without which the loops over parent() would not end.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

}  // namespace platform
