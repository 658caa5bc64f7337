// keyboard: the key queue, braille chords and the backend's events (see
// keyboard.h).
#include "console/keyboard.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "console/console_state.h"
#include "platform/audio.h"
#include "platform/braille.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/keyscript.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace console {

namespace detail {

// Turns the backend's keyboard events into bytes in the shared 64-byte key queue and hands them
// out in order; push_key silently drops a byte when the queue is full. Typed characters go in as
// one byte and special keys as 0 followed by a code, and the handlers check for free room first so
// a two-byte code is never split. In braille mode the six chord keys and the space bar set bits on
// key-down, and the chord becomes one character through braille_table once its keys are released,
// with the mode-2 sign rules applied. wait_key blocks by pumping events, playing script steps or
// waiting on the braille display, and it ends the program when no key can ever arrive.
void push_key(uint8_t b) {
  if (state.queue_count < key_queue_capacity) state.queue[state.queue_count++] = b;
}

}  // namespace detail

using namespace detail;

namespace {

// Braille chord bits: dots 1-6 are bits 0-5, the space bar bit 6.
//   bit  6     5  4  3  2  1  0
//        space d6 d5 d4 d3 d2 d1
constexpr unsigned space_bar_bit = 64;

// Special keys: virtual key, code, code with Ctrl.
struct special_key {
  int key;       // virtual key
  uint8_t code;  // code without Ctrl
  uint8_t ctrl;  // code with Ctrl held
};

// on_key_down searches this table in order and the first entry with the key wins; F1 to F10 are
// taken as consecutive virtual keys from vk_f1.
constexpr special_key special_key_table[] = {
    {platform::vk_f1, key::f1, key::ctrl_f1},
    {platform::vk_f1 + 1, key::f2, key::ctrl_f2},
    {platform::vk_f1 + 2, key::f3, key::ctrl_f3},
    {platform::vk_f1 + 3, key::f4, key::ctrl_f4},
    {platform::vk_f1 + 4, key::f5, key::ctrl_f5},
    {platform::vk_f1 + 5, key::f6, key::ctrl_f6},
    {platform::vk_f1 + 6, key::f7, key::ctrl_f7},
    {platform::vk_f1 + 7, key::f8, key::ctrl_f8},
    {platform::vk_f1 + 8, key::f9, key::ctrl_f9},
    {platform::vk_f1 + 9, key::f10, key::ctrl_f10},
    {platform::vk_f11, key::f11, key::ctrl_f11},
    {platform::vk_f12, key::f12, key::ctrl_f12},
    {platform::vk_insert, key::insert, key::ctrl_insert},
    {platform::vk_delete, key::del, key::del},
    {platform::vk_home, key::home, key::ctrl_home},
    {platform::vk_end, key::end, key::ctrl_end},
    {platform::vk_prior, key::page_up, key::ctrl_page_up},
    {platform::vk_next, key::page_down, key::ctrl_page_down},
    {platform::vk_up, key::up, key::ctrl_up},
    {platform::vk_down, key::down, key::ctrl_down},
    {platform::vk_left, key::left, key::ctrl_left},
    {platform::vk_right, key::right, key::ctrl_right},
};

// Indexed by the letter's offset from vk_a; the value is queued as the code after 0 for an Alt
// letter.
constexpr uint8_t letter_scan_codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// Digit 0 ... 9.
constexpr uint8_t alt_digit_codes[10] = {
    key::ctrl_alt_0, key::ctrl_alt_1, key::ctrl_alt_2, key::ctrl_alt_3, key::ctrl_alt_4,
    key::ctrl_alt_5, key::ctrl_alt_6, key::ctrl_alt_7, key::ctrl_alt_8, key::ctrl_alt_9};

// Windows-1252 characters of the 64 dot patterns (dot 1 = bit 0 ... dot 6 = bit 5).
constexpr uint8_t braille_table[64] = {
    ' ',  'a',  ',',  'b',  '\'', 'k', ';', 'l',  '^',  'c',  'i',  'f',  0xED, 'm', 's',  'p',
    '~',  'e',  ':',  'h',  '*',  'o', '!', 'r',  0xAC, 'd',  'j',  'g',  0xE3, 'n', 't',  'q',
    0xFD, 0xE2, '?',  0xEA, '-',  'u', '"', 'v',  '{',  0xEE, 0xF5, 0xE0, 0xF3, 'x', 0xE8, 0xE7,
    '$',  0xFB, 0xFF, 0xFC, '}',  'z', '=', 0xE1, '_',  0xF4, 'w',  0xEF, '#',  'y', 0xFA, 0xE9,
};

// The keyboard's magnifier: Ctrl+Alt+Z.
constexpr int magnifier_key = platform::vk_a + ('Z' - 'A');

bool ctrl_held(unsigned mods) {
  return mods & platform::mod_ctrl;
}

// F, D and S give dots 1 to 3 and J, K and L give dots 4 to 6; 0 tells callers the key is not a
// chord key.
unsigned braille_bit(int key) {
  switch (key) {
    case platform::vk_a + ('F' - 'A'):
      return 1;
    case platform::vk_a + ('D' - 'A'):
      return 2;
    case platform::vk_a + ('S' - 'A'):
      return 4;
    case platform::vk_a + ('J' - 'A'):
      return 8;
    case platform::vk_a + ('K' - 'A'):
      return 16;
    case platform::vk_a + ('L' - 'A'):
      return 32;
    case platform::vk_space:
      return space_bar_bit;
    default:
      return 0;
  }
}

bool is_letter_key(int key) {
  return key >= platform::vk_a && key < platform::vk_a + 26;
}

// Drops all mode-2 sign state; it is called when braille is switched off, when a chord includes
// the space bar, and when a non-chord key or a Ctrl key is released.
void clear_signs() {
  state.number_mode = false;
  state.capital_pending = false;
  state.capital_lock = false;
}

// Sign rules of mode 2; false when the character is swallowed.
bool apply_signs(uint8_t& ch) {
  // Number mode turns a to i into 1 to 9, j into 0 and an apostrophe into a full stop, so a chord
  // giving c yields 3. It lasts across characters until a tilde, which ends it but is still
  // queued.
  if (state.number_mode) {
    if (ch == '\'') {
      ch = '.';
    } else if (ch >= 'a' && ch <= 'i') {
      ch = static_cast<uint8_t>('1' + (ch - 'a'));
    } else if (ch == 'j') {
      ch = '0';
    } else if (ch == '~') {
      state.number_mode = false;
    }
  }
  // Capitals are applied after the number mapping, so digits stay as they are.
  if ((state.capital_pending || state.capital_lock) && ch >= 'a' && ch <= 'z') {
    ch = platform::upper_char(ch);
  }
  // The number sign only switches number mode on and is not queued.
  if (ch == '#') {
    state.number_mode = true;
    return false;
  }
  // A first brace makes the next letter a capital and a second one while that is pending locks
  // capitals; the lock lasts until clear_signs, since only capital_pending is reset below.
  if (ch == '{') {
    if (state.capital_pending) state.capital_lock = true;
    state.capital_pending = true;
    return false;
  }
  // Any character that is queued uses up a pending capital.
  state.capital_pending = false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Keyboard.

bool key_available() {
  // Pumping lets backend events, due script steps and braille display keys reach the queue before
  // the count is read.
  ensure_console();
  pump_all_messages();
  return state.queue_count > 0;
}

uint8_t wait_key() {
  // A caret forced on by caret_on is hidden and no longer forced once a key is read.
  if (state.caret_forced) {
    hide_caret();
    state.caret_forced = false;
  }
  if (!key_available()) {
    state.waiting_for_key = true;
    if (state.has_focus) show_caret();
    for (;;) {
      // What the magnifier's key did is told while the program waits.
      tell_magnifier_news();
      if (key_available()) break;
      // Each step performed may queue keys, so the loop goes back and checks the queue before
      // waiting again.
      if (platform::keyscript_active()) {
        platform::key_step step;
        if (platform::keyscript_next(platform::clock_ms(), true, step)) {
          perform_step(step);
          continue;
        }
        // The braille display's keys may still come when the script is done.
        if (platform::keyscript_exhausted() && !platform::braille_awaited()) {
          terminate_program();
        }
      } else if ((is_headless() || state.finished) && !platform::braille_awaited()) {
        // No keyboard: nothing will ever come.
        terminate_program();
      }
      if (is_headless() && platform::braille_awaited() &&
          (!platform::keyscript_active() || platform::keyscript_exhausted())) {
        // Only the display can send a key now: it is waited for in real time.
        platform::braille_wait(50);
      } else {
        // Otherwise the loop waits up to 50 ms for a backend event and then repeats.
        wait_for_message(50);
      }
    }
    if (state.has_focus) hide_caret();
    state.waiting_for_key = false;
  }
  const uint8_t b = state.queue[0];
  // queue_count is decremented before it serves as the byte count: with 3 bytes queued, the 2
  // behind the first move down.
  std::memmove(state.queue, state.queue + 1, --state.queue_count);
  return b;
}

void queue_key(uint8_t byte) {
  push_key(byte);
}

unsigned held_modifiers() {
  return state.held_mods;
}

int key_queue_count() {
  return state.queue_count;
}

// The loop ends only on Enter, which is not stored because 13 is below 32. Two bytes are kept for
// the line end, so with capacity 10 at most 8 characters are stored and echoed and further ones
// are dropped; backspace removes one and echoes byte 8, which grid_write turns into erasing the
// cell to the left.
uint16_t console_read_line(char* buffer, uint16_t capacity) {
  int i = 0;
  uint8_t b;
  do {
    b = wait_key();
    if (b == key::backspace) {
      if (i > 0) {
        --i;
        console_write_char(8);
      }
    } else if (b >= 32) {
      if (i < static_cast<int>(capacity) - 2) {
        buffer[i++] = static_cast<char>(b);
        console_write_char(b);
      }
    }
  } while (b != key::enter);
  // The line end is stored as far as the buffer holds it.
  if (i < capacity) buffer[i] = 13;
  if (i + 1 < capacity) buffer[i + 1] = 10;
  console_write("\r\n", 2);
  // Example: capacity 1 with an empty line stores only the 13 and returns 1.
  return static_cast<uint16_t>(std::min<int>(i + 2, capacity));
}

void set_braille_mode(int mode) {
  // Values above 2 wrap to 1, so Ctrl+Alt+F11 in mode 2 asks for 3 and gets mode 1; negative
  // values become 0.
  if (mode > 2) mode = 1;
  if (mode < 0) mode = 0;
  if (mode != 0 && state.backend && !state.backend->can_report_key_up()) {
    // Without key releases a chord never ends: the braille keys and every
    // letter would be lost. The mode stays off (its low tone), and the
    // console says why once.
    if (!state.no_chords_said && state.created) {
      state.no_chords_said = true;
      // When the cursor is not at column 0, the note starts on a fresh line.
      if (state.grid.cursor_x > 0) console_write("\r\n", 2);
      const char* note =
          "Terminal sem aviso de tecla solta: o modo braille (acordes) fica desligado.\r\n";
      console_write(note, std::strlen(note));
    }
    state.braille_chord = state.braille_keys_down = 0;
    clear_signs();
    tone_for(100, 200);
    state.braille = 0;
    return;
  }
  // Switching off drops any half-typed chord and the signs, and the low tone sounds only if a mode
  // was on. Switching on plays two tones, the second higher for mode 1 and lower for mode 2;
  // tone_for blocks while each tone plays.
  if (mode == 0) {
    state.braille_chord = state.braille_keys_down = 0;
    clear_signs();
    if (state.braille != 0) tone_for(100, 200);
  } else {
    tone_for(800, 200);
    tone_for(mode == 1 ? 1600 : 400, 200);
  }
  state.braille = mode;
}

int braille_mode() {
  return state.braille;
}

// In braille mode, letters and space are dropped here because the same keys are read as chord bits
// on key-down and key-up; digits and punctuation still arrive as typed.
void on_char_typed(uint8_t ch, unsigned mods) {
  state.held_mods = mods;
  if (state.braille != 0 && (ch == ' ' || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) {
    return;
  }
  // When the queue is full the byte is dropped before the Ctrl mappings are applied.
  if (state.queue_count >= key_queue_capacity) return;
  if (ch == key::backspace && ctrl_held(mods)) {
    ch = key::ctrl_backspace;
  } else if (ch == key::enter && ctrl_held(mods)) {
    ch = key::ctrl_enter;
  }
  push_key(ch);
}

// Every key-down is claimed, including unknown keys; with break handling on, the cancel key ends
// the program at once.
bool on_key_down(int key, unsigned mods) {
  state.held_mods = mods;
  const bool ctrl = ctrl_held(mods);
  if (state.break_handling && key == platform::vk_cancel) terminate_program();
  // Alt combinations are tested before the chord keys, so the Ctrl+Alt mode and magnifier keys
  // still work while chords are being typed.
  if (mods & platform::mod_alt) {
    if (ctrl && key == platform::vk_f12) {
      set_braille_mode(0);
      return true;
    }
    if (ctrl && key == platform::vk_f11) {
      set_braille_mode(state.braille + 1);
      return true;
    }
    if (ctrl && key == magnifier_key) {
      toggle_cursor_magnifier();
      return true;
    }
    // An Alt letter or digit needs two free slots; otherwise both bytes are dropped, but the key
    // is still claimed.
    if (is_letter_key(key) || (key >= platform::vk_0 && key <= platform::vk_0 + 9)) {
      if (state.queue_count <= key_queue_capacity - 2) {
        push_key(0);
        push_key(is_letter_key(key) ? letter_scan_codes[key - platform::vk_a]
                                    : alt_digit_codes[key - platform::vk_0]);
      }
      return true;
    }
  }
  // Without Ctrl, a chord key adds its bit to the chord, which collects every key pressed since
  // the chord began, and to braille_keys_down, which holds only the keys still down.
  if (!ctrl && state.braille != 0 && braille_bit(key) != 0) {
    state.braille_chord |= braille_bit(key);
    state.braille_keys_down |= braille_bit(key);
    return true;
  }
  // A special key needs room for two bytes, and a key missing from the table queues nothing.
  if (state.queue_count > key_queue_capacity - 2) return true;
  for (const special_key& k : special_key_table) {
    if (k.key != key) continue;
    uint8_t code = k.code;
    // Ctrl is tested before Shift, so Ctrl+Shift+Insert queues ctrl_insert.
    if (ctrl) {
      code = k.ctrl;
    } else if (key == platform::vk_insert && (mods & platform::mod_shift)) {
      code = key::shift_insert;
    }
    push_key(0);
    push_key(code);
    break;
  }
  return true;
}

// Returns false, leaving the release to others, when braille is off or the key is not a space, a
// letter or a key released without Ctrl.
bool on_key_up(int key, unsigned mods) {
  state.held_mods = mods;
  if (state.braille == 0) return false;
  // A release with Ctrl held, or of any key that is neither space nor a letter, breaks braille
  // entry, so the signs are cleared.
  if (ctrl_held(mods) || !(key == platform::vk_space || is_letter_key(key))) {
    clear_signs();
    // A braille key let go with Ctrl held is up all the same: were it kept
    // as held, no later chord could end. A chord left with no key held is
    // dropped.
    state.braille_keys_down &= ~braille_bit(key);
    if (state.braille_keys_down == 0) state.braille_chord = 0;
    return false;
  }
  // A key without a braille bit changes nothing here, and the chord becomes a character only once
  // no chord key is still down; earlier releases only return true.
  state.braille_keys_down &= ~braille_bit(key);
  if (state.braille_keys_down != 0) return true;
  uint8_t ch;
  bool queue_it = true;
  // A chord with the space bar clears the signs. Space alone queues a space, and space with dots
  // queues the table character masked to its low five bits, a control byte: an entry of c (99)
  // gives 3, which is key::ctrl_c.
  if (state.braille_chord & space_bar_bit) {
    clear_signs();
    ch = state.braille_chord == space_bar_bit
             ? ' '
             : static_cast<uint8_t>(braille_table[state.braille_chord & 63] & 0x1F);
  } else {
    ch = braille_table[state.braille_chord & 63];
    if (state.braille == 2) queue_it = apply_signs(ch);
  }
  // Queuing needs one free slot, and the chord is cleared whether or not its character was queued.
  if (queue_it && state.queue_count <= key_queue_capacity - 1) push_key(ch);
  state.braille_chord = 0;
  return true;
}

void dispatch_display_event(const platform::display_event& e) {
  switch (e.type) {
    case platform::display_event_type::char_typed:
      on_char_typed(e.ch, e.mods);
      break;
    case platform::display_event_type::key_down: {
      // Ctrl+Alt combinations are not system keys, so the braille-mode and magnifier keys reach
      // on_key_down.
      const bool alt_alone = (e.mods & platform::mod_alt) && !(e.mods & platform::mod_ctrl);
      const bool system_key =
          alt_alone || (e.key == platform::vk_f10 && !(e.mods & platform::mod_ctrl));
      if (system_key &&
          !(state.break_handling && (e.key == platform::vk_left || e.key == platform::vk_right))) {
        break;
      }
      on_key_down(e.key, e.mods);
      break;
    }
    case platform::display_event_type::key_up:
      on_key_up(e.key, e.mods);
      break;
    // On a focus change the caret is shown or hidden only if a key wait or a forced caret wants
    // it.
    case platform::display_event_type::focus_gained:
      state.has_focus = true;
      if (state.waiting_for_key || state.caret_forced) show_caret();
      break;
    case platform::display_event_type::focus_lost:
      if (state.waiting_for_key || state.caret_forced) hide_caret();
      state.has_focus = false;
      break;
    // Neither call returns, since both end the program, so no break follows these two cases.
    case platform::display_event_type::close_requested:
      close_console_and_exit();
    case platform::display_event_type::quit_requested:
      terminate_program();
    case platform::display_event_type::wake:
    case platform::display_event_type::none:
      break;
  }
}

// A linear search: the first entry matching both the extended flag and the code is returned, so a
// later duplicate in a table is never found.
const key_help* find_key_help(std::span<const key_help> table, bool extended, uint8_t code) {
  for (const key_help& k : table) {
    if (k.extended == extended && k.code == code) return &k;
  }
  return nullptr;
}

}  // namespace console
