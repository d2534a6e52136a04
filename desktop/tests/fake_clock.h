// A clock for tests: a fixed time that moves only when told to (or when slept on), with the local
// date taken in UTC so results do not depend on the machine's zone.
#pragma once

#include <functional>

#include "clock.h"

class FakeClock : public Clock {
public:
    explicit FakeClock(std::int64_t start = 1797764645) : seconds_(start) {}  // 2026-12-20T11:04:05Z
    std::int64_t now() const override { return seconds_; }
    double preciseNow() const override { return static_cast<double>(seconds_) + fraction_; }
    std::string localDate(std::int64_t seconds) const override { return utcStamp(seconds).substr(0, 10); }
    void sleepSeconds(int seconds) override {
        seconds_ += seconds;
        slept_ += seconds;
        if (onSleep) onSleep();
    }
    void set(std::int64_t seconds) { seconds_ = seconds; }
    void advance(std::int64_t seconds) { seconds_ += seconds; }
    // The part of a second past now() that preciseNow() adds (0 to below 1).
    void setFraction(double fraction) { fraction_ = fraction; }
    std::int64_t slept() const { return slept_; }
    // Called after each sleep (a test's stand-in for what happens meanwhile).
    std::function<void()> onSleep;

private:
    std::int64_t seconds_;
    std::int64_t slept_ = 0;
    double fraction_ = 0;
};
