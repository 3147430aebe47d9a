#pragma once

#include "platform/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Every sound the game plays, made in code at start-up: no sample files ship with the
// game. Each clip is deterministic (seeded noise) and mono unless it needs space
// (rain, thunder, chime, jingle, music are stereo).
//
// Loops (engine hums, lifter, alarm, rain, music) join end to start without a seam:
// their tones complete whole cycles over the loop, and their noise is filtered round
// the loop. The engine hums are built to be pitched by speed, from 0.6x to 2.2x: they
// hold only low harmonics and low-passed noise, so even at 2.2x nothing reaches
// the top octaves.
class SoundSynth {
public:
    static constexpr std::string_view kEngineHum = "EngineHum";
    static constexpr std::string_view kTruckEngine = "TruckEngine";
    // Variants "TypingClick0" .. "TypingClick3"; a typewriter picks one at random.
    static constexpr std::string_view kTypingClick = "TypingClick";
    static constexpr int kTypingClickVariants = 4;
    static constexpr std::string_view kLifterMotor = "LifterMotor";
    static constexpr std::string_view kAlarmBeep = "AlarmBeep";
    static constexpr std::string_view kUnlockChime = "UnlockChime";
    static constexpr std::string_view kRain = "Rain";
    static constexpr std::string_view kThunder = "Thunder";
    static constexpr std::string_view kUiClick = "UiClick";
    static constexpr std::string_view kCrashThud = "CrashThud";
    static constexpr std::string_view kSplash = "Splash";
    static constexpr std::string_view kSuccessJingle = "SuccessJingle";
    static constexpr std::string_view kFailureSting = "FailureSting";
    static constexpr std::string_view kMusic = "Music";

    // The clip of that name, synthesized on first request and kept for the rest of the
    // run; null (and logged) for a name nobody knows. Thread-safe.
    static ClipPtr Get(std::string_view name);
    static ClipPtr TypingClick(int variant);

    // Makes every clip now, so nothing is synthesized in the middle of play, but the
    // weather's (rain, thunder: megabytes that only a scene with weather plays, and asks
    // for as it is built). The music is the one slow clip (about as long as the rest
    // together) and is made on a second thread meanwhile; leave it out to have it made
    // on first use instead.
    static void Preload(bool includeMusic);
    // Makes what Preload makes, music first, on a thread of its own, so start-up does
    // not wait for any of it; a Get meanwhile waits only for the clip it asks for. Once
    // per run.
    static void PreloadInBackground();

    // Forgets every finished clip that nothing else holds (no source, no voice), so
    // its memory goes; Get makes it again when it is next wanted. Clips still being
    // made stay. For a phone running short of memory.
    struct Released {
        int clips = 0;
        size_t bytes = 0;
    };
    static Released ReleaseUnused();

    // Every name Get knows; the music last.
    static const std::vector<std::string>& Names();
    // Which of them are made to loop.
    static bool IsLoop(std::string_view name);

    // Without sound output (headless) nothing needs to be heard: Get then hands out
    // silent clips, each with its sound's name, channels and length and no samples,
    // and synthesizes nothing. Set before the first Get.
    static void SetSilent(bool silent);
    // The silent stand-in of a sound; null for an unknown name.
    static ClipPtr Silent(std::string_view name);

    // A fresh clip every call, bypassing the cache (tests compare two; benchmarks time
    // them). Null for an unknown name.
    static ClipPtr Synthesize(std::string_view name);
};

}  // namespace platform
