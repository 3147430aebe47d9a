/*
 * Moves, scales and turns objects towards targets over time. Start queues an entry whose clock is
 * set back by its delay. Update advances the clocks, has Begin capture the start and end values
 * once the delay is over, and has Apply write the eased blend to the transform. An entry that has
 * arrived or lost its object is marked by emptying its id, then erased after the pass and before
 * the completion callbacks run.
 */
#include "platform/tween/TweenRunner.h"

#include <algorithm>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace platform {

void TweenRunner::Start(SceneObject& object, TweenKind kind, TweenSettings settings) {
    // The replaced tween is dropped without its onComplete being called.
    Cancel(object.Id(), kind);
    Running t;
    t.object = object.Id();
    t.kind = kind;
    t.settings = std::move(settings);
    t.settings.duration = std::max(t.settings.duration, 0.0f);
    // The clock starts below zero: a delay of 0.5 starts at -0.5, and steps of 0.2 reach 0.1 on
    // the third, so time past the delay already counts towards the motion.
    t.elapsed = -std::max(t.settings.delay, 0.0f);
    tweens_.push_back(std::move(t));
}

void TweenRunner::Cancel(ObjectId object, TweenKind kind) {
    std::erase_if(tweens_, [&](const Running& t) { return t.object == object && t.kind == kind; });
}

void TweenRunner::CancelAll(ObjectId object) {
    std::erase_if(tweens_, [&](const Running& t) { return t.object == object; });
}

bool TweenRunner::IsTweening(ObjectId object) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Running& t) { return t.object == object; });
}

// Runs after the delay rather than in Start, so the tween sets out from wherever the object is by
// then.
void TweenRunner::Begin(SceneObject& object, Running& t) {
    Transform& tr = object.transform();
    const TweenSettings& s = t.settings;
    auto masked = [&](Vec3 from) {
        return Vec3{s.x ? s.target.x : from.x, s.y ? s.target.y : from.y, s.z ? s.target.z : from.z};
    };
    switch (t.kind) {
        case TweenKind::Move:
            t.fromVec = s.local ? tr.localPosition() : tr.position();
            t.toVec = masked(t.fromVec);
            break;
        case TweenKind::Scale:
            t.fromVec = tr.localScale();
            t.toVec = masked(t.fromVec);
            break;
        case TweenKind::Rotate: {
            t.fromRot = s.local ? tr.localRotation() : tr.rotation();
            const Vec3 fromEuler = s.local ? tr.localEulerAngles() : tr.eulerAngles();
            // A switched-off axis keeps its current Euler angle; the result becomes one quaternion
            // for Apply to slerp towards.
            t.toRot = EulerDegrees(masked(fromEuler));
            break;
        }
    }
    t.begun = true;
}

void TweenRunner::Apply(SceneObject& object, const Running& t, float e) {
    Transform& tr = object.transform();
    switch (t.kind) {
        case TweenKind::Move: {
            // Not Lerp(): the overshooting eases must be allowed past the target.
            const Vec3 p = t.fromVec + (t.toVec - t.fromVec) * e;
            if (t.settings.local) tr.SetLocalPosition(p); else tr.SetPosition(p);
            break;
        }
        case TweenKind::Scale: tr.SetLocalScale(t.fromVec + (t.toVec - t.fromVec) * e); break;
        case TweenKind::Rotate: {
            // glm::slerp takes the shorter way round: from 0 to 270 degrees about one axis, it
            // turns 90 degrees backwards.
            const Quat q = glm::normalize(glm::slerp(t.fromRot, t.toRot, e));
            if (t.settings.local) tr.SetLocalRotation(q); else tr.SetRotation(q);
            break;
        }
    }
}

void TweenRunner::Update(float dt) {
    // Completions run after the pass: they may start tweens, which would move tweens_.
    std::vector<std::function<void()>> completions;
    completions.swap(completions_);
    for (Running& t : tweens_) {
        SceneObject* object = detail::ResolveObject(t.object);
        if (!object) {
            t.object = {};
            continue;
        }
        t.elapsed += dt;
        if (t.elapsed < 0) continue;
        if (!t.begun) Begin(*object, t);
        const float d = t.settings.duration;
        if (t.settings.loop == TweenLoop::PingPong) {
            if (d <= 0) continue;
            const float phase = Repeat(t.elapsed, 2 * d);
            // Rises to 1 over the first d seconds and falls back over the next d: with d = 2,
            // phases 1 and 3 both give 0.5.
            const float there = phase <= d ? phase / d : 2 - phase / d;
            Apply(*object, t, Evaluate(t.settings.ease, there));
            continue;
        }
        // A zero duration counts as arrived at once, which also avoids dividing by it.
        const float progress = d <= 0 ? 1 : std::min(t.elapsed / d, 1.0f);
        Apply(*object, t, Evaluate(t.settings.ease, progress));
        if (progress >= 1) {
            if (t.settings.onComplete) completions.push_back(std::move(t.settings.onComplete));
            t.object = {};
        }
    }
    // Erased before the callbacks, so one that starts a follow-up or asks IsTweening does not meet
    // the finished tween.
    std::erase_if(tweens_, [](const Running& t) { return !t.object; });
    for (auto& done : completions) done();
    completions.clear();
    if (completions_.empty()) completions_.swap(completions);
}

namespace Tween {
void Move(SceneObject& o, TweenSettings s) { detail::TweensOf(o).Start(o, TweenKind::Move, std::move(s)); }
void Rotate(SceneObject& o, TweenSettings s) { detail::TweensOf(o).Start(o, TweenKind::Rotate, std::move(s)); }
void Scale(SceneObject& o, TweenSettings s) { detail::TweensOf(o).Start(o, TweenKind::Scale, std::move(s)); }
void Cancel(SceneObject& o) { detail::TweensOf(o).CancelAll(o.Id()); }
}  // namespace Tween

}  // namespace platform
