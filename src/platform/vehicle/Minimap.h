#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class Camera;
class RectTransform;
class RenderTexture;
class SceneObject;
class World;

// The corner map: an orthographic camera high above the tracked target looks straight
// down into a render texture, turning with the target so that its heading is always up;
// a RawImage on the minimap's object shows it, with a marker arrow at the centre.
//
// The level director sets the tracked target (SetTarget) and the goal. A goal outside
// the map's view gets a pointer on the map's rim, turned towards it, so the player
// always knows which way to go; on the map (or hidden, or with no goal) the pointer is
// away and the goal's own marker shows it.
//
// The minimap's object is the UI root that the HUD shows and hides by scale.
class Minimap : public Component {
public:
    Ref<SceneObject> target;
    Ref<SceneObject> goal;          // where the player drives to; may be empty
    Ref<SceneObject> goalPointer;   // the rim pointer, a child of the map, pointing up at rest
    Ref<Camera> mapCamera;
    float height = 120.0f;     // metres above the target
    float viewRadius = 45.0f;  // metres of ground from the centre to the image's top edge
    bool rotateWithTarget = true;
    // The goal counts as on the map while it lies this far inside the view's edge
    // (metres): its marker is then plainly seen.
    float goalInsetMetres = 4.0f;
    // Where the rim pointer sits: this share of the way from the centre to the edge.
    float pointerAt = 0.84f;

    void SetTarget(Ref<SceneObject> tracked);
    SceneObject* trackedTarget() const { return target.Get(); }

    void LateUpdate() override;

    // Where the goal lies in the map's picture, in metres: x to the picture's right,
    // y to its top (the target's heading when the map turns with it). Nothing without a
    // target or an active goal.
    std::optional<Vec2> GoalOnMap() const;
    // The rim pointer is showing, as of the last LateUpdate.
    bool pointingAtGoal() const { return pointing_; }

    // Builds a minimap under a UI parent (a canvas or a panel): the object `name` with a
    // RawImage at `anchor` + `position` (canvas units, square of `size`), its marker
    // child "PlayerMarker", and a camera object "<name>Camera" at the scene's root
    // rendering into a texture of texturePixels square.
private:
    void PlacePointer();
    bool pointing_ = false;
    Ref<RectTransform> mapRect_, pointerRect_;  // looked up when the pointer appears

public:
    static Minimap& Create(World& world, SceneObject& uiParent, const std::string& name, Vec2 anchor, Vec2 position,
                           float size, int texturePixels = 256);
};

}  // namespace platform
