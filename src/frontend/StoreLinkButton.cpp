#include "frontend/StoreLinkButton.h"

#include "frontend/TovoPlexoAds.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace brevlo {

using namespace platform;

Button* StoreLinkButton::Bind(SceneObject& object, Operation operation) {
    Button* button = object.GetComponent<Button>();
    if (!button) return nullptr;
    TovoPlexoAds& links = TovoPlexoAds::Instance();
    if (links.isBare()) {
        // Lives for the whole run.
        TovoPlexoAds* bare = &links;
        button->onClick.AddListener([bare, operation] { (bare->*operation)(); });
    } else {
        // A handle: once the registered object has gone with its scene, the click does
        // nothing rather than reach a destroyed component.
        Ref<TovoPlexoAds> registered = &links;
        button->onClick.AddListener([registered, operation] {
            if (TovoPlexoAds* target = registered.Get()) (target->*operation)();
        });
    }
    return button;
}

}  // namespace brevlo
