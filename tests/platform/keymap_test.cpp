// Tests of the key translation of the terminal and window backends. Each row
// gives what the terminal sends or what SDL reports for one key, and the bytes
// the console's key queue must then hold. The bytes are worked out from the
// events by `queued`, which follows the console's key handlers (the special
// key table, the Alt codes, the system-key rule and the typed characters), so
// each row reads like the key table itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "platform/display.h"
#include "platform/keymap_common.h"
#include "platform/keymap_sdl.h"
#include "platform/keymap_term.h"
#include "tests/support/special_keys.h"

namespace {

using bytes = std::vector<int>;

// Ctrl+Alt+letter: the letter's scan code (the console names only Q, W, E).
constexpr int letter_scan_codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The bytes the console queues for these events (braille mode off).
bytes queued(const std::vector<platform::display_event>& events) {
  // q holds the bytes in the order the console would queue them. Events are handled one at a time,
  // so an input that carries several keys yields their bytes one after another, as in the row
  // "ab\x1b[Ac".
  bytes q;
  for (const platform::display_event& e : events) {
    // Each modifier is read from its own bit of mods, so any mix may be set and every branch below
    // tests them separately.
    const bool ctrl = e.mods & platform::mod_ctrl, alt = e.mods & platform::mod_alt,
               shift = e.mods & platform::mod_shift;
    // Typed characters skip the system-key rule and the key table and are queued as they are. Only
    // Backspace and Enter with Ctrl are swapped for the console's Ctrl codes.
    if (e.type == platform::display_event_type::char_typed) {
      if (e.ch == console::key::backspace && ctrl) {
        q.push_back(console::key::ctrl_backspace);
      } else if (e.ch == console::key::enter && ctrl) {
        q.push_back(console::key::ctrl_enter);
      } else {
        q.push_back(e.ch);
      }
      // The continue keeps a character event from also going through the key-press handling below.
      continue;
    }
    // Releases, focus reports and any other event type add nothing to the queue.
    if (e.type != platform::display_event_type::key_down) continue;
    // System keys: with Alt and no Ctrl only Left and Right get through; F10 never.
    if (e.key == platform::vk_f10) continue;
    // Alt without Ctrl drops every key except Left and Right. For example, Alt+Up queues nothing,
    // while Alt+Left goes on to the key table and queues {0, left}. With Ctrl held as well, the
    // key goes on, and that is how Ctrl+Alt letters and digits reach the branch below.
    if (alt && !ctrl && e.key != platform::vk_left && e.key != platform::vk_right) continue;
    if (alt) {
      // Letters are taken as consecutive from vk_a. The offset 0..25 indexes letter_scan_codes, so
      // Ctrl+Alt+A gives {0, 30} and Ctrl+Alt+Z (offset 25) gives {0, 44}, as the Ctrl+Alt rows
      // expect.
      if (e.key >= platform::vk_a && e.key < platform::vk_a + 26) {
        q.insert(q.end(), {0, letter_scan_codes[e.key - platform::vk_a]});
        continue;
      }
      // Digit 0 has its own code. Digits 1..9 are counted on from ctrl_alt_1, so Ctrl+Alt+5 queues
      // 0 and then ctrl_alt_1 + 4.
      if (e.key >= platform::vk_0 && e.key <= platform::vk_0 + 9) {
        q.insert(q.end(), {0, e.key == platform::vk_0
                                  ? console::key::ctrl_alt_0
                                  : console::key::ctrl_alt_1 + (e.key - platform::vk_0 - 1)});
        continue;
      }
    }
    // Each row that matches adds a 0 prefix and one code, so each key is expected to appear once
    // in special_key_rows. A key press with no row adds nothing, so a letter pressed with Ctrl
    // counts only through its char_typed event.
    for (const special_key_codes& r : special_key_rows) {
      if (r.key != e.key) continue;
      q.push_back(0);
      // Ctrl takes precedence over Shift, so Ctrl+Shift+Insert picks r.ctrl. Shift changes the
      // code only for Insert, so Shift with any other key queues the plain code, as the Shift rows
      // of both tables expect.
      q.push_back(ctrl                                      ? r.ctrl
                  : (e.key == platform::vk_insert && shift) ? console::key::shift_insert
                                                            : r.plain);
    }
  }
  return q;
}

// Decodes a whole terminal input (no more bytes to come) into events.
std::vector<platform::display_event> term_events(const std::string& input) {
  // Each decode call appends its events to out, so out ends up with the events of the whole input
  // in order.
  std::vector<platform::display_event> out;
  // The decoder reads unsigned bytes, so bytes from 0x80 up, as in UTF-8 text, are seen as
  // 128..255.
  const auto* p = reinterpret_cast<const std::uint8_t*>(input.data());
  std::size_t at = 0;
  while (at < input.size()) {
    // Passing false says no more bytes follow, so a cut sequence has to be settled now rather than
    // held back. The call returns how many bytes it used, counted from p + at.
    std::size_t used = platform::keymap_term_decode(p + at, input.size() - at, false, out);
    // A zero return with input still left would loop forever. So the failure is recorded with the
    // offset, and the rest of the input is skipped.
    if (used == 0) ADD_FAILURE() << "no progress at " << at;
    if (used == 0) break;
    at += used;
  }
  return out;
}

// Makes input bytes readable in failure messages. ESC becomes \e, other control and non-ASCII
// bytes become \xNN, and printable ASCII stays as it is. For example, "\x1b[A" shows as \e[A and
// "\xc3\xa9" shows as \xC3\xA9.
std::string show(const std::string& s) {
  std::string out;
  // Reading each byte as unsigned char keeps bytes above 127 at 128..255, so the range test below
  // sends them to the hex form.
  for (unsigned char c : s) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c < 32 || c >= 127) {
      // "\x", two hex digits and the terminator take 5 bytes, which fits in 8.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Pairs one complete terminal input with the bytes the console should queue for it; an empty
// expected list means the input queues nothing.
struct term_row {
  std::string input;  // what the terminal sends
  bytes expected;     // what the console queues
};

// clang-format off
const term_row term_rows[] = {
    // Function keys, plain (xterm and VT220 forms) and with Ctrl; F10 is a system key.
    {"\x1bOP", {0, console::key::f1}}, {"\x1bOQ", {0, console::key::f2}}, {"\x1bOR", {0, console::key::f3}},
    {"\x1bOS", {0, console::key::f4}}, {"\x1b[11~", {0, console::key::f1}}, {"\x1b[[A", {0, console::key::f1}},
    {"\x1b[[E", {0, console::key::f5}}, {"\x1b[15~", {0, console::key::f5}}, {"\x1b[17~", {0, console::key::f6}},
    {"\x1b[18~", {0, console::key::f7}}, {"\x1b[19~", {0, console::key::f8}}, {"\x1b[20~", {0, console::key::f9}},
    {"\x1b[21~", {}}, {"\x1b[23~", {0, console::key::f11}}, {"\x1b[24~", {0, console::key::f12}},
    {"\x1b[1;5P", {0, console::key::ctrl_f1}}, {"\x1b[1;5Q", {0, console::key::ctrl_f2}},
    {"\x1b[1;5R", {0, console::key::ctrl_f3}}, {"\x1b[1;5S", {0, console::key::ctrl_f4}},
    {"\x1bO5P", {0, console::key::ctrl_f1}}, {"\x1b[15;5~", {0, console::key::ctrl_f5}},
    {"\x1b[17;5~", {0, console::key::ctrl_f6}}, {"\x1b[18;5~", {0, console::key::ctrl_f7}},
    {"\x1b[19;5~", {0, console::key::ctrl_f8}}, {"\x1b[20;5~", {0, console::key::ctrl_f9}}, {"\x1b[21;5~", {}},
    {"\x1b[23;5~", {0, console::key::ctrl_f11}}, {"\x1b[24;5~", {0, console::key::ctrl_f12}},
    {"\x1b[20^", {0, console::key::ctrl_f9}}, {"\x1b[15;2~", {0, console::key::f5}}, {"\x1b[1;2P", {0, console::key::f1}},
    // Insert: Shift 254, Ctrl 255; Delete the same either way.
    {"\x1b[2~", {0, console::key::insert}}, {"\x1b[2;2~", {0, console::key::shift_insert}},
    {"\x1b[2;5~", {0, console::key::ctrl_insert}}, {"\x1b[2$", {0, console::key::shift_insert}},
    {"\x1b[2^", {0, console::key::ctrl_insert}}, {"\x1b[3~", {0, console::key::del}}, {"\x1b[3;5~", {0, console::key::del}},
    {"\x1b[3;2~", {0, console::key::del}},
    // Home, End, Page Up, Page Down.
    {"\x1b[H", {0, console::key::home}}, {"\x1bOH", {0, console::key::home}}, {"\x1b[1~", {0, console::key::home}},
    {"\x1b[7~", {0, console::key::home}}, {"\x1b[1;5H", {0, console::key::ctrl_home}}, {"\x1b[F", {0, console::key::end}},
    {"\x1bOF", {0, console::key::end}}, {"\x1b[4~", {0, console::key::end}}, {"\x1b[1;5F", {0, console::key::ctrl_end}},
    {"\x1b[5~", {0, console::key::page_up}}, {"\x1b[5;5~", {0, console::key::ctrl_page_up}},
    {"\x1b[6~", {0, console::key::page_down}}, {"\x1b[6;5~", {0, console::key::ctrl_page_down}},
    {"\x1b[5;2~", {0, console::key::page_up}},
    // Arrows: plain, application mode, Ctrl, Shift, rxvt forms.
    {"\x1b[A", {0, console::key::up}}, {"\x1b[B", {0, console::key::down}}, {"\x1b[D", {0, console::key::left}},
    {"\x1b[C", {0, console::key::right}}, {"\x1bOA", {0, console::key::up}}, {"\x1bOB", {0, console::key::down}},
    {"\x1bOD", {0, console::key::left}}, {"\x1bOC", {0, console::key::right}}, {"\x1b[1;5A", {0, console::key::ctrl_up}},
    {"\x1b[1;5B", {0, console::key::ctrl_down}}, {"\x1b[1;5D", {0, console::key::ctrl_left}},
    {"\x1b[1;5C", {0, console::key::ctrl_right}}, {"\x1b[1;2A", {0, console::key::up}}, {"\x1bOa", {0, console::key::ctrl_up}},
    {"\x1b[a", {0, console::key::up}}, {"\x1b[1;6C", {0, console::key::ctrl_right}},
    // Alt alone: only Left and Right reach the console.
    {"\x1b[1;3D", {0, console::key::left}}, {"\x1b[1;3C", {0, console::key::right}}, {"\x1b[1;3A", {}}, {"\x1bq", {}},
    {"\x1b[1;3P", {}},
    // Ctrl+Alt letters and digits (ESC prefix, modifyOtherKeys, CSI u).
    {"\x1b\x11", {0, console::key::ctrl_alt_q}}, {"\x1b\x01", {0, 30}}, {"\x1b\x1a", {0, 44}},
    {"\x1b\x08", {0, 35}}, {"\x1b\x09", {0, 23}}, {"\x1b\x0a", {0, 36}}, {"\x1b\x0d", {0, 50}},
    {"\x1b" "0", {0, console::key::ctrl_alt_0}}, {"\x1b" "1", {0, console::key::ctrl_alt_1}},
    {"\x1b" "9", {0, console::key::ctrl_alt_9}}, {"\x1b[27;7;53~", {0, console::key::ctrl_alt_5}},
    {"\x1b[27;7;113~", {0, console::key::ctrl_alt_q}}, {"\x1b[113;7u", {0, console::key::ctrl_alt_q}},
    {"\x1b[48;7u", {0, console::key::ctrl_alt_0}},
    // Ctrl+letters and the control keys.
    {"\x01", {1}}, {"\x03", {console::key::ctrl_c}}, {"\x1a", {26}}, {"\x08", {console::key::ctrl_backspace}},
    {"\r", {console::key::enter}}, {"\n", {console::key::ctrl_enter}}, {"\x7f", {console::key::backspace}}, {"\t", {console::key::tab}},
    {"\x1b[Z", {console::key::tab}}, {"\x1b", {console::key::esc}}, {std::string(1, '\0'), {console::key::space}},
    {"\x1c", {console::key::ctrl_backslash}}, {"\x1d", {29}}, {"\x1b[13;5u", {console::key::ctrl_enter}},
    {"\x1b[127;5u", {console::key::ctrl_backspace}}, {"\x1b[27;5;13~", {console::key::ctrl_enter}},
    {"\x1b[99;5u", {console::key::ctrl_c}}, {"\x1bOM", {console::key::enter}},
    // Text: ASCII and UTF-8 to Windows-1252; characters outside it are dropped.
    {"a", {'a'}}, {"Z", {'Z'}}, {"5", {'5'}}, {" ", {' '}}, {"<", {'<'}}, {"\xc3\xa9", {0xE9}},
    {"\xc3\xa7\xc3\x83", {0xE7, 0xC3}}, {"\xe2\x82\xac", {0x80}}, {"\xc2\xba", {0xBA}},
    {"\xce\xa9", {}}, {"\xf0\x9f\x98\x80", {}}, {"\xff", {}},
    // Several keys in one read; Esc twice; unknown sequences are skipped.
    {"ab\x1b[Ac", {'a', 'b', 0, console::key::up, 'c'}}, {"\x1b\x1b", {console::key::esc, console::key::esc}},
    {"\x1b[99~x", {'x'}}, {"\x1b[>0;1;2cx", {'x'}},
};
// clang-format on

TEST(TerminalKeys, EveryRowQueuesTheDesignedBytes) {
  // Each row is decoded as a whole input and then passed through queued, so the decoder and the
  // console's key rules are checked together. The message shows the input with its escapes spelled
  // out.
  for (const term_row& row : term_rows) {
    EXPECT_EQ(queued(term_events(row.input)), row.expected) << show(row.input);
  }
}

// The decoder reports a special key as a single key_down, even with modifiers set. It adds no
// char_typed event and no release.
TEST(TerminalKeys, SpecialKeysAreKeyDownsWithoutCharactersOrReleases) {
  std::vector<platform::display_event> ev = term_events("\x1b[2;2~");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].type, platform::display_event_type::key_down);
  EXPECT_EQ(ev[0].key, platform::vk_insert);
  // mods is unsigned, so the modifier constant is widened before the comparison.
  EXPECT_EQ(ev[0].mods, unsigned{platform::mod_shift});

