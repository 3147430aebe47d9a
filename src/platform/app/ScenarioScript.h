#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Key.h"

namespace platform {

// One line of a scenario: the command word and its arguments (quotes removed).
struct ScenarioCommand {
    int line = 0;
    std::string verb;                 // "wait", "click", "expect", ...
    std::vector<std::string> args;    // for expect, args[0] is the kind ("scene", "key", ...)
    std::string text;                 // the line as written, for messages
};

struct ScenarioParse {
    std::vector<ScenarioCommand> commands;
    std::string error;  // "FILE:LINE: what is wrong", empty when the whole file parsed
};

// Reads and checks a whole scenario before anything runs, so a typo on line 40 is
// reported before 30 seconds of play.
ScenarioParse ParseScenario(const std::filesystem::path& file);
ScenarioParse ParseScenarioText(const std::string& text, const std::string& fileName);

// A key by the name scenarios use: a letter, a digit, "Up", "Down", "Left", "Right",
// "Space", "Return", "Escape"; nothing for another name.
std::optional<Key> ScenarioKey(std::string_view name);

// Splits a line into words; "double quoted" words may hold spaces and \" escapes.
// `#` outside quotes starts a comment. Nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitScenarioWords(const std::string& line);

}  // namespace platform
