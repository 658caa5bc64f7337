// Program clock, real clock and local date and time (see clock.h).
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

namespace {
// Module state.
struct clock_state {
  bool is_virtual = false;  // the program clock is virtual
  int64_t virtual_ms = 0;   // virtual program time
  int64_t real_base = -1;   // real_clock_ms at the first reading
};
clock_state state;

int64_t real_since_start() {
  const int64_t now = real_clock_ms();
  if (state.real_base < 0) state.real_base = now;
  return now - state.real_base;
}
}  // namespace

int64_t real_clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t clock_ms() {
  return state.is_virtual ? state.virtual_ms : real_since_start();
}

void clock_sleep_ms(int64_t ms) {
  if (ms <= 0) return;
  if (state.is_virtual) {
    state.virtual_ms += ms;
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

void clock_advance_to(int64_t t) {
  if (state.is_virtual && t > state.virtual_ms) state.virtual_ms = t;
}

void clock_set_virtual(bool on) {
  if (on == state.is_virtual) return;
  // Program time continues from where it stands.
  if (on) {
    state.virtual_ms = real_since_start();
  } else {
    state.real_base = real_clock_ms() - state.virtual_ms;
  }
  state.is_virtual = on;
}

bool clock_is_virtual() {
  return state.is_virtual;
}

local_date current_local_date() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

local_time current_local_time() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const int ms =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return {tm.tm_hour, tm.tm_min, tm.tm_sec, ms / 10};
}

}  // namespace platform
