/*
 * Turns the text of a scenario into a list of checked commands, or into a single error that starts
 * with the file name. ParseScenario loads the file and passes its text to ParseScenarioText, which
 * cuts each line into words with SplitScenarioWords and gives them to Check. Check tests the words
 * against the form of their verb and stores the numbers it reads in the same ScenarioCommand.
 * Number errors travel up through a `problem` string that is added to the usage text. The first
 * wrong line ends the parse and empties the command list, so a caller gets commands or an error,
 * not both.
 */
#include "platform/app/ScenarioScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/services/WallClock.h"

namespace platform {

namespace {

// Must agree with ScenarioRunner::kFrameTime (1/60 s): seconds become frame counts here, so a
// different rate would make every wait last longer or shorter than written.
constexpr double kFramesPerSecond = 60.0;
// Generous bounds that no real script comes near; beyond them a number is a typo, and
// physics, the slider or the clock would meet values they cannot work with.
constexpr double kMaxMetres = 100'000.0;
constexpr double kMaxDegrees = 100'000.0;
constexpr double kMaxPixels = 100'000.0;
constexpr double kMaxSlideValue = 1'000'000.0;
// Keeps finger numbers within the ten entries of ScenarioRunner::fingers_; the two have to change
// together.
constexpr int32_t kMaxFinger = 9;  // ten fingers: more than any phone reports
constexpr double kMaxTimeScale = 1000.0;
constexpr double kMaxSpeedKmh = 1000.0;
// In ticks of 100 ns this is about 3.2e16, well inside int64_t, so the product in ClockShift
// cannot overflow.
constexpr double kMaxClockShiftSeconds = 100.0 * 366 * 86400;  // a century

// Used for the range part of an error. The stream's default six digits apply to reals, so 100000
// prints in full but the slide bound prints as 1e+06.
template <typename Number>
std::string Range(Number lo, Number hi) {
    std::ostringstream text;
    text << lo << " to " << hi;
    return text.str();
}

// The whole word as a Number within [lo, hi] (a finite one, for reals); `problem` says
// why not.
template <typename Number>
std::optional<Number> Parse(const std::string& word, Number lo, Number hi, std::string& problem) {
    Number value = 0;
    // from_chars skips no spaces and takes no leading '+', so `+5` is refused as a number. On
    // overflow it leaves `value` at 0 and reports result_out_of_range.
    const auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), value);
    // A leftover tail means the word is not a number: for a whole number, `1.5` stops at the dot.
    // An empty word has no tail, so it is caught by the error code instead. Overflow is let
    // through here to get the range message below.
    if (end != word.data() + word.size() || (err != std::errc{} && err != std::errc::result_out_of_range)) {
        problem = "'" + word + (std::is_floating_point_v<Number> ? "' is not a number" : "' is not a whole number");
        return std::nullopt;
    }
    // The error code must be tested too: after an overflow `value` is still 0, which would pass
    // most of the ranges used here. A NaN fails both comparisons.
    bool held = err == std::errc{} && value >= lo && value <= hi;
    if constexpr (std::is_floating_point_v<Number>) {
        // Underflow too: 1e-310, or anything closer to zero than the smallest normal
        // float, cannot be held as written by the floats the game runs on.
        held = held && std::isfinite(value) && (value == 0 || std::abs(value) >= std::numeric_limits<float>::min());
    }
    if (!held) {
        problem = "'" + word + "' is out of range (" + Range(lo, hi) + ")";
        return std::nullopt;
    }
    return value;
}

std::optional<double> Real(const std::string& word, double lo, double hi, std::string& problem) {
    return Parse<double>(word, lo, hi, problem);
}

template <typename Int>
std::optional<Int> Whole(const std::string& word, Int lo, Int hi, std::string& problem) {
    return Parse<Int>(word, lo, hi, problem);
}

// Rounds to the nearest frame: 6.5 s gives 390, and 0.005 s (0.3 of a frame) gives 0. Callers that
// need at least one frame must raise the result themselves.
int64_t SecondsToFrames(double seconds) { return std::llround(seconds * kFramesPerSecond); }

