// The synthesized sounds: every clip is real sound (audible, finite, within full
// scale, of the length the game expects), loops join without a seam, the engine hums
// stay band-limited enough to be pitched up, and the music sits at its level.
//
// BREVLO_AUDIO_WAV_DIR=/some/dir makes the Listen test write every clip there as a WAV
// (plus an engine sweep) and print each clip's statistics.
#include "platform/audio/SoundSynth.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/WavFile.h"
#include "platform/services/Log.h"

#include "platform/audio/SignalStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

using test::Channel;

struct ClipCase {
    const char* name;
    float minSeconds, maxSeconds;
    int channels;
    bool loop;
    bool steady;  // a loop with no onsets, so its level must match across the seam
};

const ClipCase kClips[] = {
    {"EngineHum", 1.5f, 4.0f, 1, true, true},
    {"TruckEngine", 1.5f, 4.0f, 1, true, true},
    {"TypingClick0", 0.02f, 0.15f, 1, false, false},
    {"TypingClick1", 0.02f, 0.15f, 1, false, false},
    {"TypingClick2", 0.02f, 0.15f, 1, false, false},
    {"TypingClick3", 0.02f, 0.15f, 1, false, false},
    {"LifterMotor", 1.0f, 4.0f, 1, true, true},
    {"AlarmBeep", 0.8f, 1.2f, 1, true, false},
    {"UnlockChime", 1.2f, 1.8f, 2, false, false},
    {"Rain", 3.0f, 10.0f, 2, true, true},
    {"Thunder", 4.0f, 6.0f, 2, false, false},
    {"UiClick", 0.01f, 0.1f, 1, false, false},
    {"CrashThud", 0.3f, 1.2f, 1, false, false},
    {"Splash", 0.6f, 2.0f, 1, false, false},
    {"SuccessJingle", 1.0f, 2.5f, 2, false, false},
    {"FailureSting", 1.0f, 2.5f, 1, false, false},
    {"Music", 60.0f, 90.0f, 2, true, false},
};

class SynthClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SynthClip, IsAudibleFiniteWithinFullScaleAndOfItsLength) {
    const ClipCase& c = GetParam();
    const ClipPtr clip = SoundSynth::Get(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_GE(clip->lengthSeconds(), c.minSeconds);
    EXPECT_LE(clip->lengthSeconds(), c.maxSeconds);
    EXPECT_EQ(SoundSynth::IsLoop(c.name), c.loop);
    size_t bad = 0;
    float peak = 0;
    for (float s : clip->AllSamples()) {
        if (!std::isfinite(s)) ++bad;
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_EQ(bad, 0u);
    // Headroom: nothing is made at full scale, so mixing never starts out clipped.
    EXPECT_LE(peak, 0.95f);
    for (int ch = 0; ch < c.channels; ++ch)
        EXPECT_GT(test::Db(test::Rms(Channel(*clip, ch))), -40.0f) << "channel " << ch;
}

class SynthLoop : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SynthLoop, JoinsEndToStartWithoutASeam) {
    const ClipCase& c = GetParam();
    const ClipPtr clip = SoundSynth::Get(c.name);
    ASSERT_NE(clip, nullptr);
    for (int ch = 0; ch < c.channels; ++ch) {
        const std::vector<float> x = Channel(*clip, ch);
        // Against the second either side of the join (all of a short loop).
        const std::vector<float> near = test::AroundSeam(x, AudioClip::kSampleRate);
        EXPECT_LE(test::SeamStep(x), test::NeighbourStep(near, 0.999f)) << "channel " << ch;
        // And no click: the join is no rougher than anywhere inside the loop.
        EXPECT_LE(test::ClickEnergy(x, 0, 64), test::LargestInnerClickEnergy(x, 64, 400)) << "channel " << ch;
        if (c.steady) {
            const size_t w = static_cast<size_t>(0.02f * AudioClip::kSampleRate);
            const float head = test::Rms(x, 0, w), tail = test::Rms(x, x.size() - w);
            EXPECT_NEAR(test::Db(head), test::Db(tail), 3.0f) << "channel " << ch;
        }
    }
}

TEST_P(SynthClip, IsTheSameEveryTimeItIsMade) {
    const ClipCase& c = GetParam();
    const ClipPtr cached = SoundSynth::Get(c.name);
    const ClipPtr fresh = SoundSynth::Synthesize(c.name);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh.get(), cached.get());
    EXPECT_EQ(fresh->AllSamples(), cached->AllSamples());
}

// Headless runs hand out these instead, so they must say what the real clip would.
TEST_P(SynthClip, HasASilentStandInOfItsShape) {
    const ClipCase& c = GetParam();
    const ClipPtr real = SoundSynth::Get(c.name), silent = SoundSynth::Silent(c.name);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->name(), real->name());
    EXPECT_EQ(silent->channels(), real->channels());
    EXPECT_EQ(silent->frames(), real->frames());
    EXPECT_FALSE(silent->inMemory());
    std::vector<float> block(64 * 2, 1.0f);
    silent->Read(0, 32, block.data());
    EXPECT_EQ(std::count(block.begin(), block.begin() + 32 * c.channels, 0.0f), 32 * c.channels);
}

