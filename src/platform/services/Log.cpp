/*
 * Sends each line to stderr, an optional file and an in-memory history, all held in one state
 * object. Info and Error both end in Write, so the copies receive lines in the same order.
 * OpenFile replaces the file in use, and CloseFile stops file output while the other two go on.
 */
#include "platform/services/Log.h"

#include <cstdio>
#include <memory>

#include "platform/services/RotatingFile.h"

namespace platform {
namespace {

// Enough history for a long scenario; older lines drop off the front.
constexpr std::size_t kKeptLines = 20000;

struct LogState {
    std::unique_ptr<RotatingFile> file;
    bool quiet = false;
    std::vector<std::string> lines;
};

LogState& State() {
    // Built on first use, so a static initialiser in another file can already log.
    static LogState state;
    return state;
}

void Write(std::string_view line) {
    LogState& s = State();
    if (!s.quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) s.file->AppendLine(line);
    // Dropping a quarter at once keeps the costly front erase rare: at 20000 lines the oldest 5000
    // go, and the next trim comes 5000 lines later.
    if (s.lines.size() >= kKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kKeptLines / 4);
    s.lines.emplace_back(line);
}

}  // namespace

void Log::Info(std::string_view line) { Write(line); }

void Log::Error(std::string_view line) {
    std::string text = "error: ";
    text.append(line);
    Write(text);
}

void Log::OpenFile(const std::filesystem::path& dir) {
    CloseFile();
    const std::filesystem::path path = dir / "brevlo.log";
    auto file = std::make_unique<RotatingFile>(path);
    // Opened at once, so a folder that cannot take the log says so in the first lines.
    if (!file->Open()) {
        // No file is installed at this point, so the message goes to the history and, unless
        // quiet, to stderr.
        Error("cannot open log file " + path.string());
        return;
    }
    State().file = std::move(file);
}

void Log::CloseFile() {
    State().file.reset();
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

bool Log::Contains(std::string_view text) {
    for (const std::string& line : State().lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

const std::vector<std::string>& Log::Lines() { return State().lines; }

void Log::ClearMemory() { State().lines.clear(); }

}  // namespace platform