// +30h, -2h, +90m, +15s, +1d into ticks; `problem` is set when the number is wrong.
std::optional<int64_t> ClockShift(const std::string& s, std::string& problem) {
    // The shortest valid shift is a sign, one digit and a unit. Leaving `problem` empty here makes
    // the caller show its usage text alone.
    if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return std::nullopt;
    double unit = 1;
    switch (s.back()) {
        case 'd': unit = 86400; break;
        case 'h': unit = 3600; break;
        case 'm': unit = 60; break;
        case 's': break;
        default: return std::nullopt;
    }
    // Parses what lies between the sign and the unit. The limit is divided by the unit, so a
    // century is the bound in each of them: 36600 for days, 878400 for hours. The lower bound of 0
    // refuses a second sign, as in `+-5h`.
    const auto amount = Real(s.substr(1, s.size() - 2), 0, kMaxClockShiftSeconds / unit, problem);
    if (!amount) return std::nullopt;
    // `-2h` gives 2 * 3600 * -1 = -7200 seconds, and `+1.5h` gives 5400; the scaling to ticks
    // comes after, so fractions of a second survive.
    const double seconds = *amount * unit * (s[0] == '-' ? -1 : 1);
    return std::llround(seconds * static_cast<double>(kTicksPerSecond));
}