  // The xterm modifier parameter 7 is 1 + Alt 2 + Ctrl 4, so both flags must be set on the F11
  // key.
  ev = term_events("\x1b[23;7~");  // Ctrl+Alt+F11: the braille mode key
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].key, platform::vk_f11);
  EXPECT_EQ(ev[0].mods, unsigned{platform::mod_ctrl | platform::mod_alt});

  // A control byte gives two events. First comes a key_down for the letter with Ctrl (vk_a + 2 is
  // C), then a char_typed carrying the byte itself.
  ev = term_events("\x03");  // Ctrl+C: the key, then the byte 3
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].type, platform::display_event_type::key_down);
  EXPECT_EQ(ev[0].key, platform::vk_a + 2);
  EXPECT_EQ(ev[0].mods, unsigned{platform::mod_ctrl});
  EXPECT_EQ(ev[1].type, platform::display_event_type::char_typed);
  EXPECT_EQ(ev[1].ch, 3);

  // The input mixes letters, an arrow, Enter and UTF-8 text. A terminal sends no releases, so none
  // of the events may be a key_up.
  ev = term_events("Qx\x1b[A\r\xc3\xa9");
  for (const platform::display_event& e : ev)
    EXPECT_NE(e.type, platform::display_event_type::key_up);
  ASSERT_GE(ev.size(), 2u);
  // An uppercase letter is reported as its letter key (vk_a + 16 is Q) with Shift set.
  EXPECT_EQ(ev[0].key, platform::vk_a + 16);  // Q: its key with Shift
  EXPECT_EQ(ev[0].mods, unsigned{platform::mod_shift});
}

