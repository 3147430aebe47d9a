/*
 * Start reads the session colour once, so a later change does not reach this object. Without a
 * mesh renderer and material it logs and changes nothing.
 */
#include "garage/AssignCarColor.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "progress/Manager.h"

namespace brevlo {

void AssignCarColor::Start() {
    auto* renderer = gameObject().GetComponent<platform::MeshRenderer>();
    if (!renderer || !renderer->sharedMaterial()) {
        platform::Log::Error("AssignCarColor on " + gameObject().name() + ": no mesh renderer with a material");
        return;
    }
    renderer->material()->SetColor(Manager::Instance().bodyMainColor);
}

}  // namespace brevlo
