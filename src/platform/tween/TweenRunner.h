#pragma once

#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/ObjectId.h"
#include "platform/tween/Ease.h"

namespace platform {

class SceneObject;
class TweenRunner;

namespace detail {
// The runner of the object's world; the scene, which owns both, supplies it.
TweenRunner& TweensOf(SceneObject& object);
}  // namespace detail

enum class TweenKind { Move, Rotate, Scale };
enum class TweenLoop { None, PingPong };

// What a tween does. For Rotate, `target` is Euler degrees. An axis switched off (x, y, z)
// keeps the value it has when the tween begins.
struct TweenSettings {
    Vec3 target{0, 0, 0};
    float duration = 1;
    float delay = 0;
    bool local = true;
    Ease ease = Ease::Linear;
    TweenLoop loop = TweenLoop::None;
    bool x = true, y = true, z = true;
    std::function<void()> onComplete;  // once, when a non-looping tween arrives
};

// Runs move, rotate and scale tweens in game time. A new tween of a kind on an object
// replaces the running one of that kind; tweens die with their object.
class TweenRunner {
public:
    void Start(SceneObject& object, TweenKind kind, TweenSettings settings);
    void Cancel(ObjectId object, TweenKind kind);
    void CancelAll(ObjectId object);
    bool IsTweening(ObjectId object) const;
    size_t Count() const { return tweens_.size(); }

    // Advances every tween by dt seconds of game time. Objects resolve as handles do,
    // against the current world.
    void Update(float dt);

private:
    struct Running {
        ObjectId object;
        TweenKind kind;
        TweenSettings settings;
        float elapsed = 0;  // seconds since the delay ran out; negative while waiting
        bool begun = false;
        Vec3 fromVec{0, 0, 0};
        Quat fromRot{1, 0, 0, 0};
        Vec3 toVec{0, 0, 0};
        Quat toRot{1, 0, 0, 0};
    };
    void Begin(SceneObject& object, Running& t);
    void Apply(SceneObject& object, const Running& t, float eased);

    std::vector<Running> tweens_;
    std::vector<std::function<void()>> completions_;  // reused, so a frame's pass does not allocate
};

// Starting tweens from components reads best through these.
namespace Tween {
void Move(SceneObject& object, TweenSettings settings);
void Rotate(SceneObject& object, TweenSettings settings);
void Scale(SceneObject& object, TweenSettings settings);
void Cancel(SceneObject& object);
}  // namespace Tween

}  // namespace platform
