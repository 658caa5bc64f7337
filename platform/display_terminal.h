// The terminal display backend: the 80 x 25 grid drawn with ncursesw on the
// controlling terminal (raw keys, UTF-8 output, the 16 colours mapped onto
// what the terminal has), keys decoded by platform/keymap_term.
//
// What a terminal cannot do: it reports no key releases, so braille chord
// input does not work (can_report_key_up is false, and a line below the grid
// says so when the terminal has room for it); there is no right-button
// magnifier, no clipboard or message box of its own, and Ctrl+Break does not
// exist (SIGTERM, SIGHUP and SIGINT are quit requests instead). The caret is the
// terminal's cursor; the caption is the terminal's title where supported. A
// terminal of fewer than 25 rows shows the rows around the caret.
#pragma once

#include "platform/display.h"

namespace platform {

// Colour of a palette index (0 ... 15) on a terminal with `colours` colours:
// the xterm 256-colour cube and grey ramp when there are 256 or more, else
// the 16 or 8 ANSI colours (bright ones with bold when only 8). Sets bold.
int terminal_colour_of(int palette_index, int colours, bool& bold);

// The terminal's size in columns and rows while the terminal display is
// open; false when it is not (window, headless).
bool terminal_display_size(int& columns, int& rows);

}  // namespace platform
