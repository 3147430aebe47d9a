#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace brevlo {

// The one object the store-link buttons talk to: it takes an address from the store
// links and hands it to the system. The first one created in a scene registers; a later
// one destroys its own object. Once the registered one goes with its scene, the next one
// created or found takes over.
class TovoPlexoAds : public platform::Component {
public:
    void Awake() override;

    // The registered one, found in the loaded scenes when none is; with none anywhere, a
    // bare one on no object (logged), so a link still works. Borrowed for the call.
    static TovoPlexoAds& Instance();

    void RateUs();
    void MoreApps();

    // The fallback on no object: it lives for the whole run and has no handle.
    bool isBare() const { return bare_; }

private:
    bool bare_ = false;
    static platform::Ref<TovoPlexoAds> _instance;
};

}  // namespace brevlo
