#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

namespace brevlo {

// The goal's beacon: a tall column of light standing on the bay, to be found from
// anywhere on the map. Its material shows through fog and glows by itself, so neither
// the haze nor the storm's dark light swallows it. Seen from the chase camera it never
// looks thinner than a few pixels, and a goal beyond the camera's far plane has its
// column drawn nearer and smaller in proportion, which looks the same. Close to the
// goal, where the bay itself is plain to see and the column would only wash over the
// view, it fades out.
class GoalBeacon : public platform::Component {
public:
    platform::Ref<platform::SceneObject> column;  // the model, a child of this object
    float radiusMetres = 1.1f;   // the model's own radius
    float heightMetres = 80.0f;  // the model's own height, standing on this object
    float opacity = 0.9f;        // far away; it fades to nothing close to the goal
    // Its width never shrinks below this share of the screen's height.
    float leastScreenShare = 0.012f;
    // The player's vehicle this close to the goal (metres, flat) sees no column, and
    // from fadeMetres further out it fades in.
    float hideWithinMetres = 14.0f;
    float fadeMetres = 16.0f;
    // A column further than this share of what the camera draws (its far plane, and
    // the fog's end, beyond which the renderer draws nothing) is drawn nearer.
    float farPlaneShare = 0.85f;

    void LateUpdate() override;

    // How the column stands for a camera at `eye`: its centre and its scale. Free of the
    // scene, so tests check the projection without a renderer.
    struct Placement {
        platform::Vec3 centre;
        platform::Vec3 scale;
    };
    Placement PlaceFor(const platform::Vec3& foot, const platform::Vec3& eye, float fieldOfViewDegrees,
                       float drawnWithinMetres) const;
    // How far `view` draws anything, metres.
    static float DrawnWithin(const platform::Camera& view);

private:
    float shownOpacity_ = -1;
};

}  // namespace brevlo