// With more bytes possible (true), the prefix of an escape sequence or of a UTF-8 character
// returns 0 and adds no event. The caller must keep those bytes and call again with them once more
// arrive.
TEST(TerminalKeys, CutSequencesWaitForMoreBytes) {
  std::vector<platform::display_event> out;
  for (std::string part :
       {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\xc3", "\xe2\x82", "\x1b[[", "\x1b\xc3"}) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(part.data());
    EXPECT_EQ(platform::keymap_term_decode(p, part.size(), true, out), 0u) << show(part);
  }
  EXPECT_TRUE(out.empty());
  // With nothing more to come: a lone ESC is Esc, a cut sequence is dropped.
  std::string cut = "\x1b[1;5";
  // The same cut CSI, with nothing more to come, is used up whole (its full length is returned)
  // and produces no event.
  EXPECT_EQ(platform::keymap_term_decode(reinterpret_cast<const std::uint8_t*>(cut.data()),
                                         cut.size(), false, out),
            cut.size());
  EXPECT_TRUE(out.empty());
  // A single ESC byte with nothing after it settles to the Esc key.
  std::uint8_t lone = 0x1B;
  EXPECT_EQ(platform::keymap_term_decode(&lone, 1, false, out), 1u);
  EXPECT_EQ(queued(out), bytes{console::key::esc});
  // Empty input uses no bytes; out still holds the Esc event from the call before.
  EXPECT_EQ(platform::keymap_term_decode(&lone, 0, false, out), 0u);
}

// The focus-in and focus-out reports become focus events, in the order they arrive.
TEST(TerminalKeys, FocusReports) {
  std::vector<platform::display_event> ev = term_events("\x1b[I\x1b[O");
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].type, platform::display_event_type::focus_gained);
  EXPECT_EQ(ev[1].type, platform::display_event_type::focus_lost);
}

// --- Window (SDL) ---

struct sdl_row {
  // The layout's key symbol. A row may carry a non-Latin symbol and still be expected to map by
  // scan code.
  SDL_Keycode sym;
  // The physical key; none means the row expects the mapping to come from sym alone.
  SDL_Scancode scancode;
  // SDL modifier bits, built from the constants below.
  Uint16 kmod;
  bytes expected;
};

// Each modifier is stood for by its left-hand SDL flag. KMOD_MODE is SDL's AltGr flag, which
// keymap_sdl_mods turns into Ctrl+Alt, and KMOD_NUM is the Num Lock state, which decides the
// keypad rows.
constexpr Uint16 ctrl = KMOD_LCTRL, alt = KMOD_LALT, shift = KMOD_LSHIFT, altgr = KMOD_MODE,
                 num = KMOD_NUM;
constexpr SDL_Scancode none = SDL_SCANCODE_UNKNOWN;

// clang-format off
const sdl_row sdl_rows[] = {
    {SDLK_F1, none, 0, {0, console::key::f1}}, {SDLK_F2, none, 0, {0, console::key::f2}},
    {SDLK_F3, none, 0, {0, console::key::f3}}, {SDLK_F4, none, 0, {0, console::key::f4}},
    {SDLK_F5, none, 0, {0, console::key::f5}}, {SDLK_F6, none, 0, {0, console::key::f6}},
    {SDLK_F7, none, 0, {0, console::key::f7}}, {SDLK_F8, none, 0, {0, console::key::f8}},
    {SDLK_F9, none, 0, {0, console::key::f9}}, {SDLK_F10, none, 0, {}}, {SDLK_F11, none, 0, {0, console::key::f11}},
    {SDLK_F12, none, 0, {0, console::key::f12}}, {SDLK_F1, none, ctrl, {0, console::key::ctrl_f1}},
    {SDLK_F8, none, ctrl, {0, console::key::ctrl_f8}}, {SDLK_F9, none, ctrl, {0, console::key::ctrl_f9}},
    {SDLK_F12, none, ctrl, {0, console::key::ctrl_f12}}, {SDLK_F5, none, shift, {0, console::key::f5}},
    {SDLK_F4, none, alt, {}}, {SDLK_INSERT, none, 0, {0, console::key::insert}},
    {SDLK_INSERT, none, shift, {0, console::key::shift_insert}},
    {SDLK_INSERT, none, ctrl, {0, console::key::ctrl_insert}},
    {SDLK_INSERT, none, ctrl | shift, {0, console::key::ctrl_insert}}, {SDLK_DELETE, none, 0, {0, console::key::del}},
    {SDLK_DELETE, none, ctrl, {0, console::key::del}}, {SDLK_HOME, none, 0, {0, console::key::home}},
    {SDLK_HOME, none, ctrl, {0, console::key::ctrl_home}}, {SDLK_END, none, 0, {0, console::key::end}},
    {SDLK_END, none, ctrl, {0, console::key::ctrl_end}}, {SDLK_PAGEUP, none, 0, {0, console::key::page_up}},
    {SDLK_PAGEUP, none, ctrl, {0, console::key::ctrl_page_up}},
    {SDLK_PAGEDOWN, none, 0, {0, console::key::page_down}},
    {SDLK_PAGEDOWN, none, ctrl, {0, console::key::ctrl_page_down}}, {SDLK_UP, none, 0, {0, console::key::up}},
    {SDLK_UP, none, ctrl, {0, console::key::ctrl_up}}, {SDLK_UP, none, shift, {0, console::key::up}},
    {SDLK_DOWN, none, 0, {0, console::key::down}}, {SDLK_DOWN, none, ctrl, {0, console::key::ctrl_down}},
    {SDLK_LEFT, none, 0, {0, console::key::left}}, {SDLK_LEFT, none, ctrl, {0, console::key::ctrl_left}},
    {SDLK_RIGHT, none, 0, {0, console::key::right}}, {SDLK_RIGHT, none, ctrl, {0, console::key::ctrl_right}},
    {SDLK_LEFT, none, alt, {0, console::key::left}}, {SDLK_RIGHT, none, alt, {0, console::key::right}},
    {SDLK_UP, none, alt, {}},
    // Keypad: navigation without Num Lock, digits (typed as text) with it.
    {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, {0, console::key::up}},
    {SDLK_KP_0, SDL_SCANCODE_KP_0, 0, {0, console::key::insert}},
    {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, {0, console::key::del}},
    {SDLK_KP_8, SDL_SCANCODE_KP_8, num, {}},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, {console::key::enter}},
    // Ctrl+Alt letters and digits; AltGr counts as Ctrl+Alt; Alt alone nothing.
    {SDLK_q, SDL_SCANCODE_Q, ctrl | alt, {0, console::key::ctrl_alt_q}},
    {SDLK_a, SDL_SCANCODE_A, ctrl | alt, {0, 30}}, {SDLK_z, SDL_SCANCODE_Z, ctrl | alt, {0, 44}},
    {SDLK_0, SDL_SCANCODE_0, ctrl | alt, {0, console::key::ctrl_alt_0}},
    {SDLK_1, SDL_SCANCODE_1, ctrl | alt, {0, console::key::ctrl_alt_1}},
    {SDLK_9, SDL_SCANCODE_9, ctrl | alt, {0, console::key::ctrl_alt_9}},
    {SDLK_q, SDL_SCANCODE_Q, altgr, {0, console::key::ctrl_alt_q}}, {SDLK_q, SDL_SCANCODE_Q, alt, {}},
    {SDLK_5, SDL_SCANCODE_5, alt, {}},
    // A letter by scan code when the layout's symbol is not Latin.
    {0x0444, SDL_SCANCODE_A, ctrl | alt, {0, 30}},
    // Ctrl+letters and the control keys.
    {SDLK_a, SDL_SCANCODE_A, ctrl, {1}}, {SDLK_c, SDL_SCANCODE_C, ctrl, {console::key::ctrl_c}},
    {SDLK_z, SDL_SCANCODE_Z, ctrl, {26}}, {SDLK_c, SDL_SCANCODE_C, ctrl | shift, {console::key::ctrl_c}},
    {SDLK_RETURN, none, 0, {console::key::enter}}, {SDLK_RETURN, none, ctrl, {console::key::ctrl_enter}},
    {SDLK_RETURN, none, alt, {}}, {SDLK_BACKSPACE, none, 0, {console::key::backspace}},
    {SDLK_BACKSPACE, none, ctrl, {console::key::ctrl_backspace}}, {SDLK_TAB, none, 0, {console::key::tab}},
    {SDLK_TAB, none, shift, {console::key::tab}}, {SDLK_TAB, none, ctrl, {}},
    {SDLK_ESCAPE, none, 0, {console::key::esc}}, {SDLK_SPACE, none, ctrl, {console::key::space}},
    {SDLK_LEFTBRACKET, none, ctrl, {console::key::esc}}, {SDLK_BACKSLASH, none, ctrl, {console::key::ctrl_backslash}},
    {SDLK_RIGHTBRACKET, none, ctrl, {29}},
    // Keys that type printable characters send them as text, not from the press.
    {SDLK_a, SDL_SCANCODE_A, 0, {}}, {SDLK_SPACE, none, 0, {}}, {SDLK_LSHIFT, none, shift, {}},
};
// clang-format on

