/*
 * Checks the level countdown: how seconds become text, when the clock runs, the warning near the
 * end and the loss at zero. The format test calls Timer::Format directly. The others start a
 * level, often set the remaining time by hand to get close to a threshold, and step frames to see
 * the text, colour, sound and outcome flags follow.
 */
#include <string>

#include <gtest/gtest.h>

#include "LevelTestWorld.h"

namespace leveltest {
namespace {

TEST(LevelTimerFormat, MinutesAndRoundedSecondsWithoutLeadingZeros) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // Seconds are rounded to a whole number before they are split into minutes and seconds. 59.7
    // becomes 60 and so 1:0, and 119.6 becomes 120 and so 2:0; rounding after the split would give
    // 0:60.
    for (const Case c : {Case{360, "6:0"}, Case{200, "3:20"}, Case{65.4f, "1:5"}, Case{59.7f, "1:0"},
                         Case{119.6f, "2:0"}, Case{9.2f, "0:9"}, Case{0.3f, "0:0"}, Case{540, "9:0"},
                         Case{59.4f, "0:59"}, Case{60.2f, "1:0"}}) {
        EXPECT_EQ(brevlo::Timer::Format(c.seconds), c.shown) << c.seconds;
    }
    // The two parts can also be fetched separately; the calls above leave these pointers out.
    std::string minutes, seconds;
    brevlo::Timer::Format(119.6f, &minutes, &seconds);
    EXPECT_EQ(minutes, "2");
    EXPECT_EQ(seconds, "0");
}

class LevelTimer : public LevelTest {
protected:
    std::string Shown() { return timer().timerText->text; }
    platform::Color Colour() { return timer().timerText->color; }
};

TEST_F(LevelTimer, ShowsTheTimeFromBeforeEachFramesDecrement) {
    Play(5);
    Frame();
    EXPECT_EQ(Shown(), "9:0");
    // Level 5 starts at 540 s. The first frame shows 9:0 and has taken one frame off by the time
    // it ends.
    EXPECT_NEAR(timer().time, 540 - kFrame, 1e-4f);
    timer().time = 59.7f;
    Frame();
    EXPECT_EQ(Shown(), "1:0") << "never 0:60";
}

TEST_F(LevelTimer, StandsStillUntilStartedWhilePausedAndAfterAnOutcome) {
    auto& gp = Build(1);
    StartScene();
    Run(1.0);
    EXPECT_EQ(timer().timerText->text, "") << "idle before the start button";
    gp.StartLevel();
    timer().time = 5;
    gp.Pause();
    Run(1.0);
    // Compared exactly, since a paused timer must not lose even one frame.
    EXPECT_EQ(timer().time, 5);
    gp.Resume();
    Run(1.0);
    EXPECT_NEAR(timer().time, 4, 1e-3f);
    // The flag alone stops the clock; the level is not played to its end.
    flags().levelComplete = true;
    Run(1.0);
    EXPECT_NEAR(timer().time, 4, 1e-3f);
}

TEST_F(LevelTimer, WarnsOnceInTheLastTenSecondsWithABlinkAndTheAlert) {
    auto& gp = Play(1);
    // With frames of a sixtieth of a second, two of them leave about 10.017 s and two more about
    // 9.983 s, so the threshold is crossed between the two checks.
    timer().time = 10.05f;
    Frames(2);
    EXPECT_FALSE(timer().once);
    Frames(2);
    ASSERT_TRUE(timer().once);
    EXPECT_TRUE(Sound("TimeAlert").isPlaying());
    EXPECT_EQ(Colour(), platform::Color::Red());
    // The checks at 0.25, 0.75 and 1.25 s fall in the middle of half-second spells of red, white
    // and red.
    Run(0.25);
    EXPECT_EQ(Colour(), platform::Color::Red());
    Run(0.5);
    EXPECT_EQ(Colour(), platform::Color::White());
    Run(0.5);
    EXPECT_EQ(Colour(), platform::Color::Red());

    // Silenced by hand, so that a second start of the alert would show in the last check.
    Sound("TimeAlert").Stop();
    gp.Pause();
    Run(1.0);
    EXPECT_EQ(Colour(), platform::Color::Red()) << "the blink holds under a zero time scale";
    gp.Resume();
    Run(1.0);
    EXPECT_FALSE(Sound("TimeAlert").isPlaying()) << "the alert starts once per level";
}

TEST_F(LevelTimer, ReachingZeroEndsTheLevelInTimeOverOnThatFrame) {
    Play(3);
    // Half a frame is left after the first step and the second passes zero, which keeps float
    // rounding from deciding the frame.
    timer().time = 1.5f * kFrame;
    Frame();
    EXPECT_FALSE(flags().gameOver);
    Frame();
    EXPECT_TRUE(flags().gameOver);
    EXPECT_TRUE(Active("timeOverPanel"));
    EXPECT_EQ(Count("GP_TimesUP_3"), 1);
    EXPECT_EQ(Shown(), "0:0") << "never a negative value";
    // More frames at zero must not report the event again.
    Run(1.0);
    EXPECT_EQ(Count("GP_TimesUP_3"), 1);
}

TEST_F(LevelTimer, TheBlinkEndsAndTheAlertStopsOnceTheLevelIsLost) {
    auto& gp = Play(1);
    timer().time = 9;
    Frame();
    ASSERT_TRUE(Sound("TimeAlert").isPlaying());
    flags().gameOver = true;
    gp.GameOver();
    Run(0.6);
    EXPECT_FALSE(Sound("TimeAlert").isPlaying());
    // Which colour the text rests on is left open; it only has to stay the same.
    const platform::Color last = Colour();
    Run(2.0);
    EXPECT_EQ(Colour(), last);
}

}  // namespace
}  // namespace leveltest
