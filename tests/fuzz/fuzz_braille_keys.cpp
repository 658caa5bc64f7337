// Fuzz target: the key codes a braille display sends through BrlAPI. The
// input is a display width (first byte), a line's length (second byte) and
// then 8-byte key codes (little-endian). Each code becomes a command; the
// panning ones move the window over the line, which must stay a whole
// number of windows inside it, and every window shows exactly width cells.
#include <cstdint>
#include <string>

#include "platform/braille.h"
#include "platform/byte_order.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(braille_keys) {
  if (size < 2) return;
  const int width = 1 + data[0] % 80;
  platform::braille_line line;
  line.text.assign(data[1], 'x');
  line.caret = data[1] / 2;
  const int length = static_cast<int>(line.text.size());
  int offset = platform::braille_first_offset(line, width);
  for (size_t at = 2; at + 8 <= size; at += 8) {
    const uint64_t code = platform::read_le64(data + at);
    const platform::braille_command c = platform::braille_command_of(code);
    using kind = platform::braille_command::kind;
    if ((code & 0xE0000000u) != 0x20000000u)
      fuzz::require(c.what == kind::none, "a key that is no command was taken");
    if (c.what == kind::route) {
      fuzz::require(c.cell == static_cast<int>(code & 0xFFFF), "a routing key lost its cell");
    }
    if (c.what == kind::pan_left || c.what == kind::pan_right) {
      offset = platform::braille_pan(length, width, offset, c.what == kind::pan_left ? -1 : 1);
    }
    fuzz::require(offset % width == 0 && offset >= 0 && (offset == 0 || offset < length),
                  "the window left the line");
    const platform::braille_view view = platform::braille_view_of(line, width, offset);
    fuzz::require(
        static_cast<int>(view.cells.size()) == width && static_cast<int>(view.dots.size()) == width,
        "a window of the wrong width");
  }
}
