#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Event.h"

namespace brevlo {

// One guide checkpoint's trigger volume: any body entering it calls the subscribers of
// CheckpointActivated (the CheckpointController that made it current).
class Checkpoint : public platform::Component {
public:
    platform::Event<> CheckpointActivated;

    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace brevlo
