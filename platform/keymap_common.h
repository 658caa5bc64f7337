// What the window and terminal key tables share: the virtual keys of the
// punctuation keys, and the rule that says which byte a Windows console
// receives as "character typed" for a key press with modifiers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace platform {

// Virtual keys beyond those of platform/display.h (US-layout names of the
// punctuation keys, as Windows numbers them).
enum keymap_extra_key : int {
  vk_clear = 0x0C,       // keypad 5 without Num Lock
  vk_multiply = 0x6A,    // keypad *
  vk_add = 0x6B,         // keypad +
  vk_subtract = 0x6D,    // keypad -
  vk_decimal = 0x6E,     // keypad . (Delete without Num Lock)
  vk_divide = 0x6F,      // keypad /
  vk_oem_1 = 0xBA,       // ; :
  vk_oem_plus = 0xBB,    // = +
  vk_oem_comma = 0xBC,   // , <
  vk_oem_minus = 0xBD,   // - _
  vk_oem_period = 0xBE,  // . >
  vk_oem_2 = 0xBF,       // / ?
  vk_oem_3 = 0xC0,       // ` ~
  vk_abnt_c1 = 0xC1,     // the extra / ? key of the Brazilian ABNT2 keyboard
  vk_oem_4 = 0xDB,       // [ {
  vk_oem_5 = 0xDC,       // \ |
  vk_oem_6 = 0xDD,       // ] }
  vk_oem_7 = 0xDE,       // ' "
  vk_oem_102 = 0xE2,     // the extra key left of Z on 102-key keyboards
};

// The control byte a key press types, as a Windows console receives it:
//
//   modifiers     key                               byte
//   none, Shift   Enter / Backspace / Tab / Esc     13 / 8 / 9 / 27
//   Ctrl          letter A ... Z                    1 ... 26
//   Ctrl          [  \  ]  Space                    27 28 29 32
//   Ctrl          Enter / Backspace / Esc           10 / 127 / 27
//   Ctrl          Tab, anything else                nothing
//   Alt (no Ctrl) anything                          nothing
//   Ctrl+Alt      anything                          nothing (AltGr characters come as text)
//
// Returns the byte, or -1 when the key types no control byte (printable
// characters come from the keyboard layout: see keymap_types_printable).
int keymap_control_char(int key, unsigned mods);

// Whether a printable character typed with these modifiers reaches the
// console: yes without modifiers, with Shift, and with Ctrl+Alt (AltGr); no
// with Alt alone or Ctrl alone (their presses type control bytes or nothing).
bool keymap_types_printable(unsigned mods);

// The key of a US-layout character (letters and digits of the main row,
// space, punctuation), and whether Shift types it; vk_none for the others.
int keymap_key_of_char(std::uint8_t ch, bool& shifted);

// Appends the events of one key press: key_down (unless key is vk_none), then
// char_typed with the control byte of keymap_control_char, else with ch when
// ch is a printable byte (32 ... 255 but 127) and keymap_types_printable.
// ch < 0 means the key itself types nothing.
void keymap_press(int key, unsigned mods, int ch, std::vector<display_event>& out);

}  // namespace platform
