#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

enum class AnimatedProperty { Position, Rotation, Scale };

// Keys of one local transform property of one object, interpolated linearly
// (rotations by slerp, so keys must be less than 180 degrees apart).
struct AnimationTrack {
    // '/'-separated path of child names below the animated object; empty for itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<float> times;     // seconds, increasing
    std::vector<Vec3> vectors;    // Position and Scale keys
    std::vector<Quat> rotations;  // Rotation keys
};

// Keyframed transform tracks played by an Animator. Shared between animators.
class AnimationClip {
public:
    std::string name;
    // Seconds; 0 means the last key's time.
    float length = 0.0f;
    // Wraps at the end (and at the start when played backwards); otherwise holds there.
    bool loop = true;
    std::vector<AnimationTrack> tracks;

    AnimationClip& AddPosition(std::string path, std::vector<std::pair<float, Vec3>> keys);
    // Keys as Euler degrees (z, then x, then y, as transforms take them).
    AnimationClip& AddRotation(std::string path, std::vector<std::pair<float, Vec3>> eulerKeys);
    AnimationClip& AddScale(std::string path, std::vector<std::pair<float, Vec3>> keys);

    float Duration() const;
    static Vec3 SampleVector(const AnimationTrack& track, float time);
    static Quat SampleRotation(const AnimationTrack& track, float time);
};

}  // namespace platform
