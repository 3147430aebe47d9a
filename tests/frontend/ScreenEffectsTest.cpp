/*
 * Runs the small visual components on a simulated clock of 60 frames a second and compares what
 * they leave on their objects with the time passed. Most tests build an object, add the component,
 * call StartScene, then step with Frame or RunUntil and read back alpha, scale, rotation, texture
 * offset or visibility. Time only moves forward, so the checks within a test come in rising order.
 * The fade and pop-in effects have fixtures of their own, and the last tests cover the frame rate
 * readout and an object that outlives its scene.
 */
#include "frontend/BlinkEffect.h"
#include "frontend/DontDestroy.h"
#include "frontend/FadeInOut.h"
#include "frontend/FrontendTestWorld.h"
#include "frontend/ParticlesOnOff.h"
#include "frontend/Rotate.h"
#include "frontend/ScaleBtnEffect.h"
#include "frontend/ScaleIt.h"
#include "frontend/TexRepeat.h"
#include "frontend/fpsDisplay.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace brevlo;
using frontendtest::FrontendTest;
using platform::Vec3;

namespace {

// Compares axis by axis, and the label tells which check failed. A tolerance of 0 asks for exact
// equality, for values that are set rather than tweened.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// --- FadeInOut --------------------------------------------------------------------------

class FadeInOutTest : public FrontendTest {
protected:
    // The fader and the canvas group it drives share one object, and the scene is started here, so
    // each test begins with its own StartFading.
    void SetUp() override {
        FrontendTest::SetUp();
        platform::SceneObject& panel = world.CreateObject("parkingPanel");
        group = &panel.AddComponent<platform::CanvasGroup>();
        fader = &panel.AddComponent<FadeInOut>();
        StartScene();
    }
    platform::CanvasGroup* group = nullptr;
    FadeInOut* fader = nullptr;
};

TEST_F(FadeInOutTest, FadesInInASecondHoldsThenFadesOutToExactlyZero) {
    fader->StartFading();
    // Alpha drops to 0 within the call itself, before any frame has run.
    EXPECT_EQ(group->alpha, 0.0f);

    std::vector<float> alpha;  // after each frame
    // The cycle takes about 1 + 0.55 + 4 = 5.55 s, so eight seconds record all of it and some time
    // after.
    while (Now() < 8) {
        Frame();
        alpha.push_back(group->alpha);
    }
    // Sample 0 is taken after the first frame, so these times run one frame early. That cancels
    // out in differences and fits within the 0.05 s allowed for the fade in.
    auto at = [](size_t frame) { return frame / 60.0; };

    // Fade in: rising every frame until it is nearly 1.
    size_t i = 0;
    while (i + 1 < alpha.size() && alpha[i + 1] > alpha[i]) ++i;
    // The climb stops at the first sample that does not rise, so this is the last value of the
    // fade in and the first of the hold.
    const size_t fadeInEnd = i;
    EXPECT_GE(alpha[fadeInEnd], 0.98f);
    EXPECT_LE(alpha[fadeInEnd], 1.0f);
    EXPECT_NEAR(at(fadeInEnd), 1.0, 0.05);

    // Hold at that last value for 0.55 s, then exactly 1.
    while (i + 1 < alpha.size() && alpha[i + 1] == alpha[fadeInEnd]) ++i;
    // The loop stops on the last held sample, so the next one is the first that differs. It must
    // be exactly 1, while the held value may be slightly less.
    const size_t setToOne = i + 1;
    EXPECT_EQ(alpha[setToOne], 1.0f);
    EXPECT_NEAR(at(setToOne) - at(fadeInEnd), 0.55, 0.04);

    // Fade out: one frame's delta per 0.06 s step (four frames here), about four seconds.
    i = setToOne;
    while (i + 1 < alpha.size() && alpha[i + 1] > 0) {
        // Most frames repeat the value before, since 0.06 s is 3.6 frames and so each step waits
        // four. Sixty drops of 1/60 at four frames each make 240 frames, or 4 s.
        ASSERT_LE(alpha[i + 1], alpha[i]);
        ASSERT_NEAR(alpha[i] - alpha[i + 1], alpha[i] == alpha[i + 1] ? 0.0f : frontendtest::kFrame, 1e-4f);
        ++i;
    }
    // Stops the test if the samples ran out, because the next line would then read past the end of
    // the list.
    ASSERT_LT(i + 1, alpha.size()) << "never reached 0";
    EXPECT_EQ(alpha[i + 1], 0.0f);
    EXPECT_NEAR(at(i + 1) - at(setToOne), 4.0, 0.15);
    EXPECT_EQ(group->alpha, 0.0f);
    // No sequence of the fader may be left running, or the fade could begin again.
    EXPECT_EQ(world.sequences().CountFor(fader->Serial()), 0u) << "the cycle ends at 0";
}

TEST_F(FadeInOutTest, AZeroTimeScaleHoldsTheFade) {
    fader->StartFading();
    RunUntil(0.5);
    // Half a second into a fade of one second gives about 0.5. The tolerance is a little under two
    // frames' worth of change.
    const float halfway = group->alpha;
    EXPECT_NEAR(halfway, 0.5f, 0.03f);
    platform::Time::SetTimeScale(0);
    RunUntil(3);
    EXPECT_EQ(group->alpha, halfway);
    // The time scale is set through a static call and not kept by the fixture, so the test puts it
    // back rather than leave time stopped.
    platform::Time::SetTimeScale(1);
}

// --- ScaleIt ----------------------------------------------------------------------------

class ScaleItTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        panel = &world.CreateObject("popIn");
        // The flat scale is set before the component is added, since adding it already starts the
        // grow.
        panel->transform().SetLocalScale(ScaleIt::kFlatScale);
        panel->AddComponent<ScaleIt>();  // enabled at once: the grow starts at time 0
        StartScene();
    }
    Vec3 Scale() const { return panel->transform().localScale(); }
    platform::SceneObject* panel = nullptr;
};

