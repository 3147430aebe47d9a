// Fuzz target: any text as a stored date ("SavedTime") and as an ISO instant (--clock).
// Neither may crash or overflow; an instant that parses lies within the years a date can
// be written in, and encodes to a stored date that decodes back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/services/WallClock.h"
#include "progress/BinaryDate.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FakeClock clock(0);
    // The local offset comes from the input too, within the real world's -12 h .. +14 h.
    const Ticks offset = size ? (static_cast<Ticks>(data[0] % 27) - 12) * kTicksPerHour : 0;
    clock.SetFixedOffset(offset);
    if (const auto local = brevlo::BinaryDate::DecodeLocal(text, clock)) {
        if (*local < -12 * kTicksPerHour || *local >= (Ticks{1} << 62) + 14 * kTicksPerHour) std::abort();
    }

    const auto instant = ParseIsoInstant(text);
    if (!instant) return 0;
    constexpr Ticks kDay = 24 * kTicksPerHour;
    const Ticks first = CivilToTicks(1, 1, 1, 0, 0, 0), last = CivilToTicks(9999, 12, 31, 23, 59, 59);
    if (*instant < first - kDay || *instant > last + kDay) std::abort();
    if (*instant >= 0) {
        FakeClock utc(0);
        utc.SetFixedOffset(0);
        if (brevlo::BinaryDate::DecodeLocal(brevlo::BinaryDate::EncodeUtc(*instant), utc) != *instant) std::abort();
    }
    return 0;
}
