#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/WallClock.h"

namespace brevlo {

// The one stored date ("SavedTime"): the decimal text of a signed 64-bit value whose low
// 62 bits are UTC ticks and whose bit 63 marks a value taken from local time. So the
// stored text of a real moment is negative: 2024-03-01 12:00:00 UTC is
// "-8584923124854775808".
class BinaryDate {
public:
    // The current moment of `clock`, encoded.
    static std::string EncodeNow(const platform::WallClock& clock);
    // A UTC instant, encoded.
    static std::string EncodeUtc(platform::Ticks utc);
    // The local date-time (ticks) of a stored text, or nothing when the text is not a
    // signed 64-bit decimal number.
    static std::optional<platform::Ticks> DecodeLocal(std::string_view text, const platform::WallClock& clock);
    // The UTC instant of a stored text, so that two instants compare without the
    // daylight-saving shifts of local time; nothing when the text does not decode. A
    // value without the local marker holds local ticks and is moved back to UTC by the
    // offset of that time.
    static std::optional<platform::Ticks> DecodeUtc(std::string_view text, const platform::WallClock& clock);
    // Strict signed 64-bit decimal: optional '-', digits only, in range.
    static std::optional<int64_t> ParseInt64(std::string_view text);
};

}  // namespace brevlo
