#pragma once

#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class Camera;
class RenderTexture;
class SceneObject;
class World;

// The corner map: an orthographic camera high above the tracked target looks straight
// down into a render texture, turning with the target so that its heading is always up;
// a RawImage on the minimap's object shows it, with a marker arrow at the centre.
//
// The level director sets the tracked target (SetTarget). The minimap's object is the
// UI root that the HUD shows and hides by scale.
class Minimap : public Component {
public:
    Ref<SceneObject> target;
    Ref<Camera> mapCamera;
    float height = 120.0f;     // metres above the target
    float viewRadius = 45.0f;  // metres of ground from the centre to the image's top edge
    bool rotateWithTarget = true;

    void SetTarget(Ref<SceneObject> tracked);
    SceneObject* trackedTarget() const { return target.Get(); }

    void LateUpdate() override;

    // Builds a minimap under a UI parent (a canvas or a panel): the object `name` with a
    // RawImage at `anchor` + `position` (canvas units, square of `size`), its marker
    // child "PlayerMarker", and a camera object "<name>Camera" at the scene's root
    // rendering into a texture of texturePixels square.
    static Minimap& Create(World& world, SceneObject& uiParent, const std::string& name, Vec2 anchor, Vec2 position,
                           float size, int texturePixels = 256);
};

}  // namespace platform
