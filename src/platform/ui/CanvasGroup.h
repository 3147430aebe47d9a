#pragma once

#include "platform/scene/Component.h"

namespace platform {

// One alpha and one interaction switch for a panel and everything below it.
//
// Alpha multiplies into every Graphic below (Graphic::GroupAlpha). Pointers pass
// through the Graphics below (they are not raycast at all, so what lies underneath
// catches the pointer) when an enabled group up the chain has blocksRaycasts false,
// or when the combined group alpha is 0 and some group up the chain is not
// interactable (a faded-out, switched-off panel). A group with alpha 0 that is still
// interactable keeps catching pointers, as a fading-in panel should. interactable
// false also makes every Button and Slider below non-interactable.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Over the chain from `object` up: product of alphas, and whether all are
    // interactable / block raycasts. Disabled groups count as absent.
    static float AlphaOf(const SceneObject& object);
    static bool InteractableOf(const SceneObject& object);
    static bool LetsPointersThrough(const SceneObject& object);
};

}  // namespace platform
