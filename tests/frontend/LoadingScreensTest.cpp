/*
 * Checks the loading screens' bars, percentages, dots and countdown, and a jump to the first
 * scene, against simulated time. The fixtures build their objects in SetUp; the tests then advance
 * frames of 1/60 s and compare what is shown at chosen moments. Samples are taken a little to
 * either side of an expected change, or midway between changes, so float rounding in the summed
 * frame times does not decide the result. Pausing, hiding and enabling again are covered too,
 * since each component treats them differently.
 */
#include "frontend/FrontendTestWorld.h"
#include "frontend/LoadingDots.h"
#include "frontend/MiniGameIndex.h"
#include "frontend/Tovosliderloading.h"
#include "frontend/loadingscreen1.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace brevlo;
using frontendtest::FrontendTest;

namespace {

// --- Tovosliderloading ------------------------------------------------------------------

TEST(SliderLoading, PercentRoundsToTheNearestWholeWithHalvesToEven) {
    struct Case {
        float value;
        const char* text;
    };
    // Eighths are exact in binary, so these are true ties: 12.5 goes down to 12 and 37.5 up to 38,
    // each to the even neighbour. The remaining cases are ordinary rounding, such as 99.6 to 100.
    for (const Case c : {Case{0.125f, "12%"}, Case{0.375f, "38%"}, Case{0.625f, "62%"}, Case{0.875f, "88%"},
                         Case{0.0f, "0%"}, Case{0.004f, "0%"}, Case{0.5f, "50%"}, Case{0.996f, "100%"},
                         Case{1.0f, "100%"}})
        EXPECT_EQ(Tovosliderloading::Percent(c.value), c.text) << c.value;
}

class SliderLoadingTest : public FrontendTest {
protected:
    // StartScene is left to the tests, so that one can give the slider a starting value before the
    // first frame.
    void SetUp() override {
        FrontendTest::SetUp();
        platform::World::BuildScope scope(world);
        slider = &world.CreateObject("loadingslider").AddComponent<platform::Slider>();
        text = &world.CreateObject("loadingtext").AddComponent<platform::Text>();
        panel = &world.CreateObject("LoadingPanel");
        loader = &panel->AddComponent<Tovosliderloading>();
        loader->loadingslider = slider;
        loader->loadingtext = text;
    }
    platform::Slider* slider = nullptr;
    platform::Text* text = nullptr;
    platform::SceneObject* panel = nullptr;
    Tovosliderloading* loader = nullptr;
};

TEST_F(SliderLoadingTest, FillsInTenSecondsAndStaysAtAHundredPercent) {
    StartScene();
    EXPECT_TRUE(loader->loadcheck);
    RunUntil(5);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    EXPECT_EQ(text->text, "50%");
    // Three frames beyond ten seconds, because 600 float additions need not reach exactly 1.
    RunUntil(10.05);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(text->text, "100%");
    EXPECT_FALSE(loader->loadcheck);

    // Full: a value pushed down from outside does not restart the fill or the text.
    slider->SetValue(0.3f);
    // With loadcheck false the loader leaves both widgets alone, so 0.3 and the old text must
    // survive two more seconds.
    RunUntil(12);
    EXPECT_EQ(slider->value(), 0.3f);
    EXPECT_EQ(text->text, "100%");
}

TEST_F(SliderLoadingTest, DisablingPausesAndEnablingResumesFromTheCurrentValue) {
    // The fill adds 0.1 a second: 0.2 becomes 0.4 by 2 s, holds while hidden until 5 s, and
    // reaches 0.5 at 6 s. A fill worked out from the total time would show 0.8 instead.
    slider->SetValue(0.2f);  // the value the scene gives it
    StartScene();
    RunUntil(2);
    EXPECT_EQ(text->text, "40%");
    panel->SetActive(false);
    RunUntil(5);
    EXPECT_NEAR(slider->value(), 0.4f, 1e-4f);
    panel->SetActive(true);
    RunUntil(6);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    EXPECT_EQ(text->text, "50%");
}

// --- LoadingDots ------------------------------------------------------------------------

class LoadingDotsTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        platform::World::BuildScope scope(world);
        platform::SceneObject& dots = world.CreateObject("dots");
        // The dots are created in order under the parent, before the component is added.
        // LoadingDots is handed no pointers to them, so their place in the hierarchy matters.
        for (int i = 0; i < 3; ++i) dot[i] = &world.CreateObject("dot" + std::to_string(i), &dots);
        dot[1]->SetActive(false);
        dot[2]->SetActive(false);
        dots.AddComponent<LoadingDots>();
    }
    // One digit per dot from dot 0, '1' when active; "110" means that dots 0 and 1 are shown.
    std::string Shown() const {
        std::string s;
        for (auto* d : dot) s += d->activeSelf() ? '1' : '0';
        return s;
    }
    platform::SceneObject* dot[3] = {};
};

