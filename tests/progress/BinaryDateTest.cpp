/*
 * Checks the text form of a saved date: the UTC tick count with its top bit set as a marker, which
 * makes the number negative. Encoding needs only the moment, while decoding asks the clock for the
 * zone offset and returns local ticks. The zone cases run under a temporary TZ setting, which has
 * to be in place before any local time is worked out.
 */
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "progress/BinaryDate.h"

using namespace brevlo;
using platform::FakeClock;
using platform::Ticks;

namespace {

// Switches the process's time zone for one test and back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", tz, 1);
        // The C library may go on using the old zone until tzset reads TZ again.
        tzset();
    }
    ~ScopedTimeZone() {
        if (saved_.empty()) unsetenv("TZ"); else setenv("TZ", saved_.c_str(), 1);
        tzset();
    }

private:
    std::string saved_;
};

TEST(BinaryDate, EncodesTheKnownMoment) {
    const Ticks utc = platform::CivilToTicks(2024, 3, 1, 12, 0, 0);
    EXPECT_EQ(utc, 638448912000000000);
    // This is the tick count minus 2^63: 638448912000000000 - 9223372036854775808.
    EXPECT_EQ(BinaryDate::EncodeUtc(utc), "-8584923124854775808");
    FakeClock clock(utc);
    EXPECT_EQ(BinaryDate::EncodeNow(clock), "-8584923124854775808");
}

// POSIX zone strings need no zone database: UTC, a daylight-saving zone on both sides of
// its spring change, a half-hour zone, and a zone east of UTC with southern summer time.
struct ZoneCase {
    const char* tz;
    // A moment in UTC, not in the zone's local time.
    int year, month, day, hour, minute, second;
};

class BinaryDateZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(BinaryDateZones, RoundTripGivesTheSameLocalDateTimeToTheTick) {
    const ZoneCase c = GetParam();
    ScopedTimeZone zone(c.tz);
    // An odd number of ticks so that a lost sub-second part would show.
    const Ticks utc = platform::CivilToTicks(c.year, c.month, c.day, c.hour, c.minute, c.second) + 1234567;
    FakeClock clock(utc);
    const std::string text = BinaryDate::EncodeNow(clock);
    const auto local = BinaryDate::DecodeLocal(text, clock);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(*local, clock.NowLocal());
    // The offset is looked up for the encoded moment itself, so each side of a clock change gets
    // its own.
    EXPECT_EQ(*local - utc, clock.UtcOffsetAt(utc));
}

// The March change falls at 07:00 UTC, so the two moments around it are 5 and 4 hours behind. On 3
// November 5:30 UTC is 1:30 summer time, a reading that comes round again an hour later. In the
// half-hour zone 20:00 is already 1:30 on New Year's Day.
INSTANTIATE_TEST_SUITE_P(Zones, BinaryDateZones,
                         ::testing::Values(ZoneCase{"UTC0", 2024, 3, 1, 12, 0, 0},
                                           ZoneCase{"EST5EDT,M3.2.0,M11.1.0", 2024, 3, 10, 6, 59, 59},
                                           ZoneCase{"EST5EDT,M3.2.0,M11.1.0", 2024, 3, 10, 7, 0, 1},
                                           ZoneCase{"EST5EDT,M3.2.0,M11.1.0", 2024, 11, 3, 5, 30, 0},
                                           ZoneCase{"IST-5:30", 2023, 12, 31, 20, 0, 0},
                                           ZoneCase{"AEST-10AEDT,M10.1.0,M4.1.0/3", 2025, 1, 15, 3, 0, 0}));

TEST(BinaryDate, SummerTimeShowsInTheDecodedLocalTime) {
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    const Ticks winter = platform::CivilToTicks(2024, 1, 15, 12, 0, 0);
    const Ticks summer = platform::CivilToTicks(2024, 7, 15, 12, 0, 0);
    FakeClock clock(winter);
    EXPECT_EQ(*BinaryDate::DecodeLocal(BinaryDate::EncodeUtc(winter), clock) - winter, -5 * platform::kTicksPerHour);
    // The clock still stands in January, so -4 hours shows that the offset follows the decoded
    // date and not the current one.
    EXPECT_EQ(*BinaryDate::DecodeLocal(BinaryDate::EncodeUtc(summer), clock) - summer, -4 * platform::kTicksPerHour);
}

TEST(BinaryDate, TextThatIsNotASigned64BitNumberFailsToDecode) {
    FakeClock clock(0);
    // The two long numbers are one past either end of the signed 64-bit range. Spaces and a plus
    // sign, which strtoll would let through, are refused too.
    for (const char* bad : {"", "garbage", "12a", " 5", "5 ", "+5", "--5", "1.5", "9223372036854775808",
                            "-9223372036854775809", "0x10"}) {
        EXPECT_FALSE(BinaryDate::DecodeLocal(bad, clock).has_value()) << '"' << bad << '"';
    }
}

TEST(BinaryDate, AValueWithoutTheLocalMarkerIsTakenAsTicksAsTheyAre) {
    FakeClock clock(0);
    // With a fixed offset of 3 hours, the unmarked value must come back unchanged while the marked
    // one gains the 3 hours.
    clock.SetFixedOffset(3 * platform::kTicksPerHour);
    EXPECT_EQ(*BinaryDate::DecodeLocal("638448912000000000", clock), 638448912000000000);
    EXPECT_EQ(*BinaryDate::DecodeLocal("-8584923124854775808", clock),
              638448912000000000 + 3 * platform::kTicksPerHour);
}

}  // namespace
