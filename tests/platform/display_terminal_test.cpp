// Tests of the terminal backend's colours: the palette on 256-, 16- and
// 8-colour terminals.
#include "platform/display_terminal.h"

#include <gtest/gtest.h>

namespace {

struct colour_row {
  int palette, colours, expected;
  bool bold;
};

const colour_row colour_rows[] = {
    // 256 colours: the nearest of the colour cube and the grey ramp.
    {0, 256, 16, false},    // black
    {1, 256, 21, false},    // 0,0,255
    {2, 256, 46, false},    // 0,255,0
    {4, 256, 196, false},   // 255,0,0
    {7, 256, 250, false},   // 192,192,192: grey 188
    {8, 256, 244, false},   // 128,128,128: grey 128
    {14, 256, 226, false},  // 255,255,0
    {15, 256, 231, false},  // white
    {6, 256, 236, false},   // 68,34,34: nearest is a dark grey
    // 16 colours: the PC order of the palette in ANSI order.
    {1, 16, 4, false},
    {4, 16, 1, false},
    {6, 16, 3, false},
    {9, 16, 12, false},
    {12, 16, 9, false},
    {14, 16, 11, false},
    // 8 colours: light colours with bold.
    {12, 8, 1, true},
    {15, 8, 7, true},
    {7, 8, 7, false},
    {1, 8, 4, false},
};

TEST(TerminalColours, PaletteOnEveryKindOfTerminal) {
  for (const colour_row& row : colour_rows) {
    bool bold = !row.bold;
    EXPECT_EQ(platform::terminal_colour_of(row.palette, row.colours, bold), row.expected)
        << "palette " << row.palette << " on " << row.colours;
    EXPECT_EQ(bold, row.bold) << "palette " << row.palette << " on " << row.colours;
  }
  bool bold = true;
  EXPECT_EQ(platform::terminal_colour_of(99, 16, bold), 0);  // out of range: black
  EXPECT_FALSE(bold);
}

}  // namespace