TEST_F(LoadingDotsTest, AddsADotEvery300msAndClearsDotsOneAndTwoTogether) {
    StartScene();
    EXPECT_EQ(Shown(), "110") << "dot 1 at 0 s";
    struct Case {
        double seconds;
        const char* shown;
    };
    // The pattern repeats every 0.9 s, and each sample falls midway through a 0.3 s step. The
    // samples after 9 s catch slow drift: a single extra frame per step would add up to half a
    // second over the 30 steps before them.
    for (const Case c : {Case{0.15, "110"}, Case{0.45, "111"}, Case{0.75, "100"}, Case{1.05, "110"},
                         Case{1.35, "111"}, Case{1.65, "100"}, Case{9.15, "110"}, Case{9.45, "111"},
                         Case{9.75, "100"}}) {
        // Checking each frame on the way, not only at the sample times, catches a forbidden
        // pattern that shows for one frame.
        while (Now() < c.seconds) {
            Frame();
            ASSERT_EQ(Shown()[0], '1') << "dot 0 is never hidden, at " << Now() << " s";
            ASSERT_NE(Shown(), "101") << "dots 1 and 2 go together, at " << Now() << " s";
        }
        EXPECT_EQ(Shown(), c.shown) << "at " << c.seconds << " s";
    }
}

// --- loadingscreen1 ---------------------------------------------------------------------

struct OverlayCase {
    // Also the name given to the overlay object, and it decides the outcome: the countdown hides
    // "LoadingPanel" but leaves "MainLoading" shown.
    const char* name;
    float timeScale;
    bool staysShown;
    float fillAfter;  // the frozen bar, about 0.2 per second of game time for 4 s
};

class LoadingScreen1Overlay : public FrontendTest, public ::testing::WithParamInterface<OverlayCase> {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // Set before the overlay exists, so the whole countdown runs at the case's time scale.
        platform::Time::SetTimeScale(GetParam().timeScale);
        {
            // The scope closes before the check below, so the overlay has been enabled by then,
            // with loadingBar already assigned although that happens after AddComponent.
            platform::World::BuildScope scope(world);
            bar = &world.CreateObject("loadingBar").AddComponent<platform::Image>();  // full until enabled
            overlay = &world.CreateObject(GetParam().name);
            screen = &overlay->AddComponent<loadingscreen1>();
            screen->loadingBar = bar;
        }
        EXPECT_EQ(bar->fillAmount(), 0.0f) << "emptied when enabled";
        StartScene();
    }
    platform::Image* bar = nullptr;
    platform::SceneObject* overlay = nullptr;
    loadingscreen1* screen = nullptr;
};

// Real time here means the frames' unscaled length, not the wall clock. With the time scale at 0
// the countdown still ends at 4 s while the bar, which follows game time, stays at 0; at scale 1
// it gets to 4 x 0.2 = 0.8.
TEST_P(LoadingScreen1Overlay, CountsDownFourSecondsOfRealTime) {
    EXPECT_EQ(screen->waitTime, 10.0f);
    RunUntil(3.95);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(screen->coolingDown);
    EXPECT_GT(screen->currCountdownValue, 2.0f);
    RunUntil(4.05);
    EXPECT_EQ(overlay->activeSelf(), GetParam().staysShown);
    EXPECT_FALSE(screen->coolingDown);
    // The countdown ends at 2 rather than 0, which is why the check before the end expects a value
    // above 2.
    EXPECT_EQ(screen->currCountdownValue, 2.0f);
    EXPECT_NEAR(bar->fillAmount(), GetParam().fillAfter, 0.02f);
    const float frozen = bar->fillAmount();
    RunUntil(6);
    EXPECT_EQ(bar->fillAmount(), frozen) << "the bar stops with the countdown";
    EXPECT_EQ(overlay->activeSelf(), GetParam().staysShown);
    // The fixture's TearDown does not restore the time scale, so the test does it itself.
    platform::Time::SetTimeScale(1);
}

