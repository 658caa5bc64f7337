// keyboard: the console's keyboard. The 64-byte key queue with its key
// codes, the reading of keys and lines, braille chords typed on six keys,
// and the handling of the display backend's keyboard and window events.
//
// Key codes queued (read with wait_key): a typed character is one byte; a
// special key is 0 followed by its code (F1..F12 59..70, with Ctrl 94..105;
// Home 71 / Ctrl 119; Up 72 / 113; PgUp 73 / 132; Left 75 / 115; Right 77 /
// 116; End 79 / 117; Down 80 / 114; PgDn 81 / 118; Insert 82, Shift 254,
// Ctrl 255; Delete 83; Ctrl+Alt+letter: its scan code; Ctrl+Alt+digit 1..9
// 120..128, 0 129). Added here: Shift+F11 135, the voice chooser's key.
#pragma once

#include <cstdint>
#include <span>

#include "platform/display.h"

// One key of a table of keys: what the key does where the table belongs.
// Each module that handles keys keeps such a table beside its handling; the
// player's guide (docs/guia.md) is checked against these tables.
struct key_help {
  bool extended;     // a special key (0, then code) rather than a typed byte
  uint8_t code;      // the extended code, or the byte typed
  const char* key;   // the key as the player presses it, in Portuguese (UTF-8)
  const char* what;  // what it does, in Portuguese (UTF-8)
};

// The entry of the table for the key, or null.
const key_help* find_key_help(std::span<const key_help> table, bool extended, uint8_t code);

inline constexpr int key_queue_capacity = 64;

// ---------------------------------------------------------------------------
// Keyboard.

bool key_available();          // creates the console, pumps, true if a byte is queued
uint8_t wait_key();            // waits for and removes the first queued byte
void queue_key(uint8_t byte);  // appended unless the queue is full
int key_queue_count();

// The modifier bits (mod_shift, mod_ctrl, mod_alt) held at the latest keyboard
// event: what the key just read was typed with (Shift selection, Alt keys).
unsigned held_modifiers();

// Reads an echoed line; stores it followed by 13 10 and returns its length
// including the 13 10 (never more than capacity bytes are stored).
uint16_t console_read_line(char* buffer, uint16_t capacity);

// Braille input: 0 off, 1 plain chords, 2 with capital and number signs.
// On a display that reports no key releases (a terminal) chords cannot end:
// the mode stays off (the off tone sounds) and the console writes once why.
void set_braille_mode(int mode);
int braille_mode();

// The keyboard handlers (the console's window procedure calls them for the
// backend's events; tests call them directly). The key-down and key-up
// handlers answer whether they claimed the event.
void on_char_typed(uint8_t ch, unsigned mods);
bool on_key_down(int key, unsigned mods);
bool on_key_up(int key, unsigned mods);

// Handles one backend event as the window procedure does: the system-key
// rule (with Alt held without Ctrl, and for F10 without Ctrl, only Left and
// Right reach on_key_down), focus and caret, close and quit.
void dispatch_display_event(const display_event& event);
