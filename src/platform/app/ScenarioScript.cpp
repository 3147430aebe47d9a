#include "platform/app/ScenarioScript.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace platform {
namespace {

bool IsNumber(const std::string& s) {
    double v;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v);
    return err == std::errc{} && end == s.data() + s.size();
}

bool IsInt(const std::string& s) {
    long long v;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v);
    return err == std::errc{} && end == s.data() + s.size();
}

bool IsClockShift(const std::string& s) {
    // +30h, -2h, +90m, +15s, +1d
    if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return false;
    const char unit = s.back();
    if (unit != 'h' && unit != 'm' && unit != 's' && unit != 'd') return false;
    return IsNumber(s.substr(1, s.size() - 2));
}

// Checks arity and argument forms; returns an empty string when fine.
std::string Check(const ScenarioCommand& c) {
    const auto& a = c.args;
    auto count = [&](size_t n) { return a.size() == n ? std::string{} : c.verb + " takes " + std::to_string(n) + " argument(s)"; };
    const std::string& v = c.verb;
    if (v == "wait") {
        if (a.size() != 1 || !IsNumber(a[0]) || std::stod(a[0]) < 0) return "wait takes seconds, e.g. wait 6.5";
    } else if (v == "wait-until") {
        if (a.size() != 4 || a[0] != "active" || (a[2] != "true" && a[2] != "false") || !IsNumber(a[3]))
            return "wait-until takes: active OBJECT true|false MAX-SECONDS";
    } else if (v == "frames") {
        if (a.size() != 1 || !IsInt(a[0]) || std::stoll(a[0]) < 0) return "frames takes a whole number";
    } else if (v == "click" || v == "press" || v == "release") {
        return count(1);
    } else if (v == "slide") {
        if (a.size() != 2 || !IsNumber(a[1])) return "slide takes an object and a value";
    } else if (v == "drag") {
        if (a.size() != 3 || !IsNumber(a[1]) || !IsNumber(a[2])) return "drag takes an object and dx dy in pixels";
    } else if (v == "set-key") {
        if (a.size() != 2 || !IsInt(a[1])) return "set-key takes a key and a whole number";
    } else if (v == "set-text-key") {
        return count(2);
    } else if (v == "clock") {
        if (a.size() != 1 || !IsClockShift(a[0])) return "clock takes a shift like +30h, -2h, +90m";
    } else if (v == "teleport") {
        if (a.size() != 5) return "teleport takes an object, x y z and a turn about y";
        for (size_t i = 1; i < 5; ++i)
            if (!IsNumber(a[i])) return "teleport wants numbers after the object";
    } else if (v == "teleport-near") {
        if (a.size() != 3 || !IsNumber(a[2])) return "teleport-near takes an object, a target object and metres ahead of it";
    } else if (v == "screenshot") {
        return count(1);
    } else if (v == "key" || v == "key-down" || v == "key-up") {
        if (a.size() != 1 || !ScenarioKey(a[0])) return v + " takes a key: a letter, a digit, Up, Down, Left, Right, Space, Return or Escape";
    } else if (v == "expect") {
        static const std::set<std::string> kinds = {"scene", "key", "text-key", "active", "text", "log", "event",
                                                    "no-event", "no-log", "time-scale", "vibrated", "playing",
                                                    "sound", "no-sound", "speed-below"};
        if (a.empty() || !kinds.count(a[0])) return "expect what? (scene, key, text-key, active, text, log, event, no-event, no-log, time-scale, vibrated, playing, sound, no-sound, speed-below)";
        const std::string& k = a[0];
        if (k == "scene" || k == "log" || k == "event" || k == "no-event" || k == "no-log" || k == "sound" ||
            k == "no-sound") {
            if (a.size() != 2) return "expect " + k + " takes one value";
        } else if (k == "key") {
            if (a.size() != 3 || !IsInt(a[2])) return "expect key takes a key and a whole number";
        } else if (k == "text-key" || k == "text") {
            if (a.size() != 3) return "expect " + k + " takes a name and a text";
        } else if (k == "active") {
            if (a.size() != 3 || (a[2] != "true" && a[2] != "false")) return "expect active takes an object and true or false";
        } else if (k == "playing") {
            if (a.size() != 3 || (a[2] != "true" && a[2] != "false")) return "expect playing takes an object and true or false";
        } else if (k == "vibrated") {
            if (a.size() != 2 || (a[1] != "true" && a[1] != "false")) return "expect vibrated takes true or false";
        } else if (k == "speed-below") {
            if (a.size() != 3 || !IsNumber(a[2])) return "expect speed-below takes a vehicle and km/h";
        } else if (k == "time-scale") {
            if (a.size() != 2 || !IsNumber(a[1])) return "expect time-scale takes a number";
        }
    } else {
        return "unknown command '" + v + "'";
    }
    return {};
}

}  // namespace

std::optional<Key> ScenarioKey(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
    static const std::pair<std::string_view, Key> kNamed[] = {
        {"Up", Key::UpArrow}, {"Down", Key::DownArrow}, {"Left", Key::LeftArrow}, {"Right", Key::RightArrow},
        {"Space", Key::Space}, {"Return", Key::Return}, {"Escape", Key::Escape},
    };
    for (const auto& [n, key] : kNamed)
        if (n == name) return key;
    return std::nullopt;
}

std::optional<std::vector<std::string>> SplitScenarioWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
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
        ++number;
        const auto words = SplitScenarioWords(line);
        if (!words) {
            result.error = fileName + ":" + std::to_string(number) + ": a quote is not closed";
            return result;
        }
        if (words->empty()) continue;
        ScenarioCommand c;
        c.line = number;
        c.verb = (*words)[0];
        c.args.assign(words->begin() + 1, words->end());
        c.text = line;
        if (const std::string problem = Check(c); !problem.empty()) {
            result.error = fileName + ":" + std::to_string(number) + ": " + problem;
            return result;
        }
        result.commands.push_back(std::move(c));
    }
    return result;
}

ScenarioParse ParseScenario(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {{}, file.string() + ": cannot read the scenario"};
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseScenarioText(buffer.str(), file.string());
}

}  // namespace platform
