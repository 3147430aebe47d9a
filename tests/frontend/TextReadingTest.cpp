/*
 * Runs the typewriter component through whole scenes and checks what it writes into its label and
 * when its sound plays. Each test calls Build to store a level and assemble the objects, then
 * StartScene, then Frame or RunUntil to move the clock. Build has to come first because StartScene
 * is where the prepared level and label come into use. Results are read from the label's text, the
 * reader's `n` and the audio source, against a schedule that starts at 1 s and adds a character
 * every 0.07 s.
 */
#include "frontend/FrontendTestWorld.h"
#include "frontend/TextReading.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace brevlo;
using frontendtest::FrontendTest;

namespace {

// The fixture keeps plain pointers to components that Build adds to the world, so they are null
// until Build has run.
class TextReadingTest : public FrontendTest {
protected:
    // The story panel's label, the typewriter, and (unless left out) "TypingSound".
    void Build(int currentLevel, bool withSound = true) {
        // Level 0 leaves the key out of the store, which lets a test cover a level that was not
        // saved.
        if (currentLevel != 0) store.SetInt("CurrentLevel", currentLevel);
        platform::World::BuildScope scope(world);
        if (withSound) {
            auto& source = world.CreateObject("TypingSound").AddComponent<platform::AudioSource>();
            source.clip = std::make_shared<platform::AudioClip>("typing", 1, std::vector<float>(4410, 0.1f));
            // A looping source does not end by itself, so silence after the last character shows
            // that it was stopped.
            source.loop = true;
            // Without this the source could already sound during the first second, when the tests
            // expect silence.
            source.playOnAwake = false;
            sound = &source;
        }
        label = &world.CreateObject("thisText").AddComponent<platform::Text>();
        auto& typewriter = world.CreateObject("StoryPanel").AddComponent<TextReading>();
        typewriter.thisText = label;
        reader = &typewriter;
    }
    // With no sound object this is false, so a test without "TypingSound" can still ask.
    bool SoundPlaying() const { return sound && sound->isPlaying(); }

