#pragma once
/// The time of day and the date come from a clock that tests can replace,
/// so that "today" (import expiry, personal messages, the clock view) is
/// fixed in a test.

#include <ctime>

namespace korvan {

struct DateTime {
    int year = 0;    ///< four digits
    int month = 0;   ///< 1-12
    int day = 0;     ///< 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0; ///< 0 = Sunday
};

/// Breaks a time down in local time.
DateTime toLocal(std::time_t t);

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::time_t now() const = 0;
    DateTime local() const { return toLocal(now()); }
};

class SystemClock : public Clock {
public:
    std::time_t now() const override;
};

/// A clock that stands still at the time it is set to.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::time_t t = 0) : t_(t) {}
    std::time_t now() const override { return t_; }
    void set(std::time_t t) { t_ = t; }
    /// Sets the clock to a local date and time.
    void setLocal(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

private:
    std::time_t t_;
};

/// The program's clock: the system clock unless a test installed another.
Clock& programClock();
/// Installs `clock` as the program's clock (nullptr restores the system clock).
void setProgramClock(Clock* clock);

}  // namespace korvan