TEST_F(ScaleItTest, GrowsWithAnOvershootThenHidesFourSecondsAfterEnabling) {
    // The scale settles at 0.8, so a peak above that can only come from the overshoot on the way.
    float widest = 0;
    while (Now() < 1.0) {
        Frame();
        widest = std::max(widest, Scale().x);
    }
    EXPECT_GT(widest, 0.8f) << "ease-out-back overshoots";
    ExpectNear(Scale(), {0.8f, 0.4f, 1.0f}, 1e-4f, "grown");

    // The two times close in on the 4 s mark from both sides, about three frames before it and one
    // after.
    RunUntil(3.95);
    EXPECT_TRUE(panel->activeSelf());
    RunUntil(4.02);
    EXPECT_FALSE(panel->activeSelf());
    ExpectNear(Scale(), ScaleIt::kFlatScale, 0, "flat line after hiding");
}

TEST_F(ScaleItTest, DisablingEarlyFlattensAtOnceAndTheNextEnableGetsFullFourSeconds) {
    // Hides the panel long before its 4 s are up, with the first timer still to run out.
    RunUntil(0.5);
    panel->SetActive(false);
    ExpectNear(Scale(), ScaleIt::kFlatScale, 0, "flat at once");
    RunUntil(2.0);
    ExpectNear(Scale(), ScaleIt::kFlatScale, 0, "the grow tween does not carry on while hidden");

    panel->SetActive(true);  // at 2 s
    // The first timer would have fired at 4 s, while the second showing lasts until 2 + 4 = 6 s.
    // At 4.5 s the panel is visible only if the first was dropped.
    RunUntil(4.5);  // past the first enable's 4 s
    EXPECT_TRUE(panel->activeSelf()) << "the first enable's timer must not hide the second showing";
    ExpectNear(Scale(), {0.8f, 0.4f, 1.0f}, 1e-4f, "grown again");
    RunUntil(5.95);
    EXPECT_TRUE(panel->activeSelf());
    RunUntil(6.05);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(FrontendTest, ScaleBtnEffectPulsesToTheTargetAndBackForEver) {
    platform::SceneObject& button = world.CreateObject("Play");
    button.AddComponent<ScaleBtnEffect>().targetScale = {1.2f, 1.2f, 1.0f};
    StartScene();
    // Each way takes half a second, so the button is at the target on half seconds and back at 1.0
    // on whole ones. Checking again at 11 and 11.5 s shows that the pulse repeats.
    RunUntil(0.5);
    EXPECT_NEAR(button.transform().localScale().x, 1.2f, 0.01f) << "there after 0.5 s";
    RunUntil(1.0);
    EXPECT_NEAR(button.transform().localScale().x, 1.0f, 0.01f) << "back after 1 s";
    RunUntil(11.0);
    EXPECT_NEAR(button.transform().localScale().x, 1.0f, 0.01f) << "still pulsing after 11 s";
    RunUntil(11.5);
    EXPECT_NEAR(button.transform().localScale().x, 1.2f, 0.01f);
}

// --- BlinkEffect ------------------------------------------------------------------------

TEST_F(FrontendTest, BlinkEffectHalfASecondOnHalfASecondOff) {
    platform::SceneObject& marker = world.CreateObject("marker");
    auto& renderer = marker.AddComponent<platform::MeshRenderer>();
    // Starts switched off, so the check after StartScene proves that the effect turned it on.
    renderer.SetEnabled(false);
    marker.AddComponent<BlinkEffect>();
    StartScene();
    EXPECT_TRUE(renderer.enabled()) << "on from the first frame";
    struct Case {
        double seconds;
        bool on;
    };
    // The fraction of the second decides: below one half is on, above is off. At 10.75 s it is
    // 0.75, so off, and at 60.1 s it is 0.1, so on. The late cases would reveal a drift that
    // builds up over many blinks.
    for (const Case c : {Case{0.25, true}, Case{0.49, true}, Case{0.52, false}, Case{0.98, false}, Case{1.02, true},
                         Case{1.75, false}, Case{10.25, true}, Case{10.75, false}, Case{59.9, false}, Case{60.1, true}}) {
        RunUntil(c.seconds);
        EXPECT_EQ(renderer.enabled(), c.on) << "at " << c.seconds << " s";
    }
}

// --- Rotate, TexRepeat, ParticlesOnOff ------------------------------------------------

TEST_F(FrontendTest, RotateSpinsAHundredDegreesASecondAboutTheVertical) {
    platform::SceneObject& sign = world.CreateObject("sign");
    // Starts with a tilt of 10 degrees about x, which must come through unchanged while only y
    // turns.
    sign.transform().SetEulerAngles({10, 30, 0});
    auto& rotate = sign.AddComponent<Rotate>();
    StartScene();
    RunUntil(1);
    ExpectNear(sign.transform().eulerAngles(), {10, 130, 0}, 0.05f, "after 1 s");
    // 30 + 10 * 100 = 1030 degrees, and taking off two full turns leaves 310.
    RunUntil(10);
    ExpectNear(sign.transform().eulerAngles(), {10, 310, 0}, 0.1f, "after 10 s, 1030 degrees turned");
    // The stored angle itself stays within 0 to 360, with 360 excluded, rather than growing for as
    // long as the object spins.
    EXPECT_GE(rotate.angle.y, 0.0f);
    EXPECT_LT(rotate.angle.y, 360.0f);
}

TEST_F(FrontendTest, TexRepeatScrollsOnlyItsOwnMaterialCopy) {
    auto shared = std::make_shared<platform::Material>();
    platform::SceneObject& road = world.CreateObject("road");
    auto& renderer = road.AddComponent<platform::MeshRenderer>(nullptr, shared);
    road.AddComponent<TexRepeat>().speed = 0.5f;
    StartScene();
    RunUntil(2);
    // Two seconds at 0.5 a second give an offset of 1.0, which is not wrapped back to 0.
    const platform::Vec2 offset = renderer.material()->GetTextureOffset("_MainTex");
    EXPECT_NEAR(offset.x, 1.0f, 1e-4f);
    EXPECT_EQ(offset.y, 0.0f);
    // Anything else drawn with the shared material would scroll along if this one moved.
    EXPECT_EQ(shared->GetTextureOffset("_MainTex").x, 0.0f) << "the shared material stays put";
}

// One speed and whether the particles should be visible at it.
struct SpeedCase {
    float speed;
    bool shown;
};

class ParticlesOnOffSpeeds : public FrontendTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ParticlesOnOffSpeeds, ShowsParticlesOnlyAboveHalfASpeedUnit) {
    platform::SceneObject& car = world.CreateObject("car");
    platform::SceneObject& particles = world.CreateObject("Particles", &car);
    // Starts in the opposite state to the expected one, so a component that did nothing would fail
    // every case.
    particles.SetActive(!GetParam().shown);
    float speed = GetParam().speed;
    // The speed is read through a reference to a local, which is fine because no frame runs after
    // the test returns.
    car.AddComponent<ParticlesOnOff>().currentSpeed = [&speed] { return speed; };
    StartScene();
    Frame();
    EXPECT_EQ(particles.activeSelf(), GetParam().shown) << "speed " << GetParam().speed;
}

