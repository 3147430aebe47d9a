// The mixer: sums voices with volume and pan, resamples by pitch, loops, ends
// one-shots, pauses globally and per voice, stops without a click, limits softly, and
// takes commands from one thread while another renders.
#include "platform/audio/Mixer.h"
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace platform {
namespace {

using test::ConstantClip;
using test::RampClip;
using test::Render;

class MixerTest : public ::testing::Test {
protected:
    void TearDown() override {
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1.0f);
    }
    Mixer mixer;
};

struct SumCase {
    float volumeA, panA, volumeB, panB;
    float left, right;
};

class MixerSum : public MixerTest, public ::testing::WithParamInterface<SumCase> {};

// A is a constant 0.2, B a constant 0.1; all sums stay below the limiter's knee.
TEST_P(MixerSum, AddsVoicesWithTheirVolumeAndPan) {
    const SumCase& c = GetParam();
    mixer.Play(ConstantClip(0.2f, 4096), {c.volumeA, 1.0f, c.panA, false});
    mixer.Play(ConstantClip(0.1f, 4096), {c.volumeB, 1.0f, c.panB, false});
    const std::vector<float> out = Render(mixer, 1024);
    for (int frame : {0, 500, 1023}) {
        EXPECT_NEAR(out[frame * 2], c.left, 1e-6f) << "frame " << frame;
        EXPECT_NEAR(out[frame * 2 + 1], c.right, 1e-6f) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerSum,
                         ::testing::Values(SumCase{1, 0, 1, 0, 0.3f, 0.3f},      // both centred, unity
                                           SumCase{0.5f, 0, 1, 0, 0.2f, 0.2f},   // A at half volume
                                           SumCase{1, -1, 1, 1, 0.2f, 0.1f},     // hard left, hard right
                                           SumCase{1, 0.5f, 0, 0, 0.1f, 0.2f},   // half right; B silent
                                           SumCase{2, 0, 0, 0, 0.4f, 0.4f}));    // volume above one

// Serves a held clip's frames through the streaming path, continuing past the end from
// the start as a stream does.
class CopyStream final : public ClipStream {
public:
    explicit CopyStream(ClipPtr clip) : clip_(std::move(clip)) {}
    void Read(size_t first, size_t count, float* out) const override {
        const size_t ch = static_cast<size_t>(clip_->channels());
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < ch; ++c) out[i * ch + c] = clip_->samples()[((first + i) % clip_->frames()) * ch + c];
    }

private:
    ClipPtr clip_;
};

// A clip the mixer reads a block at a time sounds exactly like the same clip in
// memory: pitched, looped round its seam within a block, or ending as a one-shot.
TEST_F(MixerTest, StreamedClipMixesExactlyLikeTheSameClipInMemory) {
    std::vector<float> stereo(3000 * 2);
    for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = std::sin(0.01f * static_cast<float>(i)) * 0.5f;
    const ClipPtr held = std::make_shared<const AudioClip>("held", 2, std::move(stereo));
    const ClipPtr streamed = std::make_shared<const AudioClip>("streamed", 2, held->frames(), std::make_shared<CopyStream>(held));
    ASSERT_FALSE(streamed->inMemory());
    for (float pitch : {1.0f, 0.7f, 2.3f, 8.0f})
        for (bool loop : {true, false}) {
            Mixer a, b;
            a.Play(held, {0.8f, pitch, 0.3f, loop});
            b.Play(streamed, {0.8f, pitch, 0.3f, loop});
            for (int block = 0; block < 12; ++block)
                EXPECT_EQ(Render(a, 700), Render(b, 700)) << "pitch " << pitch << " loop " << loop << " block " << block;
        }
}

TEST_F(MixerTest, PitchResamplesWithLinearInterpolation) {
    for (float pitch : {0.5f, 1.0f, 1.5f, 2.2f}) {
        Mixer m;
        m.Play(RampClip(10000, 1e-4f), {1.0f, pitch, 0.0f, false});
        const std::vector<float> out = Render(m, 2000);
        for (int frame : {0, 1, 3, 777, 1999})
            EXPECT_NEAR(out[frame * 2], frame * pitch * 1e-4f, 2e-6f) << "pitch " << pitch << " frame " << frame;
    }
}

struct EndCase {
    float pitch;
    int expectedFrames;  // for a 4000-frame clip
};

class MixerEnd : public MixerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MixerEnd, OneShotEndsAfterItsLengthOverPitch) {
    const EndCase& c = GetParam();
    const VoiceId voice = mixer.Play(ConstantClip(0.25f, 4000), {1.0f, c.pitch, 0.0f, false});
    constexpr int kBlock = 64;
    int frames = 0;
    std::vector<float> last;
    while (mixer.IsPlaying(voice) && frames < 100000) {
        last = Render(mixer, kBlock);
        frames += kBlock;
    }
    // The end is reported with the block it falls in.
    EXPECT_GE(frames, c.expectedFrames);
    EXPECT_LT(frames, c.expectedFrames + kBlock);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    const std::vector<float> after = Render(mixer, kBlock);
    for (float s : after) EXPECT_EQ(s, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Pitches, MixerEnd,
                         ::testing::Values(EndCase{1.0f, 4000}, EndCase{2.0f, 2000}, EndCase{0.5f, 8000},
                                           EndCase{2.2f, 1819}));

TEST_F(MixerTest, LoopWrapsToItsStartAndNeverEnds) {
    const VoiceId voice = mixer.Play(RampClip(100, 0.005f), {1.0f, 1.0f, 0.0f, true});
    const std::vector<float> out = Render(mixer, 1000);
    for (int frame : {0, 99, 100, 101, 250, 999}) EXPECT_NEAR(out[frame * 2], (frame % 100) * 0.005f, 1e-6f) << frame;
    EXPECT_TRUE(mixer.IsPlaying(voice));
}

// The seam of a loop is read as its last sample leading into its first, so a pitched
// loop interpolates across it instead of dropping to zero.
TEST_F(MixerTest, PitchedLoopInterpolatesAcrossTheSeam) {
    mixer.Play(RampClip(100, 0.005f), {1.0f, 0.5f, 0.0f, true});
    const std::vector<float> out = Render(mixer, 202);
    EXPECT_NEAR(out[198 * 2], 0.495f, 1e-6f);                    // on the last sample
    EXPECT_NEAR(out[199 * 2], 0.5f * (0.495f + 0.0f), 1e-6f);    // half way to the first
    EXPECT_NEAR(out[200 * 2], 0.0f, 1e-6f);
}

TEST_F(MixerTest, ListenerPauseSilencesAndFreezesEveryVoice) {
    const VoiceId oneShot = mixer.Play(ConstantClip(0.25f, 3000), {});
    const VoiceId loop = mixer.Play(ConstantClip(0.25f, 500), {1.0f, 1.0f, 0.0f, true});
    Render(mixer, 1000);
    AudioListener::SetPause(true);
    Render(mixer, 512);  // fades out over this block (the voices move on with it)
    for (int i = 0; i < 20; ++i) {
        const std::vector<float> out = Render(mixer, 512);
        for (float s : out) ASSERT_EQ(s, 0.0f);
    }
    EXPECT_TRUE(mixer.IsPlaying(oneShot));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    AudioListener::SetPause(false);
    // 1000 + 512 frames were played before the freeze; the rest of the one-shot is 1488.
    const std::vector<float> resumed = Render(mixer, 1488 - 1);
    EXPECT_TRUE(mixer.IsPlaying(oneShot));
    EXPECT_NEAR(resumed.back(), 0.5f, 1e-6f);  // both voices, back at full level
    Render(mixer, 2);
    EXPECT_FALSE(mixer.IsPlaying(oneShot));
    EXPECT_TRUE(mixer.IsPlaying(loop));
}

TEST_F(MixerTest, AVoiceExemptFromTheListenerPauseSoundsOverAMutedGame) {
    VoiceParams exempt;
    exempt.ignoreListenerPause = true;
    mixer.Play(ConstantClip(0.25f, 20000), {});
    AudioListener::SetPause(true);
    Render(mixer, 1024);  // the game fades out
    const VoiceId sting = mixer.Play(ConstantClip(0.125f, 1000), exempt);
    const std::vector<float> out = Render(mixer, 512);
    EXPECT_NEAR(out[100 * 2], 0.125f, 1e-6f) << "only the exempt voice, at its full level";
    EXPECT_NEAR(out[100 * 2 + 1], 0.125f, 1e-6f);
    Render(mixer, 1000);
    EXPECT_FALSE(mixer.IsPlaying(sting)) << "it moves on and ends while the game stands still";
    AudioListener::SetPause(false);
    const std::vector<float> resumed = Render(mixer, 1024);
    EXPECT_NEAR(resumed.back(), 0.25f, 1e-6f) << "the game's voice comes back where it was";
    EXPECT_EQ(mixer.StartedCount("constant"), 2);
    EXPECT_EQ(mixer.StartedCount("ramp"), 0);
}

TEST_F(MixerTest, StopFadesTheVoiceOutAndRemovesIt) {
    const VoiceId voice = mixer.Play(ConstantClip(0.5f, 1000), {1.0f, 1.0f, 0.0f, true});
    Render(mixer, 256);
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    const std::vector<float> out = Render(mixer, 512);
    // No click: the first frame after the stop is still almost at full level, and it
    // falls away within the ramp.
    EXPECT_GT(out[0], 0.49f);
    for (int i = 1; i < Mixer::kRampFrames; ++i) EXPECT_LE(out[i * 2], out[(i - 1) * 2]);
    for (int i = Mixer::kRampFrames; i < 512; ++i) EXPECT_EQ(out[i * 2], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerTest, AVoiceStoppedDuringTheListenerPauseStaysSilentOnResume) {
    const VoiceId voice = mixer.Play(ConstantClip(0.5f, 1000), {1.0f, 1.0f, 0.0f, true});
    Render(mixer, 512);
    AudioListener::SetPause(true);
    Render(mixer, 1024);
    mixer.Stop(voice);
    Render(mixer, 512);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    AudioListener::SetPause(false);
    for (float s : Render(mixer, 512)) ASSERT_EQ(s, 0.0f);
}

TEST_F(MixerTest, StopAllEndsEveryVoice) {
    for (int i = 0; i < 5; ++i) mixer.Play(ConstantClip(0.1f, 1000), {1.0f, 1.0f, 0.0f, true});
    Render(mixer, 64);
    mixer.StopAll();
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    Render(mixer, 512);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerTest, VoicePauseHoldsItsPlaceUntilResumed) {
    const VoiceId voice = mixer.Play(ConstantClip(0.25f, 2000), {});
    Render(mixer, 1000);
    mixer.SetPaused(voice, true);
    Render(mixer, 512);
    for (int i = 0; i < 10; ++i) {
        const std::vector<float> out = Render(mixer, 512);
        for (float s : out) ASSERT_EQ(s, 0.0f);
    }
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.SetPaused(voice, false);
    Render(mixer, 2000);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, SoftLimiterKeepsALoudMixInsideFullScale) {
    std::vector<float> levels;
    for (int voices : {1, 2, 4, 8}) {
        Mixer m;
        for (int v = 0; v < voices; ++v) m.Play(ConstantClip(0.6f, 4096), {});
        const std::vector<float> out = Render(m, 1024);
        levels.push_back(out[1000]);
        for (float s : out) EXPECT_LE(std::fabs(s), 1.0f);
    }
    EXPECT_NEAR(levels[0], 0.6f, 1e-6f);  // below the knee: untouched
    for (size_t i = 1; i < levels.size(); ++i) EXPECT_GT(levels[i], levels[i - 1]);  // louder stays louder
    EXPECT_GT(levels.back(), 0.95f);
}

TEST_F(MixerTest, MasterAndListenerVolumeScaleTheOutput) {
    mixer.Play(ConstantClip(0.4f, 100000), {});
    mixer.SetMasterVolume(0.5f);
    Render(mixer, 1024);  // glides to the new level over the block
    EXPECT_NEAR(Render(mixer, 256)[100], 0.2f, 1e-6f);
    AudioListener::SetVolume(0.5f);
    Render(mixer, 1024);
    EXPECT_NEAR(Render(mixer, 256)[100], 0.1f, 1e-6f);
}

TEST_F(MixerTest, VolumeChangesGlideInsteadOfJumping) {
    const VoiceId voice = mixer.Play(ConstantClip(0.5f, 100000), {});
    Render(mixer, 64);
    mixer.SetVolume(voice, 0.0f);
    const std::vector<float> out = Render(mixer, 512);
    EXPECT_GT(out[0], 0.49f);
    EXPECT_NEAR(out[(Mixer::kRampFrames / 2) * 2], 0.25f, 0.01f);
    EXPECT_EQ(out[400 * 2], 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, AdvanceMovesVoicesOnWithoutSound) {
    const VoiceId shortOne = mixer.Play(ConstantClip(0.1f, 1000), {});
    const VoiceId longOne = mixer.Play(ConstantClip(0.1f, 5000), {});
    mixer.Advance(1001);
    EXPECT_FALSE(mixer.IsPlaying(shortOne));
    EXPECT_TRUE(mixer.IsPlaying(longOne));
    mixer.Advance(4000);
    EXPECT_FALSE(mixer.IsPlaying(longOne));
}

TEST_F(MixerTest, AFullVoiceTableEndsTheNewcomer) {
    std::vector<VoiceId> voices;
    for (int i = 0; i < Mixer::kMaxVoices; ++i) voices.push_back(mixer.Play(ConstantClip(0.001f, 100), {1, 1, 0, true}));
    const VoiceId extra = mixer.Play(ConstantClip(0.001f, 100), {1, 1, 0, true});
    Render(mixer, 64);
    EXPECT_FALSE(mixer.IsPlaying(extra));
    for (VoiceId v : voices) EXPECT_TRUE(mixer.IsPlaying(v));
}

TEST_F(MixerTest, EmptyClipsAndStaleIdsAreIgnored) {
    EXPECT_FALSE(static_cast<bool>(mixer.Play(nullptr)));
    EXPECT_FALSE(static_cast<bool>(mixer.Play(ConstantClip(0.5f, 0))));
    const VoiceId voice = mixer.Play(ConstantClip(0.5f, 10), {});
    Render(mixer, 64);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.Stop(voice);
    mixer.SetPitch(voice, 2.0f);
    mixer.Stop(VoiceId{});
    EXPECT_EQ(Render(mixer, 64)[0], 0.0f);
}

// The game thread starts, retunes and stops voices while the audio thread renders.
// Run under ThreadSanitizer this proves the two sides share nothing unguarded.
TEST_F(MixerTest, GameThreadCommandsWhileTheAudioThreadRenders) {
    const ClipPtr clip = ConstantClip(0.01f, 300);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> out(1024 * 2);
        while (!done.load()) mixer.Render(out.data(), 1024);
    });
    std::vector<VoiceId> voices;
    for (int i = 0; i < 3000; ++i) {
        voices.push_back(mixer.Play(clip, {0.5f, 1.0f, 0.0f, i % 3 == 0}));
        mixer.SetPitch(voices.back(), 1.5f);
        if (i % 2 == 0) mixer.Stop(voices[static_cast<size_t>(i) / 2]);
        mixer.IsPlaying(voices[static_cast<size_t>(i) / 3]);
    }
    mixer.StopAll();
    done.store(true);
    audio.join();
    Render(mixer, 1024);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

}  // namespace
}  // namespace platform
