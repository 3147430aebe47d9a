/*
 * Forwards a component's requests to the world its owner belongs to. Timers and sequences are
 * filed there under the component's serial, which is how they are cancelled.
 */
#include "platform/scene/Component.h"

#include <algorithm>

#include "platform/scene/World.h"
#include "platform/services/Log.h"

namespace platform {

Component::~Component() = default;

// owner_ is null until SceneObject::Attach sets it, so a component's constructor must not call
// these methods.
Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool enabled) { owner_->world().SetComponentEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy() && !destroyed_; }

void Component::InvokeCall(std::function<void()> call, float delaySeconds) {
    World& w = world();
    // A negative delay counts as zero: at game time 10, a delay of -2 falls due at 10 and 0.5 at
    // 10.5.
    w.timers().Add(serial_, w.time().gameTime + std::max(delaySeconds, 0.0f), std::move(call));
}

void Component::CancelInvoke() { world().timers().Cancel(serial_); }
bool Component::IsInvoking() const { return world().timers().Pending(serial_); }

void Component::StartCoroutine(Sequence sequence) {
    if (!owner_->activeInHierarchy()) {
        Log::Error("a sequence cannot start on inactive object " + owner_->name());
        return;
    }
    World& w = world();
    w.sequences().Start(std::move(sequence), owner_->Id(), serial_, w.time());
}

void Component::StopAllCoroutines() { world().sequences().StopComponent(serial_); }

}  // namespace platform
