#include "platform/ui/DragArea.h"

#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/PointerEvent.h"

namespace platform {
namespace {
// Counted rather than listed: nothing needs to know which area a drag came through.
int gEnabledAreas = 0;
// The drag delivered during frame gDragFrame, in pixels, y down.
Vec2 gDrag{0, 0};
uint64_t gDragFrame = 0;
}  // namespace

void DragArea::OnEnable() { ++gEnabledAreas; }
void DragArea::OnDisable() { --gEnabledAreas; }

void DragArea::OnDrag(PointerEvent& event) {
    const uint64_t frame = Time::frameCount();
    if (frame != gDragFrame) {
        gDragFrame = frame;
        gDrag = {0, 0};
    }
    gDrag += event.delta;
}

float DragArea::GetAxis(std::string_view name) {
    if (gEnabledAreas <= 0) return Input::GetAxis(name);
    if (gDragFrame != Time::frameCount()) return 0;
    const float sensitivity = Input::State().dragSensitivity;
    if (name == "Mouse X") return gDrag.x * sensitivity;
    if (name == "Mouse Y") return -gDrag.y * sensitivity;
    return 0;
}

}  // namespace platform
