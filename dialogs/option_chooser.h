// option_chooser: the option chooser. A short vertical list drawn over the console
// screen: arrows and page keys move through the entries, a typed letter jumps
// to the next entry starting with it, every entry reached is spoken (its
// recorded message when one exists, else by the synthesizer; Right arrow
// spells it), Enter chooses and Esc cancels. The screen rectangle under the
// box is saved and restored afterwards.
//
// Coordinates are 1-based and relative to the console's text window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dialogs {

// One entry of the list.
struct option_entry {
  int32_t number;         // its position 1 ... n, in the order added
  std::string sound_key;  // key of a recorded message, may be empty
  std::string text;       // text shown and spoken (Windows-1252)
};

// Makes room for n rows below the cursor: writes n line ends (scrolling when
// needed) and puts the cursor back on the row where it started, moved up by
// the scrolling, in the same column.
void reserve_lines(int n);

// Starts a new box (one at a time) and saves the screen under it. A box that
// would pass column 80 (or the text window's right edge) is moved left; one
// that would pass the last row is moved up (never above row 1).
void open_option_box(int column, int row, int width, uint8_t colour, int height);

// Appends an entry numbered by its position.
void add_option(const std::string& sound_key, const std::string& text);

// How the open box says an entry it reaches (the Right arrow still spells
// it); nullptr, the default that open_option_box restores, says its recorded
// message when one exists, else its text.
using option_speaker = void (*)(const option_entry& entry);
void set_option_speaker(option_speaker speaker);

// The entry the open box's choice starts on (an entry it does not hold: the
// first, as open_option_box sets it).
void set_option_start(int number);

// Runs the choice from the start entry, restores the screen and returns the
// chosen entry's number, or 0 when the player left without choosing.
int run_option_box();

// A saved screen rectangle (1-based, window-relative, inclusive) with one
// character and one attribute byte per cell, row by row. The file chooser
// saves and restores its list area the same way.
struct saved_rectangle {
  int left = 1, top = 1, right = 0, bottom = 0;  // the rectangle
  std::vector<uint8_t> chars;                    // characters, row by row
  std::vector<uint8_t> attrs;                    // attributes, row by row
};

// Reads the cells of the rectangle.
saved_rectangle save_rectangle(int left, int top, int right, int bottom);

// Writes the saved cells back in runs of equal attribute (each run preceded
// by the foreground and background of its attribute); the cursor and the
// current attribute are left for the caller to restore.
void restore_rectangle(const saved_rectangle& rect);

// The last row of the text window, window-relative (25 on the full screen):
// the lowest row a list may draw on.
int window_last_row();

// Where the last box was placed, after the moves of open_option_box (tests).
int option_box_column();
int option_box_row();

// The entries of the open box (tests).
const std::vector<option_entry>& option_entries();

}  // namespace dialogs
