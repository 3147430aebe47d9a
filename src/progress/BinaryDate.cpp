#include "progress/BinaryDate.h"

#include <charconv>

namespace brevlo {
namespace {
constexpr uint64_t kLocalMarker = uint64_t{1} << 63;
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
constexpr int64_t kWrap = int64_t{1} << 62;
}  // namespace

std::string BinaryDate::EncodeUtc(platform::Ticks utc) {
    // The local date-time minus the offset in force is the UTC instant itself.
    int64_t ticks = utc;
    if (ticks < 0) ticks += kWrap;
    const uint64_t bits = (static_cast<uint64_t>(ticks) & kTicksMask) | kLocalMarker;
    return std::to_string(static_cast<int64_t>(bits));
}

std::string BinaryDate::EncodeNow(const platform::WallClock& clock) { return EncodeUtc(clock.NowUtc()); }

std::optional<int64_t> BinaryDate::ParseInt64(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a leading '-' but no '+' and no spaces, as the stored form has.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last) return std::nullopt;
    return value;
}

namespace {
// The ticks field of a stored text and whether it carries the local-time marker.
struct Decoded {
    platform::Ticks ticks;
    bool marked;
};
std::optional<Decoded> Decode(std::string_view text) {
    const std::optional<int64_t> parsed = BinaryDate::ParseInt64(text);
    if (!parsed) return std::nullopt;
    const auto bits = static_cast<uint64_t>(*parsed);
    return Decoded{static_cast<platform::Ticks>(bits & kTicksMask), (bits & kLocalMarker) != 0};
}
}  // namespace

std::optional<platform::Ticks> BinaryDate::DecodeLocal(std::string_view text, const platform::WallClock& clock) {
    const std::optional<Decoded> d = Decode(text);
    if (!d) return std::nullopt;
    if (!d->marked) return d->ticks;  // not the game's form: taken as local ticks as they are
    return d->ticks + clock.UtcOffsetAt(d->ticks);
}

std::optional<platform::Ticks> BinaryDate::DecodeUtc(std::string_view text, const platform::WallClock& clock) {
    const std::optional<Decoded> d = Decode(text);
    if (!d) return std::nullopt;
    if (d->marked) return d->ticks;
    return d->ticks - clock.UtcOffsetAt(d->ticks);
}

}  // namespace brevlo
