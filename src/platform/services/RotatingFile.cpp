#include "platform/services/RotatingFile.h"

#include <system_error>

namespace platform {

RotatingFile::RotatingFile(std::filesystem::path path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {}

RotatingFile::~RotatingFile() {
    if (file_) std::fclose(file_);
}

std::filesystem::path RotatingFile::previousPath() const {
    std::filesystem::path previous = path_;
    previous += ".1";
    return previous;
}

bool RotatingFile::Open() {
    if (file_) return true;
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : size;
    return true;
}

void RotatingFile::Rotate() {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::rename(path_, previousPath(), ec);
    // Should the rename fail, the file is cut instead: unbounded growth is the worse loss.
    file_ = std::fopen(path_.c_str(), ec ? "w" : "a");
    size_ = 0;
}

bool RotatingFile::AppendLine(std::string_view line) {
    if (!Open()) return false;
    // A file already at its bound (a first line longer than the bound still goes in whole).
    if (size_ > 0 && size_ + line.size() + 1 > maxBytes_) {
        Rotate();
        if (!file_) return false;
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF &&
                         std::fflush(file_) == 0;
    size_ += line.size() + 1;
    return written;
}

}  // namespace platform
