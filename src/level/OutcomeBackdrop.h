#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/time/Sequence.h"

namespace platform {
class Camera;
class RawImage;
class SceneObject;
}  // namespace platform

namespace brevlo {

// Keeps the level's last picture behind an outcome card. A time-over switches every
// camera off and a completion takes the truck away with its circling camera; without
// this the card would stand on black, which reads like a crash. Instead the card
// stands over the level as it looked when it ended, dimmed by the card's shade.
//
// Lives on its own object with a Camera that stays disabled except for the one frame
// in which it takes the picture, so play costs nothing.
class OutcomeBackdrop : public platform::Component {
public:
    // Shows the picture; a full-screen image under the cards' shade.
    platform::Ref<platform::RawImage> picture;

    // Takes this frame's picture and shows it from now on. Whatever is to vanish with the
    // outcome must stay until this frame is drawn. The picture frames `subject` (the
    // player's vehicle) from a clear spot around and above it where there is one: the
    // view on the screen may be a close-up, or stand inside the truck. Otherwise, and
    // without a subject, it is what `view` sees.
    void Capture(const platform::Camera& view, const platform::SceneObject* subject = nullptr);

    // The spot a picture of `subject` is taken from and the rotation it looks with;
    // false when every spot around it is walled in, and the picture is taken from high
    // above it.
    static bool FrameSubject(const platform::SceneObject& subject, platform::Vec3& eye, platform::Quat& rotation);

    void Awake() override;

private:
    platform::Sequence StopAfterThisFrame();
};

}  // namespace brevlo
