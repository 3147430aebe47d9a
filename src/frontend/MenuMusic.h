#pragma once

#include "platform/scene/Component.h"

namespace platform {
class World;
}

namespace brevlo {

// The front end's music plays on from screen to screen -- main menu, level selection,
// garage -- instead of starting over at every scene change. Its object ("BgSound")
// survives scene loads; each front-end scene claims it while the scene is built, and
// the first frame of a scene that did not claim it (a level, which plays its own music)
// ends it.
class MenuMusic : public platform::Component {
public:
    // The music kept from an earlier front-end scene, claimed for the scene being built
    // now; null when there is none (the caller then makes it).
    static MenuMusic* ClaimSurviving(platform::World& world);

    void Awake() override;
    void Update() override;

private:
    int scene_ = 0;  // the scene handle that claimed the music last
};

}  // namespace brevlo
