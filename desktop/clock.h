// The host's clock seam: stores and the closing timer take a Clock so tests can run on a fixed time
// and sleep without waiting. SystemClock is the real one.
#pragma once

#include <cstdint>
#include <string>

class Clock {
public:
    virtual ~Clock() = default;
    // Whole seconds since 1970-01-01 UTC.
    virtual std::int64_t now() const = 0;
    // Seconds since 1970-01-01 UTC with the fraction, for ages that must not lose up to a second.
    virtual double preciseNow() const { return static_cast<double>(now()); }
    // The local calendar date (YYYY-MM-DD) of a time given in seconds since 1970.
    virtual std::string localDate(std::int64_t seconds) const = 0;
    virtual void sleepSeconds(int seconds) = 0;
};

class SystemClock : public Clock {
public:
    std::int64_t now() const override;
    double preciseNow() const override;
    std::string localDate(std::int64_t seconds) const override;
    void sleepSeconds(int seconds) override;
};

// Days since 1970-01-01 of a proleptic Gregorian date (negative before it).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);

// UTC in RFC 3339 form with seconds and Z, e.g. 2026-12-20T15:04:05Z.
std::string utcStamp(std::int64_t seconds);

// A YYYY-MM-DD date moved by a number of calendar days; the input must have that form.
std::string addDays(const std::string& date, int days);