// The limit itself stays hidden: 0.5 is off and 0.51 on. The sign counts too, so -20 is hidden
// although its size is well above the limit.
INSTANTIATE_TEST_SUITE_P(ParticlesOnOff, ParticlesOnOffSpeeds,
                         ::testing::Values(SpeedCase{0, false}, SpeedCase{0.5f, false}, SpeedCase{0.51f, true},
                                           SpeedCase{80, true}, SpeedCase{-20, false}));

TEST_F(FrontendTest, ParticlesOnOffWithoutASpeedSourceKeepsParticlesHidden) {
    platform::SceneObject& car = world.CreateObject("car");
    platform::SceneObject& particles = world.CreateObject("Particles", &car);
    // The speed function is left empty, and calling an empty one would throw. New objects are
    // visible, so the component has to hide the particles itself.
    car.AddComponent<ParticlesOnOff>();
    StartScene();
    Frame();
    EXPECT_FALSE(particles.activeSelf());
}

// --- fpsDisplay -------------------------------------------------------------------------

TEST(FpsDisplay, FormatsMillisecondsToOneDecimalAndWholeFramesPerSecond) {
    struct Case {
        float delta;
        const char* text;
    };
    // The rate is rounded, not cut off: 1 / 0.007 is 142.86 and reads 143.
    for (const Case c : {Case{1.0f / 60, "16.7 ms (60 fps)"}, Case{0.02f, "20.0 ms (50 fps)"},
                         Case{1.0f / 30, "33.3 ms (30 fps)"}, Case{0.1f, "100.0 ms (10 fps)"},
                         Case{0.007f, "7.0 ms (143 fps)"}})
        EXPECT_EQ(fpsDisplay::Format(c.delta), c.text) << c.delta;
    // A long pause smooths the frame time down to 0; the rate must not turn into garbage.
    EXPECT_EQ(fpsDisplay::Format(0.0f).rfind("0.0 ms (", 0), 0u);
}

