/*
 * Shares the game's text from a coroutine and builds time-stamped file names. Share waits for the
 * end of the frame, logs a path made with FileName, passes Message to the share service and then
 * clears isProcessing, which shareImage tests before starting another.
 */
#include "frontend/NativeShareScrript.h"

#include <cstdint>
#include <cstdio>

#include "BuildSettings.h"
#include "frontend/Toast.h"
#include "platform/app/Application.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/services/Services.h"

namespace brevlo {

using namespace platform;

namespace {

constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = kUnixEpochTicks / kTicksPerDay;

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    // Counts from 1 March of year 0, so that a leap day falls at the end of a counted year.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March: day 0 gives mp = 0, 1 March, and day 306 gives mp = 10, 1 January,
    // which is why January and February add a year below.
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

NativeShareScrript::NativeShareScrript()
    : gameLink(std::string("Download the game on play store at \n  ") + build::kStoreUrl) {}

std::string NativeShareScrript::FileName(Ticks localTime) {
    int64_t days = localTime / kTicksPerDay;
    int64_t rest = localTime % kTicksPerDay;
    // Division truncates towards zero, so a negative time leaves a negative remainder; it is moved
    // into the day before.
    if (rest < 0) {
        rest += kTicksPerDay;
        --days;
    }
    int year = 0, month = 0, day = 0;
    CivilFromDays(days - kEpochDays, year, month, day);
    const int64_t seconds = rest / kTicksPerSecond;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d%02d.png", year, month, day,
                  static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

void NativeShareScrript::shareImage() {
    if (isProcessing) return;
    StartCoroutine(Share());
}

Sequence NativeShareScrript::Share() {
    isProcessing = true;
    co_await EndOfFrame{};
    const auto path = Application::dataPath() / FileName(WallClock::Current().NowLocal());
    Log::Info(path.string());
    ShareService& share = ShareService::Current();
    share.ShareText(Message());
    if (share.copiesToClipboard()) Toast::Tell(world(), Toast::kShareCopied);
    isProcessing = false;
}

}  // namespace brevlo