// Checks arity and argument forms and reads the numbers into `c`; returns an empty
// string when fine.
std::string Check(ScenarioCommand& c) {
    const auto& a = c.args;
    auto count = [&](size_t n) { return a.size() == n ? std::string{} : c.verb + " takes " + std::to_string(n) + " argument(s)"; };
    // Reads a[i] as a real into c.reals; false (and `problem` set) when it is not one.
    std::string problem;
    // The bound applies on both sides of zero. It indexes `a` without a check, so each caller
    // tests the argument count first and relies on || stopping there. Values are appended, so the
    // order of calls decides the order in c.reals.
    auto real = [&](size_t i, double bound) {
        const auto value = Real(a[i], -bound, bound, problem);
        if (value) c.reals.push_back(static_cast<float>(*value));
        return value.has_value();
    };
    // Adds the detail only when a number was refused: `slide Knob abc` gives "slide takes an
    // object and a value: 'abc' is not a number", while a wrong argument count gives the usage
    // alone.
    auto because = [&](const std::string& usage) { return problem.empty() ? usage : usage + ": " + problem; };
    const std::string& v = c.verb;
    if (v == "wait") {
        const std::string usage = "wait takes seconds, e.g. wait 6.5";
        if (a.size() != 1) return usage;
        const auto seconds = Real(a[0], 0, kScenarioMaxWaitSeconds, problem);
        if (!seconds) return because(usage);
        // At least one frame passes, so even `wait 0` separates the commands before it from those
        // after it. `frames 0` and a wait-until limit of 0 do stay 0.
        c.frames = std::max<int64_t>(1, SecondsToFrames(*seconds));
    } else if (v == "wait-until") {
        const std::string usage = "wait-until takes: active OBJECT true|false MAX-SECONDS";
        if (a.size() != 4 || a[0] != "active" || (a[2] != "true" && a[2] != "false")) return usage;
        const auto seconds = Real(a[3], 0, kScenarioMaxWaitSeconds, problem);
        if (!seconds) return because(usage);
        c.frames = SecondsToFrames(*seconds);
    } else if (v == "frames") {
        const std::string usage = "frames takes a whole number";
        if (a.size() != 1) return usage;
        // The upper limit is the same day of play as for wait, 86400 * 60 = 5184000 frames.
        const auto frames = Whole<int64_t>(a[0], 0, SecondsToFrames(kScenarioMaxWaitSeconds), problem);
        if (!frames) return because(usage);
        c.frames = *frames;
    } else if (v == "click" || v == "press" || v == "release") {
        return count(1);
    } else if (v == "slide") {
        if (a.size() != 2 || !real(1, kMaxSlideValue)) return because("slide takes an object and a value");
    } else if (v == "drag") {
        if (a.size() != 3 || !real(1, kMaxPixels) || !real(2, kMaxPixels))
            return because("drag takes an object and dx dy in pixels");
    } else if (v == "touch-down" || v == "touch-move" || v == "touch-up") {
        // A finger by its number: down on an object, moved onto another, lifted where it is.
        const std::string usage = v + (v == "touch-up" ? " takes a finger 0 to 9" : " takes a finger 0 to 9 and an object");
        if (a.size() != (v == "touch-up" ? 1u : 2u)) return usage;
        const auto finger = Whole<int32_t>(a[0], 0, kMaxFinger, problem);
        if (!finger) return because(usage);
        // The finger number shares this field with the stored values of set-key and expect key;
        // the verb tells which one it is.
        c.whole = *finger;
    } else if (v == "set-key") {
        const std::string usage = "set-key takes a key and a 32-bit whole number";
        if (a.size() != 2) return usage;
        const auto value = Whole<int32_t>(a[1], INT32_MIN, INT32_MAX, problem);
        if (!value) return because(usage);
        c.whole = *value;
    } else if (v == "set-text-key") {
        return count(2);
    } else if (v == "clock") {
        const std::string usage = "clock takes a shift like +30h, -2h, +90m";
        if (a.size() != 1) return usage;
        const auto ticks = ClockShift(a[0], problem);
        if (!ticks) return because(usage);
        c.ticks = *ticks;
    } else if (v == "teleport") {
        // After this branch c.reals holds x, y, z and the turn, at indexes 0 to 3.
        if (a.size() != 5) return "teleport takes an object, x y z and a turn about y";
        for (size_t i = 1; i < 4; ++i)
            if (!real(i, kMaxMetres)) return because("teleport wants metres after the object");
        if (!real(4, kMaxDegrees)) return because("teleport wants a turn in degrees last");
    } else if (v == "teleport-near") {
        // args[1] is the second object's name, so only args[2] is read as a number and it lands in
        // c.reals[0]. It may be negative.
        if (a.size() != 3 || !real(2, kMaxMetres))
            return because("teleport-near takes an object, a target object and metres ahead of it");
    } else if (v == "screenshot") {
        return count(1);
    } else if (v == "set-controls") {
        if (a.size() != 1 || (a[0] != "wheel" && a[0] != "buttons")) return "set-controls takes wheel or buttons";
    } else if (v == "key" || v == "key-down" || v == "key-up") {
        // The key is only checked here; the command keeps its name in args[0], not the Key value.
        if (a.size() != 1 || !ScenarioKey(a[0]))
            return v + " takes a key: a letter, a digit, Up, Down, Left, Right, Space, Return, Escape, Tab or Shift";
    } else if (v == "expect") {
        // One list both checks a line and tells a wrong one what it could have said.
        static constexpr std::string_view kKinds[] = {
            "scene",       "key",    "text-key",   "active",   "text",      "log",        "event",
            "no-event",    "no-log", "time-scale", "vibrated", "playing",   "sound",      "no-sound",
            "speed-below", "quit",   "data-file",  "pressed",  "view-open", "fall-below", "in-view"};
        // A new kind needs both an entry in this list and a branch below. Without the entry the
        // branch is never reached; without the branch the line passes with its arguments
        // unchecked.
        if (a.empty() || std::find(std::begin(kKinds), std::end(kKinds), a[0]) == std::end(kKinds)) {
            std::string known;
            for (std::string_view kind : kKinds) known += (known.empty() ? "" : ", ") + std::string(kind);
            return "expect what? (" + known + ")";
        }
        const std::string& k = a[0];
        if (k == "scene" || k == "log" || k == "event" || k == "no-event" || k == "no-log" || k == "sound" ||
            k == "no-sound") {
            if (a.size() != 2) return "expect " + k + " takes one value";
        } else if (k == "key") {
            const std::string usage = "expect key takes a key and a 32-bit whole number";
            if (a.size() != 3) return usage;
            const auto value = Whole<int32_t>(a[2], INT32_MIN, INT32_MAX, problem);
            if (!value) return because(usage);
            c.whole = *value;
        } else if (k == "text-key" || k == "text") {
            if (a.size() != 3) return "expect " + k + " takes a name and a text";
        } else if (k == "active") {
            if (a.size() != 3 || (a[2] != "true" && a[2] != "false")) return "expect active takes an object and true or false";
        } else if (k == "playing") {
            if (a.size() != 3 || (a[2] != "true" && a[2] != "false")) return "expect playing takes an object and true or false";
        } else if (k == "pressed") {
            if (a.size() != 3 || (a[2] != "true" && a[2] != "false")) return "expect pressed takes a control and true or false";
        } else if (k == "data-file") {
            if (a.size() != 3) return "expect data-file takes a file of the data folder and a text it holds";
        } else if (k == "vibrated") {
            if (a.size() != 2 || (a[1] != "true" && a[1] != "false")) return "expect vibrated takes true or false";
        } else if (k == "speed-below") {
            if (a.size() != 3) return "expect speed-below takes a vehicle and km/h";
            const auto kmh = Real(a[2], 0, kMaxSpeedKmh, problem);
            if (!kmh) return because("expect speed-below takes a vehicle and km/h");
            c.reals.push_back(static_cast<float>(*kmh));
        } else if (k == "in-view") {
            if (a.size() != 3) return "expect in-view takes a drawn object and a camera";
        } else if (k == "fall-below") {
            if (a.size() != 3) return "expect fall-below takes an object with a rigid body and metres per second";
            const auto speed = Real(a[2], 0, 1000.0, problem);
            if (!speed) return because("expect fall-below takes an object with a rigid body and metres per second");
            c.reals.push_back(static_cast<float>(*speed));
        } else if (k == "view-open") {
            if (a.size() != 3) return "expect view-open takes a camera and metres";
            // The lower bound is 0.1 rather than 0, so a distance of zero is a parse error.
            const auto metres = Real(a[2], 0.1, 1000.0, problem);
            if (!metres) return because("expect view-open takes a camera and metres");
            c.reals.push_back(static_cast<float>(*metres));
        } else if (k == "time-scale") {
            if (a.size() != 2) return "expect time-scale takes a number";
            // Zero is accepted, so a script can expect time to stand still.
            const auto value = Real(a[1], 0, kMaxTimeScale, problem);
            if (!value) return because("expect time-scale takes a number");
            c.reals.push_back(static_cast<float>(*value));
        } else if (k == "quit") {
            // Only the arguments are checked here; that the line comes last is checked in
            // ParseScenarioText, once all commands are known.
            if (a.size() != 1) return "expect quit takes nothing";
        }
    } else {
        return "unknown command '" + v + "'";
    }
    return {};
}

}  // namespace

