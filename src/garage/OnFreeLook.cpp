#include "garage/OnFreeLook.h"

#include <string>

#include "garage/FreeLookRig.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Log.h"

namespace brevlo {

using namespace platform;

void OnFreeLook::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    // The mouse counts as the first finger, so a desktop click reads like a tap.
    if (Input::touchCount() > 0) {
        touch = Input::GetTouch(0);
    } else {
        touch = Touch{};
        touch.position = Input::mousePosition();
    }
    if (FreeLookRig* rig = gameObject().GetComponent<FreeLookRig>()) rig->SetEnabled(true);
    Log::Info("In Touch");
    Log::Info("Touch Position : (" + std::to_string(touch.position.x) + ", " + std::to_string(touch.position.y) + ")");
}

}  // namespace brevlo
