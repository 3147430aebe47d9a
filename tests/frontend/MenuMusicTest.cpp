// The front end's music plays on from screen to screen and ends where a level begins.
#include "frontend/FrontendTestWorld.h"
#include "frontend/MenuMusic.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneManager.h"
#include "scenes/MenuKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace brevlo;
using frontendtest::FrontendTest;

namespace {

// Loads real menu scenes one after another and watches the BgSound objects. The menus build their
// music with MenuKit::Music, while the level makes a plain looping source, so the two kinds can be
// told apart by the MenuMusic component.
class MenuMusicTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // Both menus run the same music builder, so moving between them asks for the track again.
        // The count of one shows that no second copy stays.
        for (const char* scene : {"TovoMainMenu", "TovoLevelSelection"})
            world.scenes().Register(scene, [](platform::World& w) { MenuKit::Music(w); });
        // A level plays its own track under the same name.
        world.scenes().Register("TovoGamePlay", [](platform::World& w) {
            w.CreateObject("BgSound").AddComponent<platform::AudioSource>().loop = true;
        });
    }
    void Open(const char* scene) {
        world.scenes().LoadScene(scene);
        Frame();  // the change happens at the end of this frame
        // The second frame runs inside the new scene, after the change.
        Frame();
    }
    // Counts by object name, so the level's own track is included. Each comparison adds 0 or 1.
    int Tracks() const {
        int n = 0;
        for (platform::AudioSource* source : world.FindObjectsOfType<platform::AudioSource>())
            n += source->gameObject().name() == "BgSound";
        return n;
    }
};

TEST_F(MenuMusicTest, PlaysOnAcrossTheMenusAndEndsWhereALevelBegins) {
    Open("TovoMainMenu");
    MenuMusic* first = world.FindObjectOfType<MenuMusic>();
    ASSERT_NE(first, nullptr);
    // A Ref reads as null once its object is destroyed, which the check after the level load
    // relies on. A raw pointer would dangle there.
    const platform::Ref<platform::SceneObject> track = &first->gameObject();
    EXPECT_TRUE(first->gameObject().GetComponent<platform::AudioSource>()->isPlaying());

    for (const char* scene : {"TovoLevelSelection", "TovoMainMenu", "TovoLevelSelection"}) {
        Open(scene);
        ASSERT_NE(track.Get(), nullptr) << "the same track plays on in " << scene;
        EXPECT_TRUE(track.Get()->GetComponent<platform::AudioSource>()->isPlaying()) << scene;
        EXPECT_EQ(Tracks(), 1) << scene;
    }

    // One track is left here too, but it is the level's, since the menus' object is gone.
    Open("TovoGamePlay");
    EXPECT_EQ(track.Get(), nullptr) << "the menus' track ends where a level begins";
    EXPECT_EQ(Tracks(), 1) << "the level's own";

    Open("TovoMainMenu");
    EXPECT_NE(world.FindObjectOfType<MenuMusic>(), nullptr) << "back in the menu, the track starts again";
    EXPECT_EQ(Tracks(), 1);
}

}  // namespace
