#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The engine's diagnostic log: plain lines to stderr and, once a data dir is known,
// appended to brevlo.log there, which rotates to brevlo.log.1 at 1 MB. The error
// variant prefixes "error: " so a reader can grep for failures; there are no other levels.
//
// Every line is also kept in memory (bounded) so that scenarios can expect a line.
class Log {
public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);

    // Opens (appending) brevlo.log in dir. Lines written before this call are not copied.
    static void OpenFile(const std::filesystem::path& dir);
    static void CloseFile();

    // Silences stderr (the file and the memory copy still get every line).
    static void SetQuiet(bool quiet);

    // True when some kept line contains the text.
    static bool Contains(std::string_view text);
    static const std::vector<std::string>& Lines();
    static void ClearMemory();
};

}  // namespace platform