    platform::Text* label = nullptr;
    platform::AudioSource* sound = nullptr;
    TextReading* reader = nullptr;
};

// One stored level and the complete text expected for it.
struct LevelText {
    int level;
    const char* text;
};

class TextReadingLevels : public TextReadingTest, public ::testing::WithParamInterface<LevelText> {};

TEST_P(TextReadingLevels, TypesTheLevelsMissionText) {
    Build(GetParam().level);
    StartScene();
    // The longest text has 96 characters and ends at 1 + 96 * 0.07 = 7.72 s, so 12 s leaves room
    // for each case.
    RunUntil(12);
    // `n` counts from zero: level 3 gives 2. Levels 1 and 3 share a text, so only this line tells
    // them apart.
    EXPECT_EQ(reader->n, GetParam().level - 1);
    EXPECT_EQ(label->text, GetParam().text);
    EXPECT_FALSE(SoundPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    TextReading, TextReadingLevels,
    ::testing::Values(
        LevelText{1, "Drive and load car into the lifter.Drive In your Lane. Watch for traffic Cars don't drive harsh"},
        LevelText{3, "Drive and load car into the lifter.Drive In your Lane. Watch for traffic Cars don't drive harsh"},
        LevelText{2, "Move The Lifter by sliding green button up/down. Rotate lifter machine to move car to green box."},
        LevelText{4, "Move The Lifter by sliding green button up/down. Rotate lifter machine to move car to green box."},
        LevelText{5, "Take lifter truck to other destination."},
        LevelText{6, "Unload vehicle from lifter"},
        LevelText{7, "Unload vehicle from lifter"},
        LevelText{8, "Unload vehicle and load into the truck."},
        LevelText{9, "Drive truck to the destination."},
        LevelText{10, "Unload vehicle from the truck."}));

class TextReadingOutsideTheLevels : public TextReadingTest, public ::testing::WithParamInterface<int> {};

// The director stages level 1 for such a value, and the panel tells level 1's mission.
TEST_P(TextReadingOutsideTheLevels, TypesLevelOnesText) {
    Build(GetParam());
    StartScene();
    RunUntil(12);
    EXPECT_EQ(reader->n, 0);
    EXPECT_EQ(label->text, "Drive and load car into the lifter.Drive In your Lane. Watch for traffic Cars don't drive harsh");
    EXPECT_FALSE(SoundPlaying());
}

// 0 is a level never stored.
INSTANTIATE_TEST_SUITE_P(TextReading, TextReadingOutsideTheLevels, ::testing::Values(0, 11, -4, INT32_MIN));

// Characters of a text typed by `seconds` after the scene started: one every 0.07 s from 1 s.
size_t ExpectedTyped(double seconds, size_t length) {
    if (seconds < 1.0) return 0;
    // The small addend guards the floor against rounding: at 2.82 s the quotient may come out just
    // under 26 and would otherwise count as 25.
    const auto typed = static_cast<size_t>(std::floor((seconds - 1.0) / 0.07 + 1e-6));
    return std::min(typed, length);
}

TEST_F(TextReadingTest, TypesOneCharacterEvery70msAfterOneSecondWithTheSoundOn) {
    Build(6);
    const std::string full = "Unload vehicle from lifter";
    ASSERT_EQ(full.size(), 26u);
    StartScene();
    EXPECT_FALSE(SoundPlaying());
    // Typing ends at 2.82 s, so running to 3.5 s covers the silence before, the typing and the
    // silence after.
    while (Now() < 3.5) {
        Frame();
        const size_t typed = ExpectedTyped(Now(), full.size());
        ASSERT_EQ(label->text, full.substr(0, typed)) << "at " << Now() << " s";
        // The sound begins at 1.0 s, one interval before the first character at 1.07 s, and stops
        // in the frame that types the last one.
        const bool typing = Now() >= 1.0 && typed < full.size();
        ASSERT_EQ(SoundPlaying(), typing) << "at " << Now() << " s";
    }
}

TEST_F(TextReadingTest, TwentySixCharactersAreCompleteAt2Point82Seconds) {
    Build(7);
    StartScene();
    // At 2.80 s, 1.80 / 0.07 is 25.7, so 25 characters stand and the sound still runs.
    RunUntil(2.80);
    EXPECT_EQ(label->text.size(), 25u);
    EXPECT_TRUE(SoundPlaying());
    RunUntil(2.84);  // the first frame at or after 2.82 s
    EXPECT_EQ(label->text, "Unload vehicle from lifter");
    EXPECT_FALSE(SoundPlaying());
}

TEST_F(TextReadingTest, PauseFreezesTypingAndResumingContinuesWithTheNextCharacter) {
    Build(5);
    const std::string full = "Take lifter truck to other destination.";
    StartScene();
    RunUntil(1.5);
    const std::string atPause = label->text;
    // At 1.5 s, 0.5 / 0.07 is 7.1, hence seven characters: "Take li".
    ASSERT_EQ(atPause, full.substr(0, 7));

    platform::Time::SetTimeScale(0);
    // Now() keeps advancing at time scale 0; only game time stops.
    RunUntil(4.5);
    EXPECT_EQ(label->text, atPause);

    platform::Time::SetTimeScale(1);
    // Game time stood at 1.5 s during the pause, so the schedule moves on by 3 s.
    std::string previous = label->text;
    // The 39 characters end at 3 + 1 + 39 * 0.07 = 6.73 s. The 10 s limit ends the loop if typing
    // stalls.
    while (label->text.size() < full.size() && Now() < 10) {
        Frame();
        ASSERT_LE(label->text.size(), previous.size() + 1) << "no burst of characters after a pause";
        ASSERT_EQ(label->text, full.substr(0, label->text.size()));
        ASSERT_EQ(label->text.size(), ExpectedTyped(Now() - 3.0, full.size())) << "at " << Now() << " s";
        previous = label->text;
    }
    EXPECT_EQ(label->text, full);
}

TEST_F(TextReadingTest, WithoutTypingSoundTheTextIsTypedInSilence) {
    Build(9, /*withSound=*/false);
    StartScene();
    // The text has 31 characters; the extra 0.1 s allows for the frame that types the last one.
    RunUntil(1 + 0.07 * 31 + 0.1);
    EXPECT_EQ(label->text, "Drive truck to the destination.");
}

TEST_F(TextReadingTest, AppendsToWhatTheLabelAlreadyHolds) {
    Build(6);
    // Set before the scene starts, so the typewriter finds text in place and must add to it.
    label->text = "> ";
    StartScene();
    RunUntil(4);
    EXPECT_EQ(label->text, "> Unload vehicle from lifter");
}

}  // namespace
