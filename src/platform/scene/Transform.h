#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/BitwiseEqual.h"
#include "platform/math/Math.h"
#include "platform/scene/ObjectId.h"

namespace platform {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent, and the
// parent/child links. Part of its SceneObject (not a component); world values are
// computed through the parent chain on request, so they are always current.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return owner_; }

    // Relative to the parent. Writing the value a field already holds, bit for bit, is no
    // move; any other write is (see WorldVersion and Watch).
    const Vec3& localPosition() const { return position_; }
    void SetLocalPosition(const Vec3& local) {
        if (BitwiseEqual(position_, local)) return;
        position_ = local;
        Moved();
    }
    const Quat& localRotation() const { return rotation_; }
    void SetLocalRotation(const Quat& local) {
        if (BitwiseEqual(rotation_, local)) return;
        rotation_ = local;
        Moved();
    }
    const Vec3& localScale() const { return scale_; }
    void SetLocalScale(const Vec3& local) {
        if (BitwiseEqual(scale_, local)) return;
        scale_ = local;
        Moved();
    }

    // World space.
    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const;  // world, each in [0, 360)
    void SetEulerAngles(const Vec3& degrees);
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);
    Vec3 lossyScale() const;

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;
    Vec3 InverseTransformDirection(const Vec3& world) const;

    // Moves along the object's own axes (self) or the world's.
    void Translate(const Vec3& delta, bool selfSpace = true);
    // Turns by Euler degrees about the object's own axes (self) or the world's.
    void Rotate(const Vec3& eulerDegrees, bool selfSpace = true);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldTarget, const Vec3& up = kUp);

    // Hierarchy. Children keep their order of attachment.
    Transform* parent() const;
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a '/'-separated path of names below this one.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& other) const;

    const std::vector<ObjectId>& ChildIds() const { return children_; }
    ObjectId ParentId() const { return parent_; }

    // A stamp that changes whenever the world pose may have: a write of the local
    // position, rotation or scale, a new parent, or any of these on an ancestor. Two asks
    // with no such write between them give the same stamp, so a system that keeps the
    // last stamp it saw redoes its work only for what moved. Each write stamps the
    // transform from one counter for all of them, so the newest stamp along the chain of
    // parents is the world version.
    uint64_t WorldVersion() const;

    // Watching: a system that must hear when this transform moves in the world (the
    // physics adapter, for its static colliders and triggers) watches it, and the world
    // then lists every written transform that has a watched one at or below it, for
    // World::TakeMoved. A write below which nothing is watched costs only its stamp, and
    // a transform that nobody writes costs nothing, however long it rests. Each Watch is
    // undone by one Unwatch before the object goes.
    void Watch();
    void Unwatch();

private:
    friend class World;

    void Moved() {
        localVersion_ = ++lastStamp_;
        if (watchedBelow_ != 0 && !listed_) ListAsMoved();
    }
    void ListAsMoved();
    // Adds `delta` to the count of watches at or below, here and up the chain of parents.
    void AddWatchedBelow(int64_t delta);

    // The last stamp handed out; only the game thread moves objects.
    static inline uint64_t lastStamp_ = 0;

    SceneObject& owner_;
    Vec3 position_{0, 0, 0};
    Quat rotation_{1, 0, 0, 0};
    Vec3 scale_{1, 1, 1};
    ObjectId parent_{};
    std::vector<ObjectId> children_;
    uint64_t localVersion_ = 0;   // the stamp of the last write here
    uint32_t watches_ = 0;        // Watch calls on this transform not yet undone
    uint32_t watchedBelow_ = 0;   // watches here and in the whole subtree
    bool listed_ = false;         // in the world's list of moved transforms
};

}  // namespace platform