std::string CaseName(const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; }

std::vector<ClipCase> Loops() {
    std::vector<ClipCase> loops;
    for (const ClipCase& c : kClips)
        if (c.loop) loops.push_back(c);
    return loops;
}

INSTANTIATE_TEST_SUITE_P(AllClips, SynthClip, ::testing::ValuesIn(kClips), CaseName);
INSTANTIATE_TEST_SUITE_P(Loops, SynthLoop, ::testing::ValuesIn(Loops()), CaseName);

TEST(SoundSynth, CatalogueMatchesTheClipsTested) {
    std::vector<std::string> tested;
    for (const ClipCase& c : kClips) tested.emplace_back(c.name);
    EXPECT_EQ(SoundSynth::Names(), tested);
}

TEST(SoundSynth, CachesByNameAndRefusesUnknownNames) {
    Log::SetQuiet(true);
    EXPECT_EQ(SoundSynth::Get("UiClick").get(), SoundSynth::Get("UiClick").get());
    EXPECT_EQ(SoundSynth::TypingClick(2).get(), SoundSynth::Get("TypingClick2").get());
    EXPECT_EQ(SoundSynth::TypingClick(99).get(), SoundSynth::Get("TypingClick3").get());
    EXPECT_EQ(SoundSynth::Get("NoSuchSound"), nullptr);
    EXPECT_TRUE(Log::Contains("audio: no sound named NoSuchSound"));
    Log::SetQuiet(false);
}

// The preload runs on its own thread while this one asks for clips: each caller gets
// the one cached clip, whoever made it.
TEST(SoundSynth, BackgroundPreloadSharesItsClipsWithTheGameThread) {
    SoundSynth::PreloadInBackground();
    const ClipPtr music = SoundSynth::Get(SoundSynth::kMusic);
    const ClipPtr thud = SoundSynth::Get(SoundSynth::kCrashThud);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(thud, nullptr);
    SoundSynth::PreloadInBackground();  // once per run: a second call changes nothing
    EXPECT_EQ(SoundSynth::Get(SoundSynth::kMusic).get(), music.get());
    EXPECT_EQ(SoundSynth::Get(SoundSynth::kCrashThud).get(), thud.get());
}

// Low memory: a clip someone holds (a source, a playing voice) stays; one nobody holds
// goes, and the next Get makes the same sound again.
TEST(SoundSynth, ReleasingUnusedClipsKeepsHeldOnesAndRemakesTheRest) {
    const ClipPtr held = SoundSynth::Get(SoundSynth::kAlarmBeep);
    const std::vector<float> chime = SoundSynth::Get(SoundSynth::kUnlockChime)->samples();
    const SoundSynth::Released released = SoundSynth::ReleaseUnused();
    EXPECT_GE(released.clips, 1);
    EXPECT_GE(released.bytes, chime.size() * sizeof(float));
    EXPECT_EQ(SoundSynth::Get(SoundSynth::kAlarmBeep).get(), held.get()) << "a held clip is not made twice";
    EXPECT_EQ(SoundSynth::Get(SoundSynth::kUnlockChime)->samples(), chime);
}

TEST(SoundSynth, TypingClickVariantsDiffer) {
    for (int a = 0; a < SoundSynth::kTypingClickVariants; ++a)
        for (int b = a + 1; b < SoundSynth::kTypingClickVariants; ++b)
            EXPECT_NE(SoundSynth::TypingClick(a)->samples(), SoundSynth::TypingClick(b)->samples()) << a << " " << b;
}

// Pitched up 2.2x a partial at f lands at 2.2 f; whatever lies above 3.6 kHz would end
// up in the harsh top octaves, so almost nothing may be there.
TEST(SoundSynth, EngineHumsStayLowEnoughToPitchUp) {
    for (const char* name : {"EngineHum", "TruckEngine"}) {
        const std::vector<float> x = Channel(*SoundSynth::Get(name), 0);
        const std::vector<double> shares = test::BandShares(x, {20.0f, 3600.0f});
        EXPECT_LT(shares[2], 0.005) << name;
        EXPECT_LT(shares[0], 0.05) << name << ": energy below hearing wastes headroom";
    }
}

TEST(MusicSynth, SitsAtItsLevelWithHeadroomAndBalance) {
    const ClipPtr music = SoundSynth::Get("Music");
    const std::vector<float> left = Channel(*music, 0), right = Channel(*music, 1);
    const float rms = std::sqrt(0.5f * (test::Rms(left) * test::Rms(left) + test::Rms(right) * test::Rms(right)));
    EXPECT_NEAR(test::Db(rms), -18.0f, 1.5f);
    EXPECT_LT(test::Db(std::max(test::Peak(left), test::Peak(right))), -3.0f);
    // A bass line, a body in the middle, and no fizz on top.
    const std::vector<double> shares = test::BandShares(left, {40.0f, 250.0f, 4000.0f, 9000.0f});
    EXPECT_GT(shares[1], 0.15);
    EXPECT_GT(shares[2], 0.2);
    EXPECT_LT(shares[4], 0.02);
    // Both sides carry music, and they are not the same (the mix has width).
    EXPECT_NEAR(test::Db(test::Rms(left)), test::Db(test::Rms(right)), 2.0f);
    EXPECT_NE(left, right);
}