// Two names by two time scales: the name settles whether the overlay stays, the scale how far the
// bar fills.
INSTANTIATE_TEST_SUITE_P(loadingscreen1, LoadingScreen1Overlay,
                         ::testing::Values(OverlayCase{"LoadingPanel", 1, false, 0.8f},
                                           OverlayCase{"LoadingPanel", 0, false, 0.0f},
                                           OverlayCase{"MainLoading", 1, true, 0.8f},
                                           OverlayCase{"MainLoading", 0, true, 0.0f}));

TEST_F(FrontendTest, LoadingScreen1EnablingAgainRestartsFromAnEmptyBar) {
    auto& bar = world.CreateObject("loadingBar").AddComponent<platform::Image>();
    platform::SceneObject& overlay = world.CreateObject("LevelLoading");
    // Inactive while the component is added, so loadingBar is set before the screen is first
    // enabled.
    overlay.SetActive(false);
    auto& screen = overlay.AddComponent<loadingscreen1>();
    screen.loadingBar = &bar;
    StartScene();
    overlay.SetActive(true);
    RunUntil(4.05);
    ASSERT_FALSE(overlay.activeSelf());
    EXPECT_NEAR(bar.fillAmount(), 0.8f, 0.02f);

    overlay.SetActive(true);
    // No frame has run since the enable, so the bar must be emptied by the enabling itself and not
    // by a later update.
    EXPECT_EQ(bar.fillAmount(), 0.0f);
    EXPECT_TRUE(screen.coolingDown);
    // Two seconds after the second enable at 4.05 s, hence a fill of 2 x 0.2 = 0.4.
    RunUntil(6.05);
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_NEAR(bar.fillAmount(), 0.4f, 0.02f);
    RunUntil(8.1);
    EXPECT_FALSE(overlay.activeSelf()) << "four seconds after the second enable";
}

TEST_F(FrontendTest, LoadingScreen1HiddenMidCountdownStartsAFreshCountdownWhenShown) {
    // This object carries no Image and the screen's loadingBar is not assigned: the countdown has
    // to finish without a bar.
    world.CreateObject("loadingBar");
    platform::SceneObject& overlay = world.CreateObject("LevelLoading");
    auto& screen = overlay.AddComponent<loadingscreen1>();
    StartScene();
    RunUntil(3);
    overlay.SetActive(false);
    // Hidden and shown again with no frame between. The first countdown would have ended at 4 s;
    // the fresh one ends at 7 s, which the checks at 6.9 and 7.1 s bracket.
    overlay.SetActive(true);  // at 3 s
    RunUntil(6.9);
    EXPECT_TRUE(overlay.activeSelf()) << "the first countdown died with the hide";
    RunUntil(7.1);
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_FALSE(screen.coolingDown);
}

// --- MiniGameIndex ----------------------------------------------------------------------

TEST_F(FrontendTest, MiniGameIndexLoadsTheFirstSceneOfTheList) {
    // Registration order sets the positions, so Boot is position 0 and Menu, where the component
    // lives, is not.
    world.scenes().Register("Boot", [](platform::World& w) { w.CreateObject("splash"); });
    world.scenes().Register("Menu", [](platform::World& w) { w.CreateObject("Home").AddComponent<MiniGameIndex>(); });
    // Asserted rather than expected, because the lookup below is dereferenced and finds the
    // component only if Menu was built.
    ASSERT_TRUE(world.scenes().LoadNow("Menu"));
    StartScene();
    world.FindObjectOfType<MiniGameIndex>()->LoadScene();
    Frame();
    EXPECT_EQ(world.scenes().activePosition(), 0);
    EXPECT_EQ(world.scenes().activeName(), "Boot");
    // The splash object shows that Boot's builder really ran, not just that the active name
    // changed.
    EXPECT_NE(world.Find("splash"), nullptr);
}

}  // namespace
