// keyboard: the console's keyboard. The 64-byte key queue with its key
// codes, the reading of keys and lines, braille chords typed on six keys,
// and the handling of the display backend's keyboard and window events.
//
// Key codes queued (read with wait_key): a typed character is one byte; a
// special key is 0 followed by its code. Namespace key below names them:
// - typed bytes switched on as keys: key::enter, esc, backspace, tab, space,
//   ctrl_enter, ctrl_backspace, ctrl_backslash and the Ctrl letters used
//   (key::ctrl_c, ctrl_d, ctrl_f, ctrl_k, ctrl_l, ctrl_s, ctrl_u, ctrl_v,
//   ctrl_y); the dialogs' command bytes key::say_field and key::await_key;
// - codes after 0: key::f1 .. f12, key::ctrl_f1 .. ctrl_f12; key::home, up,
//   page_up, left, right, end, down, page_down, insert, del and the Ctrl
//   forms key::ctrl_home, ctrl_up, ... ctrl_page_down (Ctrl+Delete is
//   key::del); key::shift_insert; key::shift_tab; key::ctrl_alt_1 .. 9, 0;
//   Ctrl+Alt+letter the letter's scan code (key::ctrl_alt_q, w, e named);
//   key::braille_route, a routing key of the braille display.
//   Shift adds no code of its own (Shift+F11 queues key::f11): who needs it
//   asks held_modifiers.
// Keys the keyboard takes itself, queuing nothing: Ctrl+Alt+F11 and
// Ctrl+Alt+F12 (braille mode), Ctrl+Alt+Z (the magnifier, screen.h).
#pragma once

#include <cstdint>
#include <span>

#include "platform/display.h"

namespace console {

// The key codes: a typed byte, or the code that follows 0 for a special key.
namespace key {

// Typed bytes switched on as keys.
inline constexpr uint8_t ctrl_c = 3;
inline constexpr uint8_t ctrl_d = 4;
inline constexpr uint8_t ctrl_f = 6;
inline constexpr uint8_t backspace = 8;
inline constexpr uint8_t tab = 9;  // also typed for Shift+Tab
inline constexpr uint8_t ctrl_enter = 10;
inline constexpr uint8_t ctrl_k = 11;
inline constexpr uint8_t ctrl_l = 12;
inline constexpr uint8_t enter = 13;
inline constexpr uint8_t ctrl_s = 19;
inline constexpr uint8_t ctrl_u = 21;
inline constexpr uint8_t ctrl_v = 22;
inline constexpr uint8_t ctrl_y = 25;
inline constexpr uint8_t esc = 27;
inline constexpr uint8_t ctrl_backslash = 28;
inline constexpr uint8_t space = 32;
// Not a key: what a menu answers when it closes with no item chosen.
inline constexpr uint8_t no_choice = 1;
inline constexpr uint8_t ctrl_backspace = 127;
// Two bytes the dialogs take as commands, not as the letters they are in
// Windows-1252 (Þ and ß). say_field: the line editor says its whole
// field (the file chooser's "no key yet"); await_key: a chooser waits for a
// key, the line editor does nothing.
inline constexpr uint8_t say_field = 222;
inline constexpr uint8_t await_key = 223;

// Codes that follow 0.
inline constexpr uint8_t shift_tab = 15;
// Ctrl+Alt+Q, W, E (AltGr on layouts where they type a character, which
// then follows them in the queue).
inline constexpr uint8_t ctrl_alt_q = 16;
inline constexpr uint8_t ctrl_alt_w = 17;
inline constexpr uint8_t ctrl_alt_e = 18;
inline constexpr uint8_t f1 = 59;
inline constexpr uint8_t f2 = 60;
inline constexpr uint8_t f3 = 61;
inline constexpr uint8_t f4 = 62;
inline constexpr uint8_t f5 = 63;
inline constexpr uint8_t f6 = 64;
inline constexpr uint8_t f7 = 65;
inline constexpr uint8_t f8 = 66;
inline constexpr uint8_t f9 = 67;
inline constexpr uint8_t f10 = 68;
inline constexpr uint8_t f11 = 69;
inline constexpr uint8_t f12 = 70;
inline constexpr uint8_t home = 71;
inline constexpr uint8_t up = 72;
inline constexpr uint8_t page_up = 73;
inline constexpr uint8_t left = 75;
inline constexpr uint8_t right = 77;
inline constexpr uint8_t end = 79;
inline constexpr uint8_t down = 80;
inline constexpr uint8_t page_down = 81;
inline constexpr uint8_t insert = 82;
inline constexpr uint8_t del = 83;  // Delete, with or without Ctrl
inline constexpr uint8_t ctrl_f1 = 94;
inline constexpr uint8_t ctrl_f2 = 95;
inline constexpr uint8_t ctrl_f3 = 96;
inline constexpr uint8_t ctrl_f4 = 97;
inline constexpr uint8_t ctrl_f5 = 98;
inline constexpr uint8_t ctrl_f6 = 99;
inline constexpr uint8_t ctrl_f7 = 100;
inline constexpr uint8_t ctrl_f8 = 101;
inline constexpr uint8_t ctrl_f9 = 102;
inline constexpr uint8_t ctrl_f10 = 103;
inline constexpr uint8_t ctrl_f11 = 104;
inline constexpr uint8_t ctrl_f12 = 105;
inline constexpr uint8_t ctrl_up = 113;
inline constexpr uint8_t ctrl_down = 114;
inline constexpr uint8_t ctrl_left = 115;
inline constexpr uint8_t ctrl_right = 116;
inline constexpr uint8_t ctrl_end = 117;
inline constexpr uint8_t ctrl_page_down = 118;
inline constexpr uint8_t ctrl_home = 119;
inline constexpr uint8_t ctrl_alt_1 = 120;
inline constexpr uint8_t ctrl_alt_2 = 121;
inline constexpr uint8_t ctrl_alt_3 = 122;
inline constexpr uint8_t ctrl_alt_4 = 123;
inline constexpr uint8_t ctrl_alt_5 = 124;
inline constexpr uint8_t ctrl_alt_6 = 125;
inline constexpr uint8_t ctrl_alt_7 = 126;
inline constexpr uint8_t ctrl_alt_8 = 127;
inline constexpr uint8_t ctrl_alt_9 = 128;
inline constexpr uint8_t ctrl_alt_0 = 129;
inline constexpr uint8_t ctrl_page_up = 132;
// A routing key of the braille display (braille_display.h tells where).
inline constexpr uint8_t braille_route = 160;
inline constexpr uint8_t shift_insert = 254;
inline constexpr uint8_t ctrl_insert = 255;

}  // namespace key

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
void dispatch_display_event(const platform::display_event& event);

}  // namespace console
