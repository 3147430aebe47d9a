// AudioSource on a scene object: plays, reports isPlaying, follows its fields, ends a
// one-shot by itself, stops when disabled or destroyed, both through a mixer and with
// none (headless, where it keeps time by the game clock).
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioChannels.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/Mixer.h"
#include "platform/scene/World.h"

#include "platform/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platform {
namespace {

using test::ConstantClip;
using test::Render;

// Drives AudioSource through world frames in two setups. With no current mixer the source times
// its clip by the game clock, so Tick is what brings it to its end. With a mixer it owns a voice
// that moves on only as the test renders, and Tick is there to run the update that hands changed
// fields to that voice. The current mixer and the listener's pause are global, so the fixture
// resets them around each test. Clips run at 44100 frames a second, so 22050 frames last half a
// second.
constexpr float kFrame = 1.0f / 60.0f;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        Mixer::SetCurrent(nullptr);
    }
    void TearDown() override {
        Mixer::SetCurrent(nullptr);
        AudioListener::SetPause(false);
    }

    // Builds an object with one source on it. The world owns both, so the returned reference is
    // good only until the object is destroyed.
    AudioSource& MakeSource(ClipPtr clip, bool playOnAwake, bool loop = false, float pitch = 1.0f,
                            const char* name = "TimeAlert") {
        SceneObject& o = world.CreateObject(name);
        AudioSource* source = nullptr;
        {
            // The fields are filled in while the scope is open, so a playOnAwake source starts
            // with its clip, loop and pitch in place. It is already playing when this function
            // returns, before any frame has run.
            World::BuildScope scope(world);
            source = &o.AddComponent<AudioSource>();
            source->clip = std::move(clip);
            source->playOnAwake = playOnAwake;
            source->loop = loop;
            source->pitch = pitch;
        }
        return *source;
    }

    void Tick(float seconds, float dt = kFrame) {
        // The small slack stops rounding in the summed time from adding a frame: 0.1 s at 1/60
        // runs six frames, not seven.
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.RunFrame(dt);
    }

    World world;
};

// --- headless: no mixer -------------------------------------------------------------

struct ClockCase {
    float pitch;
    bool loop;
    float endsAfter;  // seconds for a 0.5 s clip; negative: never
};

class HeadlessSource : public AudioSourceTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(HeadlessSource, TracksPlayingByClipLengthAndGameTime) {
    const ClockCase& c = GetParam();
    AudioSource& source = MakeSource(ConstantClip(0.3f, 22050), true, c.loop, c.pitch);
    EXPECT_TRUE(source.isPlaying());
    // A loop has no end to wait for, so three seconds, six times the clip's length, stand in for
    // never.
    if (c.endsAfter < 0) {
        Tick(3.0f);
        EXPECT_TRUE(source.isPlaying());
        return;
    }
    // Checks three frames before the expected end and two after it. At pitch 2 the clip lasts 15
    // frames, so it must be playing after 12 and finished after 17.
    Tick(c.endsAfter - 3 * kFrame);
    EXPECT_TRUE(source.isPlaying());
    Tick(5 * kFrame);
    EXPECT_FALSE(source.isPlaying());
}

// The expected end is the half second divided by the pitch, so pitch 0.5 gives one second.
INSTANTIATE_TEST_SUITE_P(Clips, HeadlessSource,
                         ::testing::Values(ClockCase{1.0f, false, 0.5f}, ClockCase{2.0f, false, 0.25f},
                                           ClockCase{0.5f, false, 1.0f}, ClockCase{1.0f, true, -1.0f}));

