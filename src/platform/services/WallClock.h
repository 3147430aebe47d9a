#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic Gregorian), the unit of
// the game's stored dates.
using Ticks = int64_t;
inline constexpr Ticks kTicksPerSecond = 10'000'000;
inline constexpr Ticks kTicksPerHour = 3600 * kTicksPerSecond;
// Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
inline constexpr Ticks kUnixEpochTicks = 621'355'968'000'000'000;

// The wall clock: the current instant in UTC and the local zone's offset at an
// instant. Injectable so that the 24-hour unlock can be tested.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual Ticks NowUtc() const = 0;
    // Local time minus UTC, in ticks, at the given UTC instant (daylight saving included).
    virtual Ticks UtcOffsetAt(Ticks utc) const;

    Ticks NowLocal() const { return NowUtc() + UtcOffsetAt(NowUtc()); }

    static WallClock& Current();
    static void SetCurrent(WallClock* clock);  // null restores the system clock
};

class SystemClock final : public WallClock {
public:
    Ticks NowUtc() const override;
};

// A clock that starts at a given instant and moves only when told: by the engine's real
// time each frame (so a scenario with a fixed frame time is repeatable) and by jumps.
class FakeClock final : public WallClock {
public:
    explicit FakeClock(Ticks startUtc) : now_(startUtc) {}
    Ticks NowUtc() const override { return now_; }
    Ticks UtcOffsetAt(Ticks utc) const override;
    void Advance(Ticks delta);  // stays within 0001-01-01 .. 9999-12-31
    void Set(Ticks utc) { now_ = utc; }
    // A fixed offset instead of the process's time zone (tests).
    void SetFixedOffset(std::optional<Ticks> offset) { fixedOffset_ = offset; }

private:
    Ticks now_;
    std::optional<Ticks> fixedOffset_;
};

// "2024-03-01T12:00:00Z" (seconds optional fraction, 'Z' or +hh:mm / -hh:mm) to UTC ticks.
std::optional<Ticks> ParseIsoInstant(std::string_view text);
// Civil date-time to ticks, no zone.
Ticks CivilToTicks(int year, int month, int day, int hour, int minute, int second);

}  // namespace platform