TEST(WindowKeys, EveryRowQueuesTheDesignedBytes) {
  // Each row builds a keysym, feeds one key press and checks what queued makes of the events.
  // Printable keys pressed without Ctrl queue nothing here, because their characters come through
  // keymap_sdl_text instead.
  for (const sdl_row& row : sdl_rows) {
    // Value-initialised, so any field the row does not set is zero.
    SDL_Keysym ks{};
    ks.sym = row.sym;
    ks.scancode = row.scancode;
    ks.mod = row.kmod;
    std::vector<platform::display_event> ev;
    platform::keymap_sdl_key_down(ks, ev);
    EXPECT_EQ(queued(ev), row.expected)
        << SDL_GetKeyName(row.sym) << " sym " << row.sym << " mod " << row.kmod;
  }
}

// keymap_sdl_key turns a symbol, scan code and modifiers into a virtual key. Pause with Ctrl
// becomes vk_cancel, keypad 8 with Num Lock becomes a numpad digit, and a key it does not map
// gives vk_none.
TEST(WindowKeys, KeysMapToVirtualKeysAndReleasesAreReported) {
  EXPECT_EQ(platform::keymap_sdl_key(SDLK_PAUSE, SDL_SCANCODE_PAUSE, ctrl),
            int{platform::vk_cancel});
  EXPECT_EQ(platform::keymap_sdl_key(SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0), int{platform::vk_pause});
  EXPECT_EQ(platform::keymap_sdl_key(SDLK_KP_8, SDL_SCANCODE_KP_8, num), platform::vk_numpad0 + 8);
  EXPECT_EQ(platform::keymap_sdl_key(SDLK_f, SDL_SCANCODE_F, 0), platform::vk_a + 5);
  EXPECT_EQ(platform::keymap_sdl_key(SDLK_RALT, SDL_SCANCODE_RALT, 0), int{platform::vk_menu});
  EXPECT_EQ(platform::keymap_sdl_key(SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0),
            int{platform::vk_oem_1});
  // A known symbol decides the key even on the INTERNATIONAL1 scan code, but with symbol 0 the
  // scan code decides, giving vk_abnt_c1 below.
  EXPECT_EQ(platform::keymap_sdl_key(SDLK_SLASH, SDL_SCANCODE_INTERNATIONAL1, 0),
            int{platform::vk_oem_2});
  EXPECT_EQ(platform::keymap_sdl_key(0, SDL_SCANCODE_INTERNATIONAL1, 0), int{platform::vk_abnt_c1});
  EXPECT_EQ(platform::keymap_sdl_key(SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0),
            int{platform::vk_none});

  SDL_Keysym ks{};
  ks.sym = SDLK_j;
  ks.scancode = SDL_SCANCODE_J;
  std::vector<platform::display_event> ev;
  // A release gives one key_up with the virtual key; vk_a + 9 is J.
  platform::keymap_sdl_key_up(ks, ev);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].type, platform::display_event_type::key_up);
  EXPECT_EQ(ev[0].key, platform::vk_a + 9);
  ks.sym = SDLK_APPLICATION;
  ks.scancode = SDL_SCANCODE_APPLICATION;
  // Releasing a key that maps to vk_none adds no event, so ev still holds only the J release.
  platform::keymap_sdl_key_up(ks, ev);
  EXPECT_EQ(ev.size(), 1u);

  platform::keymap_sdl_mods(KMOD_RCTRL | KMOD_RSHIFT);
  // Right-hand modifiers count the same as left-hand ones.
  EXPECT_EQ(platform::keymap_sdl_mods(KMOD_RCTRL | KMOD_RSHIFT),
            unsigned{platform::mod_ctrl | platform::mod_shift});
  EXPECT_EQ(platform::keymap_sdl_mods(KMOD_MODE), unsigned{platform::mod_ctrl | platform::mod_alt});
  // Num Lock and Caps Lock are lock states, not modifiers, so they map to no flag.
  EXPECT_EQ(platform::keymap_sdl_mods(KMOD_NUM | KMOD_CAPS), 0u);
}