TEST_F(AudioSourceTest, HeadlessClockHoldsWhileTheListenerIsPausedOrTimeStands) {
    AudioSource& source = MakeSource(ConstantClip(0.3f, 22050), true);
    // Uses 0.3 of the 0.5 seconds. Each hold below lasts a full second, far more than the 0.2
    // left, so a clock that kept running would end the clip.
    Tick(0.3f);
    AudioListener::SetPause(true);
    Tick(1.0f);
    EXPECT_TRUE(source.isPlaying());  // held, still playing
    AudioListener::SetPause(false);
    Time::SetTimeScale(0.0f);
    Tick(1.0f);
    EXPECT_TRUE(source.isPlaying());
    Time::SetTimeScale(1.0f);
    // Played time is now 0.45 s, just short of the end; the next tick takes it to 0.55.
    Tick(0.15f);
    EXPECT_TRUE(source.isPlaying());
    Tick(0.1f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PauseReadsAsNotPlayingAndResumesWhereItWas) {
    AudioSource& source = MakeSource(ConstantClip(0.3f, 22050), true);
    Tick(0.3f);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    Tick(1.0f);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    // 0.3 s before the pause and 0.25 after it pass the half second, so the paused second was not
    // counted.
    Tick(0.25f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheObjectIsActivated) {
    AudioSource& source = MakeSource(ConstantClip(0.3f, 22050), true);
    // Long enough for the first play to run out, so the playing seen below must come from the
    // reactivation.
    Tick(1.0f);
    EXPECT_FALSE(source.isPlaying());
    source.gameObject().SetActive(false);
    source.gameObject().SetActive(true);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeItWaitsForPlay) {
    AudioSource& source = MakeSource(ConstantClip(0.3f, 22050), false);
    Tick(0.1f);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsIt) {
    // The clip loops, so only the disabling can have ended it.
    AudioSource& source = MakeSource(ConstantClip(0.3f, 22050), false, true);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.gameObject().SetActive(false);
    // Enabling the component while its object is inactive must not bring the sound back.
    source.SetEnabled(true);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothing) {
    AudioSource& source = MakeSource(nullptr, true);
    // Covers both ways to start: playOnAwake has already met the null clip, and this is the
    // explicit call.
    source.Play();
    EXPECT_FALSE(source.isPlaying());
}

// --- through a mixer ------------------------------------------------------------------

class MixedSource : public AudioSourceTest {
protected:
    void SetUp() override {
        // The base SetUp clears the current mixer, so it has to run before this one is set.
        AudioSourceTest::SetUp();
        Mixer::SetCurrent(&mixer);
    }
    // Destroyed before the base fixture's world, which is why the base TearDown first clears the
    // current mixer: sources that die with the world then do not find this one.
    Mixer mixer;
};

TEST_F(MixedSource, PlaysThroughTheMixerAndEndsWithItsVoice) {
    AudioSource& source = MakeSource(ConstantClip(0.3f, 4410), true);  // 0.1 s
    EXPECT_EQ(mixer.PlayingCount(), 1u);
    EXPECT_NEAR(Render(mixer, 1024)[500], 0.3f, 1e-6f);
    EXPECT_TRUE(source.isPlaying());
    // With the 1024 frames already rendered this passes the clip's 4410, and the source reads as
    // ended without a world frame.
    Render(mixer, 4410);
    EXPECT_FALSE(source.isPlaying());
    // A further update must not start the finished clip again.
    Tick(kFrame);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(MixedSource, FieldChangesReachTheVoiceInLateUpdate) {
    AudioSource& source = MakeSource(ConstantClip(0.4f, 1000), true, true);
    Render(mixer, 512);
    source.volume = 0.5f;
    source.pan = 1.0f;
    Tick(kFrame);
    // Level changes glide, so one block is rendered for the glide to finish before measuring.
    Render(mixer, 1024);
    std::vector<float> out = Render(mixer, 256);
    // Samples alternate left and right, so even indexes are left. Full right pan leaves nothing
    // there, and the right side gets 0.4 * 0.5 = 0.2.
    EXPECT_NEAR(out[100], 0.0f, 1e-6f);
    EXPECT_NEAR(out[101], 0.2f, 1e-6f);
    source.mute = true;
    Tick(kFrame);
    Render(mixer, 1024);
    out = Render(mixer, 256);
    EXPECT_EQ(out[101], 0.0f);
    EXPECT_TRUE(source.isPlaying());  // muted is still playing
}

TEST_F(MixedSource, PitchFollowsTheFieldSoAPitchedUpOneShotEndsSooner) {
    AudioSource& source = MakeSource(ConstantClip(0.3f, 8820), true);  // 0.2 s
    source.pitch = 2.0f;
    Tick(kFrame);
    // At double pitch 8820 frames take 4410 to play; the extra 64 leave room for the end to be
    // noticed.
    Render(mixer, 4410 + 64);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(MixedSource, DisablingOrDestroyingStopsTheVoice) {
    AudioSource& a = MakeSource(ConstantClip(0.3f, 1000), true, true);
    MakeSource(ConstantClip(0.3f, 1000), true, true, 1.0f, "LifterSound");
    Render(mixer, 64);
    EXPECT_EQ(mixer.ActiveVoices(), 2);
    a.SetEnabled(false);
    // A stopped voice fades out and stays counted as active until rendering has removed it.
    Render(mixer, 512);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    SceneObject* other = world.Find("LifterSound");
    ASSERT_NE(other, nullptr);
    world.DestroyImmediate(*other);
    Render(mixer, 512);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixedSource, PauseHoldsTheVoice) {
    AudioSource& source = MakeSource(ConstantClip(0.3f, 4410), true);
    Render(mixer, 1024);
    source.Pause();
    // Far more than the roughly 3400 frames left, so a voice that was not held would have ended
    // here.
    Render(mixer, 8192);
    EXPECT_EQ(Render(mixer, 64)[10], 0.0f);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    Render(mixer, 4410);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(MixedSource, ASourceForgetsAVoiceOfAMixerThatIsNoLongerCurrent) {
    AudioSource& source = MakeSource(ConstantClip(0.3f, 1000), true, true);
    Mixer other;
    Mixer::SetCurrent(&other);
    EXPECT_FALSE(source.isPlaying());
    // The source's voice belongs to the first mixer, so neither this nor the query above may touch
    // a voice of the new one. Play then starts afresh on the current mixer.
    source.Stop();
    EXPECT_EQ(other.PlayingCount(), 0u);
    source.Play();
    EXPECT_EQ(other.PlayingCount(), 1u);
}

TEST_F(MixedSource, OneShotsMixOverTheSourceUntracked) {
    AudioSource& source = MakeSource(ConstantClip(0.1f, 1000), false);
    source.PlayOneShot(ConstantClip(0.2f, 100), 0.5f);
    // The one-shot is heard in the mix, 0.2 * 0.5 = 0.1, but isPlaying speaks only for the
    // source's own clip, which was never started.
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(Render(mixer, 64)[10], 0.1f, 1e-6f);
}

TEST_F(MixedSource, ThePlayersChannelVolumeScalesOnlyItsOwnSourcesAtOnce) {
    AudioSource& music = MakeSource(ConstantClip(0.4f, 1000), true, true, 1.0f, "BgSound");
    music.channel = AudioChannel::Music;
    MakeSource(ConstantClip(0.2f, 1000), true, true, 1.0f, "TypingSound");
    Render(mixer, 512);
    AudioChannels::SetVolume(AudioChannel::Music, 0.25f);
    Tick(kFrame);
    Render(mixer, 1024);
    // Only the music is scaled: 0.4 * 0.25 + 0.2 = 0.3. Had the channel volume reached both
    // sources, the sum would be 0.15.
    EXPECT_NEAR(Render(mixer, 256)[100], 0.4f * 0.25f + 0.2f, 1e-6f);
    // Channel volumes are static, so the full level is put back for the tests that follow.
    AudioChannels::SetVolume(AudioChannel::Music, 1.0f);
}

}  // namespace
}  // namespace platform
