// The real clock and the calendar arithmetic the stores need (civil dates from day counts).
#include "clock.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform.h"

// Counts years from March, so that the leap day comes last, in eras of 400 years with 146097 days
// each. 1970-01-01 becomes year 1969, era 4, day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    // Division truncates toward zero, so the shift by 399 makes negative years round down: year -1
    // belongs to era -1.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // March counts as month 0 and February as 11; the formula gives the days before a month, for
    // April (153 + 2) / 5 = 31.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

namespace {

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil, with the same years from March.
CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365. Day 1460 is the leap day that ends year 3:
    // (1460 - 1) / 365 is 3, where a plain division would give 4.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February were counted with the year before, so they get one added back.
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

std::string formatDate(const CivilDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month, date.day);
    return text;
}

}  // namespace

std::int64_t SystemClock::now() const { return platform::nowSeconds(); }

double SystemClock::preciseNow() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

std::string SystemClock::localDate(std::int64_t seconds) const { return platform::localDate(seconds); }

void SystemClock::sleepSeconds(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

std::string utcStamp(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // For times before 1970 the remainder is negative: -1 becomes second 86399 of day -1, printed
    // as 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    const CivilDate date = civilFromDays(days);
    char text[48];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02dZ", formatDate(date).c_str(), static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return text;
}

std::string addDays(const std::string& date, int days) {
    long long year = 0;
    unsigned month = 0, day = 0;
    // Text without three numbers in this pattern comes back unchanged.
    if (std::sscanf(date.c_str(), "%lld-%u-%u", &year, &month, &day) != 3) return date;
    // Going through the day count handles month ends and leap years: 2024-02-28 plus 1 is
    // 2024-02-29.
    return formatDate(civilFromDays(daysFromCivil(year, month, day) + days));
}
