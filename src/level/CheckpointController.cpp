/*
 * Leads the player along the list with one subscription at a time: the current checkpoint's event
 * advances the index, which releases that checkpoint and subscribes to the next.
 */
#include "level/CheckpointController.h"

#include "level/Checkpoint.h"
#include "level/LookAtTargetController.h"
#include "platform/scene/World.h"

namespace brevlo {

void CheckpointController::Start() {
    if (CheckpointsList.empty()) return;
    for (const auto& checkpoint : CheckpointsList)
        if (Checkpoint* c = checkpoint.Get()) c->gameObject().SetActive(false);
    CheckpointId = 0;
    SetCurrentCheckpoint(CheckpointsList.front().Get());
}

void CheckpointController::OnDestroy() { ReleaseCurrent(); }

void CheckpointController::ReleaseCurrent() {
    Checkpoint* current = CurrentCheckpoint.Get();
    if (!current) return;
    current->gameObject().SetActive(false);
    current->CheckpointActivated.RemoveListener(subscription_);
    subscription_ = 0;
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint* checkpoint) {
    // Must precede the new subscription: subscription_ holds a single id, and overwriting it would
    // leave the old listener attached.
    ReleaseCurrent();
    CurrentCheckpoint = checkpoint;
    if (!checkpoint) return;
    // The listener holds a Ref instead of a bare this, so a call finding the controller gone does
    // nothing.
    const platform::Ref<CheckpointController> self(this);
    subscription_ = checkpoint->CheckpointActivated.AddListener([self] {
        if (CheckpointController* controller = self.Get()) controller->CheckpointActivated();
    });
    if (LookAtTargetController* arrow = Arrow.Get()) arrow->Target = &checkpoint->gameObject();
    checkpoint->gameObject().SetActive(true);
}

void CheckpointController::CheckpointActivated() {
    ++CheckpointId;
    // With three checkpoints, passing the third makes the id 3, which equals the size and ends the
    // chain.
    if (CheckpointId < static_cast<int>(CheckpointsList.size())) {
        SetCurrentCheckpoint(CheckpointsList[static_cast<size_t>(CheckpointId)].Get());
        return;
    }
    ReleaseCurrent();
    if (LookAtTargetController* arrow = Arrow.Get()) arrow->gameObject().SetActive(false);
}

}  // namespace brevlo
