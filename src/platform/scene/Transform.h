#pragma once

#include <algorithm>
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

    // Relative to the parent.
    const Vec3& localPosition() const { return position_; }
    void SetLocalPosition(const Vec3& local) { position_ = local; }
    const Quat& localRotation() const { return rotation_; }
    void SetLocalRotation(const Quat& local) { rotation_ = local; }
    const Vec3& localScale() const { return scale_; }
    void SetLocalScale(const Vec3& local) { scale_ = local; }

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
    // last stamp it saw (the physics adapter) redoes its work only for what moved.
    //
    // The local values are plain fields anyone may write, so a write is found by
    // comparing them with what the last ask saw: a few comparisons per level of the
    // hierarchy, no matrix. A value written and written back between asks is no change.
    // Inline, for the answer nearly every ask gets: nothing moved.
    uint64_t WorldVersion() const {
        if (openPass_ != 0 && pass_ == openPass_) return passVersion_;
        if (!LocalChanged()) {
            uint64_t version = localVersion_;
            if (seenParent_) version = std::max(version, seenParent_->WorldVersion());
            if (openPass_ != 0) {
                pass_ = openPass_;
                passVersion_ = version;
            }
            return version;
        }
        return WorkOutWorldVersion();
    }

    // While one is open, each transform's world version is worked out once and then
    // remembered: for a system that asks about hundreds of objects under a few shared
    // parents (the physics adapter, every step). Hazard: nothing may move an object while
    // it is open, or the move goes unseen until the next pass.
    class VersionPass {
    public:
        VersionPass();
        ~VersionPass();
        VersionPass(const VersionPass&) = delete;
        VersionPass& operator=(const VersionPass&) = delete;
    };

private:
    friend class World;

    // Whether a local value or the parent differs from what the last ask saw, bit for
    // bit (see BitwiseEqual: this runs for every collider every physics step).
    bool LocalChanged() const {
        return !BitwiseEqual(position_, seen_.position) || !BitwiseEqual(rotation_, seen_.rotation) ||
               !BitwiseEqual(scale_, seen_.scale) || parent_ != seen_.parent;
    }
    uint64_t LocalVersion() const;
    uint64_t WorkOutWorldVersion() const;

    // The open VersionPass (0: none); each pass gets a new number. Only the game thread
    // moves objects.
    static inline uint64_t openPass_ = 0;
    static inline uint64_t lastPass_ = 0;

    SceneObject& owner_;
    Vec3 position_{0, 0, 0};
    Quat rotation_{1, 0, 0, 0};
    Vec3 scale_{1, 1, 1};
    ObjectId parent_{};
    std::vector<ObjectId> children_;

    // What the last LocalVersion saw, and the stamp it gave. Stamps come from one
    // counter for all transforms, so a change anywhere in a chain raises the chain's
    // highest stamp, which is the world version.
    struct Seen {
        Vec3 position{0, 0, 0};
        Quat rotation{0, 0, 0, 0};  // no valid rotation: the first ask stamps
        Vec3 scale{0, 0, 0};
        ObjectId parent{};
    };
    mutable Seen seen_;
    // The parent's transform as LocalVersion last resolved it. Valid while parent_ equals
    // seen_.parent, which LocalVersion checks before anything reads this: the same live
    // parent (a parent never goes before its children, and ids are never reused).
    mutable const Transform* seenParent_ = nullptr;
    mutable uint64_t localVersion_ = 0;
    mutable uint64_t passVersion_ = 0;  // the world version, as the pass below found it
    mutable uint64_t pass_ = 0;
};

}  // namespace platform
