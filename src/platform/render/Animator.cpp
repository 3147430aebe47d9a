/*
 * Moves a playback time through the clip and writes the sampled tracks to the transforms below its
 * object. Each Update scales the frame's delta by the effective speed, lets SetTime wrap or clamp
 * the result, then poses through Evaluate. SetTime alone leaves the pose unchanged until the next
 * Evaluate.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace platform {

void Animator::SetFloat(std::string_view name, float value) {
    for (auto& [key, v] : parameters_) {
        if (key == name) {
            v = value;
            return;
        }
    }
    parameters_.emplace_back(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
    for (const auto& [key, v] : parameters_)
        if (key == name) return v;
    return 0.0f;
}

bool Animator::HasParameter(std::string_view name) const {
    return std::any_of(parameters_.begin(), parameters_.end(), [&](const auto& p) { return p.first == name; });
}

float Animator::EffectiveSpeed() const {
    // A named parameter that was never set leaves the speed as it is, while one set to 0 stops
    // playback.
    if (speedParameter.empty() || !HasParameter(speedParameter)) return speed;
    return speed * GetFloat(speedParameter);
}

void Animator::SetTime(float seconds) {
    const float duration = clip ? clip->Duration() : 0.0f;
    if (duration <= 0) {
        time_ = 0;
    } else if (clip->loop) {
        // Rounding down wraps both ways: with a duration of 2, 5 becomes 1 and -0.5 becomes 1.5.
        time_ = seconds - std::floor(seconds / duration) * duration;
    } else {
        time_ = std::clamp(seconds, 0.0f, duration);
    }
}

float Animator::normalizedTime() const {
    const float duration = clip ? clip->Duration() : 0.0f;
    return duration > 0 ? time_ / duration : 0.0f;
}

void Animator::SetNormalizedTime(float t) {
    const float duration = clip ? clip->Duration() : 0.0f;
    // A looping clip's 1.0 is its start again; keep it at the end so callers can pose
    // the last key explicitly.
    if (clip && clip->loop && t >= 1.0f && t < 1.0f + 1e-6f) {
        // SetTime would wrap this to 0. The next Advance wraps as usual: with a duration of 2,
        // adding 0.1 gives 2.1, then 0.1.
        time_ = duration;
    } else {
        SetTime(t * duration);
    }
    Evaluate();
}

void Animator::Evaluate() {
    if (!clip) return;
    Transform& root = transform();
    for (const AnimationTrack& track : clip->tracks) {
        // Paths are looked up again at every evaluation, and a track whose target is not found is
        // skipped while the others still play.
        Transform* target = track.path.empty() ? &root : root.Find(track.path);
        if (!target) continue;
        switch (track.property) {
            case AnimatedProperty::Position:
                target->SetLocalPosition(AnimationClip::SampleVector(track, time_));
                break;
            case AnimatedProperty::Rotation:
                target->SetLocalRotation(AnimationClip::SampleRotation(track, time_));
                break;
            case AnimatedProperty::Scale:
                target->SetLocalScale(AnimationClip::SampleVector(track, time_));
                break;
        }
    }
}

void Animator::Advance(float seconds) {
    SetTime(time_ + seconds);
    Evaluate();
}

void Animator::Start() { Evaluate(); }

void Animator::Update() { Advance(Time::deltaTime() * EffectiveSpeed()); }

}  // namespace platform
