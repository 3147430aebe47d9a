#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace brevlo {

class Checkpoint;
class LookAtTargetController;

// A chain of guide checkpoints driven through in order: one is shown at a time with the
// arrow pointing at it; passing it shows the next, and passing the last hides the arrow.
class CheckpointController : public platform::Component {
public:
    std::vector<platform::Ref<Checkpoint>> CheckpointsList;  // in driving order
    platform::Ref<LookAtTargetController> Arrow;
    platform::Ref<Checkpoint> CurrentCheckpoint;
    int CheckpointId = 0;

    void Start() override;
    void OnDestroy() override;

    void SetCurrentCheckpoint(Checkpoint* checkpoint);
    void CheckpointActivated();

private:
    void ReleaseCurrent();

    int subscription_ = 0;
};

}  // namespace brevlo
