#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace platform {

// A text file that is only ever appended to and never outgrows its bound: once a line
// would take it past maxBytes, it becomes NAME.1 (replacing an older NAME.1) and a
// fresh NAME starts. At most about twice maxBytes stay on disk, however long the game
// is played. Every line is flushed, so a crash keeps what was written before it.
class RotatingFile {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;

    explicit RotatingFile(std::filesystem::path path, std::uintmax_t maxBytes = kDefaultMaxBytes);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Opens the file for appending (done by the first AppendLine otherwise); false when
    // it cannot be opened.
    bool Open();
    // Appends the line and a newline; false when the file cannot be written.
    bool AppendLine(std::string_view line);

    const std::filesystem::path& path() const { return path_; }
    // The older file a rotation keeps: NAME.1.
    std::filesystem::path previousPath() const;

private:
    void Rotate();

    std::filesystem::path path_;
    std::uintmax_t maxBytes_;
    std::FILE* file_ = nullptr;
    std::uintmax_t size_ = 0;
};

}  // namespace platform
