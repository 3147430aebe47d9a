/*
 * Start copies the colour once, so a later change in the source does not reach this sprite. If the
 * sprite renderer or the source is absent, it logs and keeps its colour.
 */
#include "garage/AssignStickerColor.h"

#include "garage/GetStickerColor.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"

namespace brevlo {

void AssignStickerColor::Start() {
    auto* sprite = gameObject().GetComponent<platform::SpriteRenderer>();
    auto* source = gameObject().GetComponentInParent<GetStickerColor>();
    if (!sprite || !source) {
        platform::Log::Error("AssignStickerColor on " + gameObject().name() +
                             ": needs a sprite renderer and a GetStickerColor above it");
        return;
    }
    sprite->color = source->stickerColor;
}

}  // namespace brevlo
