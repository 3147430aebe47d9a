/*
 * Writes tiny clips through WriteWav and checks the outcome: one file is read back byte by byte
 * against the 44-byte PCM header and its samples, and one write to an impossible path must return
 * false and log. The small readers below assemble little-endian fields without bounds checks, so
 * the size check has to come before them.
 */
#include "platform/audio/WavFile.h"
#include "platform/services/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace platform {
namespace {

// The top byte is widened before its shift because a uint8_t promotes to int, where a value of
// 0x80 or more shifted by 24 would not fit.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
int16_t S16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(U16(b, at)); }

TEST(WavFile, WritesA16BitPcmFileAnyPlayerOpens) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "brevlo_wav_test.wav";
    // Three stereo frames, with values beyond full scale that must clamp.
    const AudioClip clip("t", 2, {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f});
    ASSERT_TRUE(WriteWav(path, clip));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own 8-byte preamble: 56 bytes in all, so 48 here.
    EXPECT_EQ(U32(b, 4), 36u + 12u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(U16(b, 20), 1);  // PCM
    EXPECT_EQ(U16(b, 22), 2);  // channels
    EXPECT_EQ(U32(b, 24), 44100u);
    EXPECT_EQ(U32(b, 28), 44100u * 4);
    EXPECT_EQ(U16(b, 32), 4);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(U32(b, 40), 12u);
    // Full scale is 32767 on both sides, so -1 gives -32767, not -32768. 0.5 * 32767 = 16383.5
    // must round to 16384; truncating would give 16383.
    const int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(S16(b, 44 + static_cast<size_t>(i) * 2), expected[i]) << i;
}

TEST(WavFile, ReportsAPathItCannotWrite) {
    Log::SetQuiet(true);
    const AudioClip clip("t", 1, {0.0f});
    EXPECT_FALSE(WriteWav("/nonexistent-dir/brevlo/x.wav", clip));
    EXPECT_TRUE(Log::Contains("audio: could not write /nonexistent-dir/brevlo/x.wav"));
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace platform