// One text input as UTF-8, the modifiers held while it was typed, and the bytes the console should
// queue.
struct text_row {
  const char* utf8;
  Uint16 kmod;
  bytes expected;
};

const text_row text_rows[] = {
    {"a", 0, {'a'}},
    {"A", shift, {'A'}},
    {"\xc3\xa9", 0, {0xE9}},      // é
    {"\xe2\x82\xac", 0, {0x80}},  // euro sign
    {"\xc3\xa7\xc3\xa3o", 0, {0xE7, 0xE3, 'o'}},
    {"\xe6\x97\xa5", 0, {}},  // outside Windows-1252
    {"x\xce\xa9y", 0, {'x', 'y'}},
    {"/", altgr, {'/'}},  // AltGr characters are typed
    {"\xc2\xb0", ctrl | alt, {0xB0}},
    {"q", alt, {}},   // Alt alone types nothing
    {"c", ctrl, {}},  // Ctrl+C came from the key press
    {" ", 0, {' '}},
    {"8", num, {'8'}},
};

// keymap_sdl_text turns UTF-8 text into Windows-1252 char_typed events and drops characters the
// code page lacks. For example, "x\xce\xa9y" gives only x and y. Text typed with Alt alone or with
// Ctrl alone gives nothing, while AltGr and Ctrl+Alt text is kept.
TEST(WindowKeys, TextBecomesWindows1252) {
  for (const text_row& row : text_rows) {
    std::vector<platform::display_event> ev;
    platform::keymap_sdl_text(row.utf8, row.kmod, ev);
    EXPECT_EQ(queued(ev), row.expected) << row.utf8 << " mod " << row.kmod;
    for (const platform::display_event& e : ev)
      EXPECT_EQ(e.type, platform::display_event_type::char_typed);
  }
}

