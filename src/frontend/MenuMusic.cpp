/*
 * Carries the music object over scene loads: a claim must refresh the stored scene handle before
 * the next Update, which destroys the object on a mismatch.
 */
#include "frontend/MenuMusic.h"

#include "platform/scene/World.h"

namespace brevlo {

MenuMusic* MenuMusic::ClaimSurviving(platform::World& world) {
    MenuMusic* music = world.FindObjectOfType<MenuMusic>();
    if (music) music->scene_ = world.activeScene();
    return music;
}

void MenuMusic::Awake() {
    scene_ = world().activeScene();
    world().DontDestroyOnLoad(gameObject());
}

void MenuMusic::Update() {
    if (world().activeScene() != scene_) world().Destroy(gameObject());
}

}  // namespace brevlo
