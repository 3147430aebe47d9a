#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Key.h"

namespace platform {

// One line of a scenario: the command word, its arguments (quotes removed) and the
// numbers among them, read once at parse time into their real types and ranges so that
// running the script never parses again and cannot meet a number it cannot hold.
struct ScenarioCommand {
    int line = 0;
    std::string verb;                 // "wait", "click", "expect", ...
    std::vector<std::string> args;    // for expect, args[0] is the kind ("scene", "key", ...)
    std::string text;                 // the line as written, for messages

    // The finite reals of slide, drag, teleport, teleport-near and expect time-scale,
    // in the order they are written.
    std::vector<float> reals;
    // wait, frames: the frames to let pass; wait-until: the most frames it may take.
    int64_t frames = 0;
    // set-key and expect key: the stored whole number.
    int32_t whole = 0;
    // clock: the shift in ticks of 100 ns.
    int64_t ticks = 0;
};

struct ScenarioParse {
    std::vector<ScenarioCommand> commands;
    std::string error;  // "FILE:LINE: what is wrong", empty when the whole file parsed
};

// Longest stretch of play one line may ask for (a day of game time), so a frame count
// always fits and a typo like `wait 1e9` is caught rather than played for 31 years.
inline constexpr double kScenarioMaxWaitSeconds = 86400.0;

// Reads and checks a whole scenario before anything runs, so a typo on line 40 is
// reported before 30 seconds of play. A folder or an unreadable file is an error.
ScenarioParse ParseScenario(const std::filesystem::path& file);
ScenarioParse ParseScenarioText(const std::string& text, const std::string& fileName);

// A key by the name scenarios use: a letter, a digit, "Up", "Down", "Left", "Right",
// "Space", "Return", "Escape", "Tab", "Shift"; nothing for another name.
std::optional<Key> ScenarioKey(std::string_view name);

// Splits a line into words; "double quoted" words may hold spaces and \" escapes.
// `#` outside quotes starts a comment. Nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitScenarioWords(const std::string& line);

}  // namespace platform