// keymap_control_char gives the byte a key sends with the given modifiers, or -1 if there is none.
// Enter gives 13, Ctrl+Enter 10, Ctrl+H 8 and Ctrl+Shift+Backspace 127, while Ctrl+Alt+Enter, a
// plain letter and Alt+Escape give -1.
TEST(SharedKeyRules, ControlCharacters) {
  EXPECT_EQ(platform::keymap_control_char(platform::vk_return, 0), 13);
  EXPECT_EQ(platform::keymap_control_char(platform::vk_return, platform::mod_ctrl), 10);
  EXPECT_EQ(
      platform::keymap_control_char(platform::vk_return, platform::mod_ctrl | platform::mod_alt),
      -1);
  EXPECT_EQ(
      platform::keymap_control_char(platform::vk_back, platform::mod_ctrl | platform::mod_shift),
      127);
  EXPECT_EQ(platform::keymap_control_char(platform::vk_a + 7, platform::mod_ctrl), 8);
  EXPECT_EQ(platform::keymap_control_char(platform::vk_a, 0), -1);
  EXPECT_EQ(platform::keymap_control_char(platform::vk_escape, platform::mod_alt), -1);
  // Shift alone and Ctrl+Alt (AltGr) still type printable characters; Alt alone and Ctrl+Shift do
  // not.
  EXPECT_TRUE(platform::keymap_types_printable(platform::mod_shift));
  EXPECT_TRUE(platform::keymap_types_printable(platform::mod_ctrl | platform::mod_alt));
  EXPECT_FALSE(platform::keymap_types_printable(platform::mod_alt));
  EXPECT_FALSE(platform::keymap_types_printable(platform::mod_ctrl | platform::mod_shift));
  // keymap_key_of_char reports the key that types a character and sets shifted when Shift is
  // needed. '?' is Shift plus vk_oem_2, and 0xE9 has no key, so it gives vk_none.
  bool shifted = false;
  EXPECT_EQ(platform::keymap_key_of_char('?', shifted), int{platform::vk_oem_2});
  EXPECT_TRUE(shifted);
  EXPECT_EQ(platform::keymap_key_of_char(0xE9, shifted), int{platform::vk_none});
}

