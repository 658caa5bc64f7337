// computer_thinking: the ticks and the move-now key while the computer
// thinks (see computer_thinking.h).
#include "game/computer_thinking.h"

#include "console/keyboard.h"
#include "engine/search.h"
#include "platform/clock.h"
#include "speech/speaker.h"

namespace game {

namespace {

// The think in progress.
struct thinking_state {
  int64_t started_ms = 0;    // program time when the search started
  int64_t next_tick_ms = 0;  // program time of the next tick
  bool interrupted = false;  // Ctrl+F12 was typed
};

thinking_state& st() {
  static thinking_state s;
  return s;
}

// The search's interrupt hook: keeps the virtual clock with the search,
// takes the keys typed, sounds the tick when it is due.
bool check_while_thinking() {
  thinking_state& s = st();
  if (platform::clock_is_virtual())
    platform::clock_advance_to(s.started_ms + engine::search_elapsed_ms());
  while (console::key_available()) {
    if (console::wait_key() == 0 && console::key_available() &&
        console::wait_key() == console::key::ctrl_f12)
      s.interrupted = true;
  }
  if (s.interrupted) return true;
  if (platform::clock_ms() >= s.next_tick_ms) {
    speech::soft_tick();
    s.next_tick_ms = platform::clock_ms() + thinking_tick_ms;
  }
  return false;
}

}  // namespace

void think_with_ticks() {
  thinking_state& s = st();
  s.started_ms = platform::clock_ms();
  s.next_tick_ms = s.started_ms + thinking_tick_ms;
  s.interrupted = false;
  engine::set_search_interrupt(check_while_thinking);
  engine::find_move(0);
  engine::set_search_interrupt(nullptr);
}

}  // namespace game