TEST_F(FrontendTest, FpsDisplayDrawsASmoothedReadoutSizedByTheScreen) {
    // Fixes the screen size for the layout checks below. The rectangle spans the full width of
    // 1920, and the font size of 108 is a tenth of the height.
    platform::Screen::SetSize(1920, 1080);
    auto& fps = world.CreateObject("fps").AddComponent<fpsDisplay>();
    StartScene();
    Frame();
    // The smoothing starts from 0 and covers a tenth of the gap each frame, so the first one gives
    // about 1.67 ms.
    EXPECT_NEAR(fps.deltaTime, 0.1f * frontendtest::kFrame, 1e-6f) << "smoothed, not jumped";
    // After 180 frames what is left of the gap is 0.9 to the power of 180, far below the one
    // decimal shown, so the text reads as the true frame time.
    RunUntil(3);
    // Drops the labels collected so far, so that exactly one is left from the next frame.
    platform::GUI::Clear();
    Frame();
    const auto& labels = platform::GUI::FrameLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "16.7 ms (60 fps)");
    EXPECT_EQ(labels[0].screenRect, (platform::Rect{0, 0, 1920, 21}));
    EXPECT_EQ(labels[0].style.fontSize, 108);
    EXPECT_EQ(labels[0].style.alignment, platform::TextAnchor::UpperLeft);
    EXPECT_EQ(labels[0].style.textColor.r, 1.0f);
    EXPECT_EQ(labels[0].style.textColor.b, 1.0f);
}

// --- DontDestroy ------------------------------------------------------------------------

TEST_F(FrontendTest, DontDestroyKeepsItsObjectAcrossASceneLoad) {
    // Both objects belong to the first scene and differ only in the component, so its effect is
    // the one reason for keeper to survive.
    world.scenes().Register("First", [](platform::World& w) {
        w.CreateObject("keeper").AddComponent<DontDestroy>();
        w.CreateObject("scenery");
    });
    world.scenes().Register("Second", [](platform::World& w) { w.CreateObject("other"); });
    ASSERT_TRUE(world.scenes().LoadNow("First"));
    StartScene();
    // Unlike LoadNow above, this call waits, and the change is made by the Frame that follows.
    world.scenes().LoadScene("Second");
    Frame();
    EXPECT_EQ(world.scenes().activeName(), "Second");
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_EQ(world.Find("scenery"), nullptr);
    EXPECT_NE(world.Find("other"), nullptr);
}

}  // namespace
