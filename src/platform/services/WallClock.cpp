/*
 * Supplies the current UTC instant in ticks, from the system or from a manually moved clock, and
 * turns civil dates and ISO text into the same unit. The current clock is a borrowed pointer, so
 * an installed clock must stay alive until it is replaced. ParseIsoInstant eats its text from the
 * left with helpers that shorten the view on success, checks the ranges, then lets CivilToTicks do
 * the date arithmetic before applying fraction and offset.
 */
#include "platform/services/WallClock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

SystemClock gSystem;
WallClock* gCurrent = &gSystem;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, which puts the leap day at the end of the year; January and
    // February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, so doe is 135080; 4 * 146097 + 135080
    // - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Reads exactly n digits; on failure neither s nor out changes.
bool ParseDigits(std::string_view& s, size_t n, int& out) {
    if (s.size() < n) return false;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    s.remove_prefix(n);
    return true;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month must be 1 to 12, or the index leaves the table; ParseIsoInstant tests the month first
    // and relies on || stopping there.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Consumes c only on a match, so it also serves to test for optional parts.
bool Expect(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

Ticks WallClock::UtcOffsetAt(Ticks utc) const {
    const Ticks unixTicks = utc - kUnixEpochTicks;
    std::time_t seconds = static_cast<std::time_t>(unixTicks / kTicksPerSecond);
    if (unixTicks % kTicksPerSecond < 0) --seconds;  // floor, for instants before 1970
    std::tm local{};
    // Without a local time for this instant, local is treated as UTC.
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond;
}

void FakeClock::Advance(Ticks delta) {
    // Saturates within the years a date can be written in, so no run of clock jumps can
    // overflow the tick count.
    constexpr Ticks kLast = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999
    // Compares delta with the room left, because the sum itself could overflow: one tick before
    // kLast, a delta of 5 gives kLast.
    if (delta > 0) now_ = delta > kLast - now_ ? kLast : now_ + delta;
    else now_ = -delta > now_ ? 0 : now_ + delta;
}

Ticks FakeClock::UtcOffsetAt(Ticks utc) const {
    return fixedOffset_ ? *fixedOffset_ : WallClock::UtcOffsetAt(utc);
}

WallClock& WallClock::Current() { return *gCurrent; }
void WallClock::SetCurrent(WallClock* clock) { gCurrent = clock ? clock : &gSystem; }

Ticks SystemClock::NowUtc() const {
    using namespace std::chrono;
    // Cast to nanoseconds first, so the division by 100 yields ticks whatever unit system_clock
    // counts in.
    const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochTicks + sinceEpoch / 100;
}

Ticks CivilToTicks(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Fields are not range-checked but simply summed, so 23:59:60 becomes 00:00:00 of the next
    // day.
    const int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return kUnixEpochTicks + secs * kTicksPerSecond;
}

std::optional<Ticks> ParseIsoInstant(std::string_view s) {
    int y, mo, d, h, mi, sec = 0;
    if (!ParseDigits(s, 4, y) || !Expect(s, '-') || !ParseDigits(s, 2, mo) || !Expect(s, '-') ||
        !ParseDigits(s, 2, d) || !(Expect(s, 'T') || Expect(s, ' ')) || !ParseDigits(s, 2, h) || !Expect(s, ':') ||
        !ParseDigits(s, 2, mi))
        return std::nullopt;
    // Seconds may be left out, but a second colon must be followed by two digits.
    if (Expect(s, ':') && !ParseDigits(s, 2, sec)) return std::nullopt;
    Ticks fraction = 0;
    if (Expect(s, '.')) {
        Ticks scale = kTicksPerSecond / 10;
        size_t digits = 0;
        while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
            // ".25" adds 2 * 1000000 + 5 * 100000 = 2500000 ticks. After seven digits scale is 0,
            // so further digits are read but add nothing.
            fraction += (s.front() - '0') * scale;
            scale /= 10;
            s.remove_prefix(1);
            ++digits;
        }
        if (digits == 0) return std::nullopt;
    }
    // Year 0 would fall before the first tick; a leap second (:60) is let through.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || sec > 60)
        return std::nullopt;
    Ticks offset = 0;
    if (Expect(s, 'Z')) {
    } else if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        const int sign = s.front() == '+' ? 1 : -1;
        s.remove_prefix(1);
        int oh, om;
        if (!ParseDigits(s, 2, oh) || !Expect(s, ':') || !ParseDigits(s, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // The sign covers hours and minutes alike. The offset is local minus UTC and is subtracted
        // below: 12:00-05:30 becomes 17:30 UTC.
        offset = sign * (oh * kTicksPerHour + om * 60 * kTicksPerSecond);
    } else {
        return std::nullopt;
    }
    // Text left over after the zone makes the whole input invalid.
    if (!s.empty()) return std::nullopt;
    return CivilToTicks(y, mo, d, h, mi, sec) + fraction - offset;
}

}  // namespace platform
