/*
 * Breaks times into local calendar fields and holds the program clock: a pointer that starts at
 * the system clock, which setProgramClock can point at a test clock.
 */
#include "platform/clock.h"

namespace korvan {

DateTime toLocal(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.weekday = tm.tm_wday;
    return d;
}

std::time_t SystemClock::now() const { return std::time(nullptr); }

void FixedClock::setLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime settle daylight saving itself for the given date.
    tm.tm_isdst = -1;
    t_ = std::mktime(&tm);
}

namespace {
SystemClock systemClock;
Clock* current = &systemClock;
}  // namespace

Clock& programClock() { return *current; }
void setProgramClock(Clock* clock) { current = clock ? clock : &systemClock; }

}  // namespace korvan
