// Key translation of the terminal backend: the bytes a terminal sends for a
// key (xterm, VTE, tmux, rxvt and Linux console conventions) become the
// display events a Windows console window would get for that key press.
//
//   bytes                        key                    modifiers
//   printable / UTF-8 text       the character          Shift for capitals
//   0x01 ... 0x1A                Ctrl+A ... Ctrl+Z       (8 = Ctrl+Backspace,
//                                9 = Tab, 10 = Ctrl+Enter, 13 = Enter)
//   0x7F                         Backspace
//   0x00 / 0x1C / 0x1D           Ctrl+Space / Ctrl+\ / Ctrl+]
//   ESC (alone)                  Esc
//   ESC x                        Alt + the key of x (ESC digit: Ctrl+Alt+digit,
//                                as no terminal sends Ctrl with a digit)
//   CSI A B C D H F, SS3 ...     arrows, Home, End, F1-F4
//   CSI n ~                      Insert, Delete, Home, End, PgUp, PgDn, F1-F12
//   CSI 1;m X, CSI n;m ~         the same with modifiers m (xterm: m - 1 =
//                                Shift 1 | Alt 2 | Ctrl 4)
//   CSI n ^ / $ / @              rxvt: with Ctrl / Shift / Ctrl+Shift
//   CSI Z                        Shift+Tab
//   CSI 27;m;c ~, CSI c;m u      a key c with modifiers (xterm modifyOtherKeys,
//                                "CSI u" keyboards)
//   CSI I / CSI O                focus gained / lost (focus reporting)
//
// A terminal gives no key releases: no key_up events ever come from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace platform {

// Decodes the key at the front of bytes[0 .. n) and appends its events.
// Returns the number of bytes used (at least 1 when n > 0), or 0 when the
// bytes are only the start of a longer sequence and more_may_come; once no
// more bytes come, a lone ESC is the Esc key and a cut sequence is dropped.
// Bytes that make no key (unknown sequences, characters outside
// Windows-1252) are used up without events.
std::size_t keymap_term_decode(const std::uint8_t* bytes, std::size_t n, bool more_may_come,
                               std::vector<display_event>& out);

}  // namespace platform