// The stream's gain is written down; this is where it comes from.
TEST(MusicSynth, MasterGainIsWhatTheSongMeasures) {
    EXPECT_EQ(MusicSynth::MeasureMasterGain(), MusicSynth::kMasterGain)
        << "the arrangement changed: set kMasterGain to " << MusicSynth::MeasureMasterGain();
}

// The music is made a block at a time: any block, of any length, from anywhere, the
// seam included, is exactly those frames of the whole song.
TEST(MusicSynth, BlocksFromAnywhereAreTheWholeSongsFrames) {
    const ClipPtr music = SoundSynth::Get(SoundSynth::kMusic);
    ASSERT_FALSE(music->inMemory()) << "the song is streamed, not held";
    const std::vector<float> whole = music->AllSamples();
    const size_t n = music->frames();
    struct Block {
        size_t first, count;
    };
    for (const Block b : {Block{0, 1}, Block{12345, 777}, Block{n - 300, 1000}, Block{n - 1, 2}, Block{n / 2, 4096}}) {
        std::vector<float> got(b.count * 2);
        music->Read(b.first, b.count, got.data());
        size_t mismatches = 0;
        for (size_t i = 0; i < b.count * 2; ++i)
            if (got[i] != whole[((b.first + i / 2) % n) * 2 + i % 2]) ++mismatches;
        EXPECT_EQ(mismatches, 0u) << "block at " << b.first << " of " << b.count;
    }
}

// --- listening ----------------------------------------------------------------------------

// The engine as it will be heard: the hum through the mixer, its pitch swept from 0.6x
// to 2.2x and back, as a car speeds up and slows down.
ClipPtr EngineSweep(const char* name) {
    Mixer mixer;
    const VoiceId voice = mixer.Play(SoundSynth::Get(name), {0.8f, 0.6f, 0.0f, true});
    constexpr int kBlock = 441;  // 10 ms
    constexpr int kBlocks = 1000;
    std::vector<float> out(static_cast<size_t>(kBlock) * kBlocks * 2);
    for (int b = 0; b < kBlocks; ++b) {
        const float u = static_cast<float>(b) / kBlocks;
        const float pitch = 0.6f + 1.6f * (u < 0.5f ? u * 2 : 2 - u * 2);
        mixer.SetPitch(voice, pitch);
        mixer.Render(out.data() + static_cast<size_t>(b) * kBlock * 2, kBlock);
    }
    return std::make_shared<const AudioClip>(std::string(name) + "Sweep", 2, std::move(out));
}

void PrintStats(const AudioClip& clip) {
    const std::vector<float> x = Channel(clip, 0);
    const std::vector<double> b = test::BandShares(x, {60.0f, 250.0f, 1000.0f, 4000.0f, 10000.0f});
    char seam[64] = "one-shot";
    if (SoundSynth::IsLoop(clip.name()))
        std::snprintf(seam, sizeof seam, "seam step %.4f (p99.9 %.4f)", test::SeamStep(x),
                      test::NeighbourStep(test::AroundSeam(x, AudioClip::kSampleRate), 0.999f));
    std::printf("%-18s %6.2fs ch%d rms %6.1f dBFS peak %6.1f dBFS %-30s | bands %%: <60 %4.1f  -250 %4.1f  -1k %4.1f  "
                "-4k %4.1f  -10k %4.1f  >10k %4.1f\n",
                clip.name().c_str(), clip.lengthSeconds(), clip.channels(), test::Db(test::Rms(x)),
                test::Db(test::Peak(x)), seam, 100 * b[0], 100 * b[1], 100 * b[2], 100 * b[3], 100 * b[4], 100 * b[5]);
}

TEST(SoundSynthListen, WritesEveryClipAsWavWhenAsked) {
    const char* dir = std::getenv("BREVLO_AUDIO_WAV_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set BREVLO_AUDIO_WAV_DIR to write the clips";
    std::filesystem::create_directories(dir);
    std::vector<ClipPtr> clips;
    for (const std::string& name : SoundSynth::Names()) clips.push_back(SoundSynth::Get(name));
    clips.push_back(EngineSweep("EngineHum"));
    clips.push_back(EngineSweep("TruckEngine"));
    for (const ClipPtr& clip : clips) {
        EXPECT_TRUE(WriteWav(std::filesystem::path(dir) / (clip->name() + ".wav"), *clip));
        PrintStats(*clip);
    }
}

}  // namespace
}  // namespace platform
