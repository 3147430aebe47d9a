#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/AnimationClip.h"
#include "platform/scene/Component.h"

namespace platform {

// Plays one clip on its object's hierarchy each frame, at
//   speed x (the float parameter named speedParameter, when one is named and set).
// Disabling the animator freezes the pose where it stands; a negative speed plays
// backwards. Parameter names are case-sensitive.
class Animator : public Component {
public:
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.0f;
    std::string speedParameter;

    void SetFloat(std::string_view name, float value);
    // 0 for a parameter never set.
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Seconds into the clip, 0..duration.
    float time() const { return time_; }
    void SetTime(float seconds);
    // 0..1 of the clip; setting it poses the hierarchy at once.
    float normalizedTime() const;
    void SetNormalizedTime(float t);
    float EffectiveSpeed() const;

    // Poses the hierarchy for the current time now.
    void Evaluate();
    // Advances by `seconds` of animation time (already multiplied by the speed).
    void Advance(float seconds);

    void Start() override;
    void Update() override;

private:
    std::vector<std::pair<std::string, float>> parameters_;
    float time_ = 0.0f;
};

}  // namespace platform
