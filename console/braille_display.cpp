// braille_display: the display started for the console and its keys queued
// (see braille_display.h).
#include "console/braille_display.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "console/console_state.h"
#include "console/keyboard.h"
#include "platform/config.h"

namespace console {

namespace {

// The module's state: the places of the routing keys queued and not yet
// read, oldest first.
struct braille_display_state {
  std::deque<int> route_places;  // braille_route_place takes the first
  std::string refused_setting;   // the LINHA value refused at start, or empty
};

braille_display_state& module() {
  static braille_display_state s;
  return s;
}

}  // namespace

platform::braille_use braille_display_use(const std::string& setting,
                                          platform::braille_choice choice, bool& ok) {
  platform::braille_use use = platform::braille_use::automatic;
  ok = platform::braille_use_from_text(setting, use);
  if (choice == platform::braille_choice::on) use = platform::braille_use::on;
  if (choice == platform::braille_choice::off) use = platform::braille_use::off;
  return use;
}

void start_braille_display() {
  const std::string setting = platform::read_family_setting("BRAILLE", "LINHA");
  bool ok = true;
  const platform::braille_use use =
      braille_display_use(setting, platform::current_console_options().braille, ok);
  if (!ok) {
    std::fprintf(stderr,
                 "torvelin: LINHA de [BRAILLE] no TALVEK.INI aceita S, N ou auto, "
                 "n\xC3\xA3o %s: fica auto\n",
                 setting.c_str());
    module().refused_setting = setting;
  }
  // A headless run (a script, a test) reads only the display it is pointed
  // at: a braille user's own brltty, found by itself, would keep waiting
  // for keys after the script's end.
  const bool pointed_at = std::getenv("BRLAPI_HOST") != nullptr;
  if (use == platform::braille_use::automatic && detail::is_headless() && !pointed_at) {
    platform::braille_start(platform::braille_use::off);
    return;
  }
  platform::braille_start(use);
}

std::string braille_setting_refused() {
  return module().refused_setting;
}

void queue_braille_display_keys() {
  platform::braille_command c;
  while (platform::braille_next_command(c)) {
    switch (c.what) {
      case platform::braille_command::kind::route:
        queue_braille_route(c.cell);
        break;
      case platform::braille_command::kind::line_up:
        detail::push_key(0);
        detail::push_key(key::up);
        break;
      case platform::braille_command::kind::line_down:
        detail::push_key(0);
        detail::push_key(key::down);
        break;
      default:
        break;
    }
  }
}

void queue_braille_route(int place) {
  // Both bytes or none: a full queue drops the key, as it drops typed ones.
  if (key_queue_count() + 2 > key_queue_capacity) return;
  // With the queue empty, places left over belong to keys thrown away
  // (typed ahead and discarded).
  if (key_queue_count() == 0) module().route_places.clear();
  module().route_places.push_back(place);
  detail::push_key(0);
  detail::push_key(key::braille_route);
}

int braille_route_place() {
  std::deque<int>& places = module().route_places;
  if (places.empty()) return -1;
  const int place = places.front();
  places.pop_front();
  return place;
}

void show_on_braille(const std::string& text, int caret) {
  platform::braille_line line;
  line.caret = caret;
  if (caret >= 0) {
    line.text = text;
  } else {
    // A blank text leaves the display as it is.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return;
    line.text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  platform::braille_show(line);
}

}  // namespace console
