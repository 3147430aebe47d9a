/*
 * Builds a complete WAV image in memory, a 44-byte header followed by interleaved 16-bit samples,
 * and writes it out in one go. The Put helpers append to the same byte vector, so the order of the
 * calls is the file's layout.
 */
#include "platform/audio/WavFile.h"

#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace platform {
namespace {

// Low byte first, as WAV requires, whatever the host's byte order.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WriteWav(const std::filesystem::path& path, const AudioClip& clip) {
    const uint32_t channels = static_cast<uint32_t>(clip.channels());
    const std::vector<float> samples = clip.AllSamples();
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 36 more header bytes plus the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, channels);
    Put32(out, AudioClip::kSampleRate);
    Put32(out, AudioClip::kSampleRate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        // Clamped before scaling, because a value past the 16-bit range would wrap to the opposite
        // sign.
        const float c = std::clamp(s, -1.0f, 1.0f);
        const auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        Put16(out, static_cast<uint16_t>(v));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream failed, so this check covers it too.
    if (!file) {
        Log::Error("audio: could not write " + path.string());
        return false;
    }
    return true;
}

}  // namespace platform
