// With no sound card the device runs silent: one log line says why, every call still
// works, and the mixer's voices move on by the frame's real time.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/services/Log.h"

#include "platform/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

using test::ConstantClip;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct SilentCase {
    const char* label;
    bool headless;
    const char* driver;   // SDL_AUDIODRIVER for the test
    const char* reason;   // part of the logged reason
};

class SilentDevice : public ::testing::TestWithParam<SilentCase> {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearMemory();
    }
    void TearDown() override { Log::SetQuiet(false); }
};

size_t CountLines(std::string_view text) {
    size_t n = 0;
    for (const std::string& line : Log::Lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

TEST_P(SilentDevice, LogsOneLineAndKeepsTheMixerMoving) {
    const SilentCase& c = GetParam();
    ScopedEnv env("SDL_AUDIODRIVER", c.driver);
    Mixer mixer;
    AudioDevice::Options options;
    options.headless = c.headless;
    AudioDevice device(mixer, options);
    EXPECT_FALSE(device.isOpen());
    EXPECT_NE(device.silentReason().find(c.reason), std::string::npos) << device.silentReason();
    EXPECT_EQ(CountLines("audio: "), 1u);
    EXPECT_TRUE(Log::Contains("audio: no output device (" + device.silentReason() + "); running silent"));

    // One second of frames at 60 a second, a second-long one-shot, and a loop.
    const VoiceId oneShot = mixer.Play(ConstantClip(0.2f, 44100), {});
    const VoiceId loop = mixer.Play(ConstantClip(0.2f, 441), {1, 1, 0, true});
    for (int frame = 0; frame < 59; ++frame) device.Update(1.0f / 60.0f);
    EXPECT_TRUE(mixer.IsPlaying(oneShot));
    device.Update(1.0f / 60.0f);
    device.Update(1.0f / 60.0f);
    EXPECT_FALSE(mixer.IsPlaying(oneShot));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_EQ(CountLines("audio: "), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, SilentDevice,
                         ::testing::Values(SilentCase{"Headless", true, nullptr, "headless"},
                                           SilentCase{"DummyDriver", false, "dummy", "dummy"},
                                           SilentCase{"MissingDriver", false, "brevlo_no_such_driver", "brevlo_no_such_driver"}),
                         [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace platform
