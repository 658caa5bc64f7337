// braille: the braille display, through BrlAPI with brltty as its server.
//
// The program shows one line at a time on the display: a spoken line, the
// board cursor's rank, the line being typed. A line longer than the display
// is shown a window at a time; the display's own panning keys move the
// window, and this module handles them itself. A line may carry a caret (the
// line editor's) and a marked stretch (the board cursor's square): both are
// shown by dots 7 and 8 under their cells.
//
// The display's other keys come back as commands: a routing key (by its
// place in the whole line, the window's offset added), the line keys up and
// down. The console turns them into key events.
//
// The connection: one attempt when the display is started, at once refused
// when no brltty runs (no wait, no message). The attempt runs on a thread of
// its own, since BrlAPI waits without a limit for a brltty whose display is
// not ready: start-up waits for it at most 500 ms, and a later answer is
// taken at the next pump. A display that was in use and goes away is looked
// for again about once a second until it answers; the line shown is written
// again when it does. Every text is Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Whether the program uses a braille display.
enum class braille_use {
  off,        // never
  on,         // always: looked for again about once a second while absent
  automatic,  // when a BrlAPI server answers at start
};

// The setting's value ("S", "N", "auto", any case; empty: automatic) as a
// use; false for a value it does not know (use is then left as it was).
bool braille_use_from_text(const std::string& text, braille_use& use);

// A line for the display.
struct braille_line {
  std::string text;     // Windows-1252
  int caret = -1;       // the caret's place in text (may be text's length), or -1
  int mark_begin = -1;  // the first character of the marked stretch, or -1
  int mark_length = 0;  // how many characters are marked
};

// What the display shows of a line: width cells.
struct braille_view {
  std::string cells;          // width characters of the line, blank-padded
  std::vector<uint8_t> dots;  // per cell: dots added (dots 7 and 8 under caret and mark)
};

// The dots 7 and 8 of a cell, as BrlAPI numbers them.
inline constexpr uint8_t braille_dots_7_8 = 64 | 128;

// The window of the line starting at offset, width cells wide.
braille_view braille_view_of(const braille_line& line, int width, int offset);

// The offset at which a line is first shown: the window that holds the
// caret, else the one that holds the mark's start, else 0.
int braille_first_offset(const braille_line& line, int width);

// The offset after panning by one window (direction -1 left, +1 right):
// unchanged at either end of the line.
int braille_pan(int length, int width, int offset, int direction);

// A command read from the display's keys.
struct braille_command {
  enum class kind {
    none,       // a key this program does not take
    route,      // a routing key: cell holds the cell, from 0
    line_up,    // the line key up
    line_down,  // the line key down
    pan_left,   // the window one display width left
    pan_right,  // the window one display width right
  };
  kind what = kind::none;  // the command
  int cell = 0;            // route: the routing key's cell (0-based)
};

// The command of a BrlAPI key code (commands mode, as brltty sends them).
braille_command braille_command_of(uint64_t code);

// --- The connection (module state) ---

// Starts using the display as use says: one connection attempt (none when
// off). BrlAPI finds the server itself (BRLAPI_HOST, else the local one).
// Answers whether a display is connected.
bool braille_start(braille_use use);

// Leaves the display and forgets it (braille_start may start it again).
void braille_stop();

// Whether a display is connected now; its width in cells (0 when none).
bool braille_connected();
// Whether a display is connected, or an attempt to connect one began less
// than 5 s ago and has not ended: keys may still come from it.
bool braille_awaited();
int braille_width();

// Shows the line (its first window) and keeps it: it is written again when
// the display comes back, and panning moves over it.
void braille_show(const braille_line& line);

// The line shown last (kept also with no display) and its window's offset.
const braille_line& braille_shown_line();
int braille_offset();

// The next command of the display's keys, without waiting: panning is done
// here and not answered; a routing key's cell becomes its place in the line
// (offset added) in cell. Looks for an absent display when it is due. The
// keys are read at most every 5 ms of real time. False when no command is
// pending.
bool braille_next_command(braille_command& command);

// Waits at most ms of real time for the display to send something; true
// when it did. Without a display, only lets the time pass.
bool braille_wait(int ms);

}  // namespace platform
