// braille_display: the console's side of the braille display
// (platform/braille). It starts the display as the settings ("LINHA" of
// BRAILLE in TALVEK.INI) and the command line (--braille, --no-braille)
// say, and turns the display's keys into the console's key events:
//   a routing key      0, key::braille_route; the place in the line shown
//                      that it was over is braille_route_place(), asked
//                      once for each routing key read
//   the line key up    0, key::up
//   the line key down  0, key::down
// (panning stays within platform/braille). The key queue is filled with them
// whenever the console pumps its events.
#pragma once

#include <string>

#include "platform/braille.h"
#include "platform/cmdline.h"

namespace console {

// The use of the display from the setting's text and the command line's
// choice; a setting it does not know gives automatic with ok false.
platform::braille_use braille_display_use(const std::string& setting,
                                          platform::braille_choice choice, bool& ok);

// Starts the display for this run (ensure_console calls it once): reads the
// setting, applies the command line, makes the one connection attempt. A
// setting it does not know is told on standard error in one line, and kept
// for braille_setting_refused.
void start_braille_display();

// The [BRAILLE] LINHA value refused at start (automatic was used in its
// place), or empty when the setting was good or absent.
std::string braille_setting_refused();

// Queues the keys the display sent (pump_all_messages calls it).
void queue_braille_display_keys();

// Queues a routing key over the place in the shown line (as the display's
// own routing keys are queued).
void queue_braille_route(int place);

// The place in the shown line of the routing key read now: the oldest of
// the routing keys queued and not yet asked for; -1 when there is none.
int braille_route_place();

// Shows a line of text on the display (kept for it without one); caret is
// the caret's place, or -1 for a line shown without its outer blanks (a
// blank one changes nothing).
void show_on_braille(const std::string& text, int caret = -1);

}  // namespace console
