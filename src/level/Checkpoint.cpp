/*
 * Passes every trigger entry on to the event's subscribers, whatever body caused it.
 */
#include "level/Checkpoint.h"

#include "platform/services/Log.h"

namespace brevlo {

void Checkpoint::OnTriggerEnter(platform::Collider& other) {
    platform::Log::Info("Activate");
    if (CheckpointActivated.listenerCount() > 0) CheckpointActivated.Invoke();
}

}  // namespace brevlo