// Every special key with every modifier set, for both backends: the key,
// how SDL names it, and how xterm sends it (final byte, or number before ~).
struct special_key {
  // The virtual key that both backends should report.
  int key;
  // The SDL symbol fed to the window backend.
  SDL_Keycode sym;
  char final;  // CSI 1;m <final> (0: a CSI n;m ~ key)
  int number;  // CSI <number>;m ~
};

const special_key special_keys[] = {
    {platform::vk_f1, SDLK_F1, 'P', 0},       {platform::vk_f1 + 1, SDLK_F2, 'Q', 0},
    {platform::vk_f1 + 2, SDLK_F3, 'R', 0},   {platform::vk_f1 + 3, SDLK_F4, 'S', 0},
    {platform::vk_f1 + 4, SDLK_F5, 0, 15},    {platform::vk_f1 + 5, SDLK_F6, 0, 17},
    {platform::vk_f1 + 6, SDLK_F7, 0, 18},    {platform::vk_f1 + 7, SDLK_F8, 0, 19},
    {platform::vk_f1 + 8, SDLK_F9, 0, 20},    {platform::vk_f10, SDLK_F10, 0, 21},
    {platform::vk_f11, SDLK_F11, 0, 23},      {platform::vk_f12, SDLK_F12, 0, 24},
    {platform::vk_insert, SDLK_INSERT, 0, 2}, {platform::vk_delete, SDLK_DELETE, 0, 3},
    {platform::vk_home, SDLK_HOME, 'H', 0},   {platform::vk_end, SDLK_END, 'F', 0},
    {platform::vk_prior, SDLK_PAGEUP, 0, 5},  {platform::vk_next, SDLK_PAGEDOWN, 0, 6},
    {platform::vk_up, SDLK_UP, 'A', 0},       {platform::vk_down, SDLK_DOWN, 'B', 0},
    {platform::vk_left, SDLK_LEFT, 'D', 0},   {platform::vk_right, SDLK_RIGHT, 'C', 0},
};

