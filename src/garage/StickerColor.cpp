/*
 * Keeps a sprite's colour in step with a stored choice by polling the store. Start looks up the
 * three references and logs if one is missing; Update does nothing while any of them is null.
 */
#include "garage/StickerColor.h"

#include "garage/CarSpecs.h"
#include "garage/LookApplier.h"
#include "garage/TovoVehicleData.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

void StickerColor::Start() {
    render = gameObject().GetComponent<platform::SpriteRenderer>();
    vehicleData = TovoVehicleData::Find(world());
    carSpecs = gameObject().GetComponentInParent<CarSpecs>();
    if (!render || !vehicleData || !carSpecs)
        platform::Log::Error("StickerColor on " + gameObject().name() +
                             ": needs a sprite renderer, a TovoVehicleData and a CarSpecs above it");
}

void StickerColor::Update() {
    platform::SpriteRenderer* sprite = render.Get();
    TovoVehicleData* data = vehicleData.Get();
    CarSpecs* specs = carSpecs.Get();
    if (!sprite || !data || !specs) return;
    // The empty test covers the first frame, when an id of 0 would match keyId_'s starting value.
    // keyId_ keeps the raw id, not the corrected number, so a bad id does not rebuild the key
    // every frame.
    if (key_.empty() || keyId_ != specs->id) {
        keyId_ = specs->id;
        key_ = keys::PerCarKey(keys::StickerColor, LookApplier::CarNumber(specs->id, "StickerColor", data));
    }
    if (const auto* color = data->Choice(data->stickerColors, platform::Prefs::GetInt(key_), key_))
        sprite->color = *color;
}

}  // namespace brevlo
