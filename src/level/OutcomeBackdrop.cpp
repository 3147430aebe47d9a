#include "level/OutcomeBackdrop.h"

#include <algorithm>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Screen.h"

namespace brevlo {

void OutcomeBackdrop::Awake() {
    if (auto* camera = gameObject().GetComponent<platform::Camera>()) camera->SetEnabled(false);
}

void OutcomeBackdrop::Capture(const platform::Camera& view) {
    auto* camera = gameObject().GetComponent<platform::Camera>();
    platform::RawImage* image = picture.Get();
    if (!camera || !image) return;
    const platform::Transform& from = view.transform();
    transform().SetPosition(from.position());
    transform().SetRotation(from.rotation());
    camera->fieldOfView = view.fieldOfView;
    camera->nearClipPlane = view.nearClipPlane;
    camera->farClipPlane = view.farClipPlane;
    camera->minPixelRadius = view.minPixelRadius;
    // Half the screen's pixels: the picture lies under a dark shade and a card, where
    // its softness does not show, and it costs a quarter of a full frame.
    const int width = std::max(1, platform::Screen::width() / 2);
    const int height = std::max(1, platform::Screen::height() / 2);
    // A fresh target each time: a render texture shows its first picture at once.
    camera->targetTexture = std::make_shared<platform::RenderTexture>(width, height);
    camera->SetEnabled(true);
    image->texture = camera->targetTexture;
    image->gameObject().SetActive(true);
    StartCoroutine(StopAfterThisFrame());
}

platform::Sequence OutcomeBackdrop::StopAfterThisFrame() {
    co_await platform::EndOfFrame{};
    if (auto* camera = gameObject().GetComponent<platform::Camera>()) camera->SetEnabled(false);
}

}  // namespace brevlo