// Names are case-sensitive: `A` is a key and `a` is not. The offsets need Key to number A to Z and
// Alpha0 to Alpha9 without gaps, so `C` becomes Key::A + 2.
std::optional<Key> ScenarioKey(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
    static const std::pair<std::string_view, Key> kNamed[] = {
        {"Up", Key::UpArrow}, {"Down", Key::DownArrow}, {"Left", Key::LeftArrow}, {"Right", Key::RightArrow},
        {"Space", Key::Space}, {"Return", Key::Return}, {"Escape", Key::Escape}, {"Tab", Key::Tab},
        {"Shift", Key::LeftShift},
    };
    for (const auto& [n, key] : kNamed)
        if (n == name) return key;
    return std::nullopt;
}

std::optional<std::vector<std::string>> SplitScenarioWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from the text of the word so that `""` still counts as a word, an empty
    // one.
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[++i];
            } else if (c == '"') {
                // Closing the quote does not end the word, so `"a b"c` becomes the single word `a
                // bc`.
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        // This also applies in the middle of a word: `Door#1` yields `Door` and the rest of the
        // line is dropped.
        if (c == '#') break;
        if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is cleared before the next word
            // is collected.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(std::move(word));
    return words;
}

ScenarioParse ParseScenarioText(const std::string& text, const std::string& fileName) {
    ScenarioParse result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the one an editor
        // shows.
        ++number;
        const auto words = SplitScenarioWords(line);
        if (!words) {
            result.error = fileName + ":" + std::to_string(number) + ": a quote is not closed";
            result.commands.clear();
            return result;
        }
        if (words->empty()) continue;
        ScenarioCommand c;
        c.line = number;
        c.verb = (*words)[0];
        c.args.assign(words->begin() + 1, words->end());
        c.text = line;
        // Check also fills in the numbers of `c`, so it has to run before the command is moved
        // into the list.
        if (const std::string problem = Check(c); !problem.empty()) {
            result.error = fileName + ":" + std::to_string(number) + ": " + problem;
            result.commands.clear();  // a script that does not parse runs none of its lines
            return result;
        }
        result.commands.push_back(std::move(c));
    }
    // The game quitting ends the script, so nothing can be checked after it.
    for (size_t i = 0; i + 1 < result.commands.size(); ++i) {
        const ScenarioCommand& c = result.commands[i];
        if (c.verb == "expect" && c.args[0] == "quit") {
            result.error = fileName + ":" + std::to_string(c.line) + ": expect quit must be the last line";
            result.commands.clear();
            return result;
        }
    }
    return result;
}

ScenarioParse ParseScenario(const std::filesystem::path& file) {
    // A folder opens as an empty stream on Linux; it must not pass as an empty script.
    std::error_code ec;
    // With an error code the call does not throw; a path that cannot be examined counts as no
    // folder here and goes on to the open below.
    if (std::filesystem::is_directory(file, ec)) return {{}, file.string() + ": is a folder, not a scenario"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {{}, file.string() + ": cannot read the scenario"};
    std::stringstream buffer;
    // For an empty file this sets the fail bit of `buffer`, not of `in`; the text is then empty
    // and parses to no commands and no error.
    buffer << in.rdbuf();
    if (in.bad()) return {{}, file.string() + ": cannot read the scenario"};
    return ParseScenarioText(buffer.str(), file.string());
}

}  // namespace platform
