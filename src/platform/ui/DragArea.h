#pragma once

#include <string_view>

#include "platform/scene/Component.h"

namespace platform {

// An on-screen drag pad: put it on a UI object that takes pointer presses (an Image,
// usually invisible, behind the buttons). Drags that begin on it feed the virtual
// axes "Mouse X" and "Mouse Y" for the frame they arrive in; drags that begin on a
// button or slider do not, so working a control never swings a camera.
//
// While no drag area is enabled anywhere, GetAxis reads Input's axes of the same
// names, so a reader works in scenes without one.
class DragArea : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDrag(PointerEvent& event) override;

    // This frame's drag over enabled areas, scaled as Input scales its drag axes
    // (y positive when dragging up); 0 for other names.
    static float GetAxis(std::string_view name);
};

}  // namespace platform