// What the console queues for a special key with modifiers, straight from the
// key table: F10 and Alt-alone keys (but Left and Right) are system keys.
bytes designed(int key, unsigned mods) {
  // Follows queued's key-press path for one special key without running any decoder, so the
  // expected bytes come from the rules and the table rather than from either backend.
  const bool ctrl = mods & platform::mod_ctrl, alt = mods & platform::mod_alt,
             shift = mods & platform::mod_shift;
  // F10 gives nothing with every modifier set, as in queued.
  if (key == platform::vk_f10) return {};
  // The same system-key rule as queued: Alt without Ctrl drops every key except Left and Right.
  if (alt && !ctrl && key != platform::vk_left && key != platform::vk_right) return {};
  for (const special_key_codes& r : special_key_rows) {
    if (r.key != key) continue;
    return {0, ctrl                                    ? r.ctrl
               : (key == platform::vk_insert && shift) ? console::key::shift_insert
                                                       : r.plain};
  }
  // A key with no row in the table queues nothing.
  return {};
}

// All eight subsets of Shift, Ctrl and Alt, including no modifier at all.
const unsigned modifier_sets[] = {0,
                                  platform::mod_shift,
                                  platform::mod_ctrl,
                                  platform::mod_alt,
                                  platform::mod_ctrl | platform::mod_shift,
                                  platform::mod_ctrl | platform::mod_alt,
                                  platform::mod_shift | platform::mod_alt,
                                  platform::mod_ctrl | platform::mod_alt | platform::mod_shift};

// Each of the 22 special keys is tried with each of the 8 modifier sets, 176 cases per backend,
// and both backends must queue what designed gives.
TEST(BothBackends, EverySpecialKeyWithEveryModifierSet) {
  for (const special_key& k : special_keys) {
    for (unsigned mods : modifier_sets) {
      bytes expected = designed(k.key, mods);
      // Window.
      SDL_Keysym ks{};
      ks.sym = k.sym;
      // Each platform flag becomes its left-hand SDL flag. The flags combine as an int, so the
      // result is cast to the keysym's 16-bit field.
      ks.mod = static_cast<Uint16>(((mods & platform::mod_shift) ? KMOD_LSHIFT : 0) |
                                   ((mods & platform::mod_ctrl) ? KMOD_LCTRL : 0) |
                                   ((mods & platform::mod_alt) ? KMOD_LALT : 0));
      std::vector<platform::display_event> ev;
      platform::keymap_sdl_key_down(ks, ev);
      EXPECT_EQ(queued(ev), expected) << SDL_GetKeyName(k.sym) << " mods " << mods;
      // Terminal, xterm form with the modifier parameter.
      int m = 1 + ((mods & platform::mod_shift) ? 1 : 0) + ((mods & platform::mod_alt) ? 2 : 0) +
              ((mods & platform::mod_ctrl) ? 4 : 0);
      std::string seq = "\x1b[";
      if (k.final != 0) {
        // A key with a final byte is sent as CSI 1;m final when modified, or as CSI and the final
        // byte alone otherwise. So Ctrl+Up is \e[1;5A and plain Up is \e[A.
        seq += m > 1 ? "1;" + std::to_string(m) + k.final : std::string(1, k.final);
      } else {
        // A tilde key puts the modifier after its number. So Ctrl+Page Up is \e[5;5~ and plain
        // Page Up is \e[5~.
        seq += std::to_string(k.number) + (m > 1 ? ";" + std::to_string(m) : "") + "~";
      }
      // The built sequence goes through the same decode-then-queue path as the table rows, and the
      // message shows it with escapes.
      EXPECT_EQ(queued(term_events(seq)), expected) << show(seq);
    }
  }
}

}  // namespace
