// UTC stamps and calendar arithmetic.
#include "clock.h"

#include <gtest/gtest.h>

// Checks utcStamp and addDays against fixed dates, and SystemClock against its own neighbouring
// readings, since the real time is not known beforehand.
TEST(UtcStamp, WritesRfc3339WithSecondsAndZ) {
    EXPECT_EQ(utcStamp(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(utcStamp(1797764645), "2026-12-20T11:04:05Z");
    EXPECT_EQ(utcStamp(951782400), "2000-02-29T00:00:00Z");
    // A second before the epoch belongs to the previous day, so the day count has to round down;
    // rounding toward zero would give 1970-01-01.
    EXPECT_EQ(utcStamp(-1), "1969-12-31T23:59:59Z");
}

TEST(AddDays, MovesAcrossMonthsYearsAndLeapDays) {
    // 2000 is a leap year and 1900 is not, by the 400 and 100 year rules, so the same step from 28
    // February ends differently.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"2026-06-28", -90, "2026-03-30"}, {"2026-03-01", -1, "2026-02-28"}, {"2024-03-01", -1, "2024-02-29"},
        {"2026-01-01", -1, "2025-12-31"},  {"2025-12-31", 1, "2026-01-01"},  {"2000-02-28", 1, "2000-02-29"},
        {"1900-02-28", 1, "1900-03-01"},
    };
    for (const auto& [date, days, expected] : cases) EXPECT_EQ(addDays(date, days), expected) << date << " " << days;
}

TEST(SystemClock, LocalDateHasTheDateForm) {
    SystemClock clock;
    const std::string date = clock.localDate(clock.now());
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[7], '-');
}

TEST(SystemClock, PreciseNowKeepsTheFractionOfTheCurrentSecond) {
    SystemClock clock;
    bool sawFraction = false;
    for (int i = 0; i < 5; ++i) {
        const std::int64_t before = clock.now();
        const double precise = clock.preciseNow();
        const std::int64_t after = clock.now();
        EXPECT_GE(precise, static_cast<double>(before));
        // The second may turn between the readings, so the upper bound comes from the later one.
        EXPECT_LT(precise, static_cast<double>(after + 1));
        // One reading could fall exactly on a whole second, so a fraction in one of five is
        // enough.
        sawFraction = sawFraction || precise != static_cast<double>(static_cast<std::int64_t>(precise));
    }
    EXPECT_TRUE(sawFraction);
}
