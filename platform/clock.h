// The clocks. The program clock counts milliseconds since start-up and drives
// pauses, waits and key-script timing; in the headless backend it is virtual:
// a pause advances it at once, so scripted runs take no real time. The local
// date and time and the real clock always follow the wall clock (the search's
// time limit and the elapsed-time command use real time).
#pragma once

#include <cstdint>

namespace platform {

// Program clock in milliseconds (virtual or real).
int64_t clock_ms();

// Lets ms of program time pass: sleeps, or advances the virtual clock.
void clock_sleep_ms(int64_t ms);

// Advances the virtual clock to at least t (no effect on the real clock).
void clock_advance_to(int64_t t);

// Switches the program clock to virtual time (headless) or back to real time.
void clock_set_virtual(bool on);
bool clock_is_virtual();

// Real monotonic milliseconds, never virtual.
int64_t real_clock_ms();

// Local date: weekday 0 = Sunday ... 6 = Saturday.
struct local_date {
  int year;     // e.g. 2026
  int month;    // 1 ... 12
  int day;      // 1 ... 31
  int weekday;  // 0 = Sunday
};
local_date current_local_date();

// Local time of day.
struct local_time {
  int hour;        // 0 ... 23
  int minute;      // 0 ... 59
  int second;      // 0 ... 59 (60 on a leap second)
  int hundredths;  // milliseconds div 10
};
local_time current_local_time();

}  // namespace platform
