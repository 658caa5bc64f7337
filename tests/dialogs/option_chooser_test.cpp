// Option chooser: moving past the ends, page keys, letter search without
// wrap, spelling, recorded messages, the box's placement and the screen
// restored under it.
#include "dialogs/option_chooser.h"

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/option_chooser_fixture.h"

namespace {

class OptionChooser : public ChooserTest {
 protected:
  // Opens a box at row 5 with entries "  1 - item 1" ... and runs it.
  int run_numbered(int count, const std::string& keys) {
    script(keys);
    dialogs::open_option_box(1, 5, 30, 5, 11);
    for (int i = 1; i <= count; ++i)
      dialogs::add_option("", "  " + std::to_string(i) + " - item " + std::to_string(i));
    return dialogs::run_option_box();
  }
};

// A table of key scripts over 11 numbered entries: the result and what is
// said, in order.
struct chooser_case {
  const char* keys;
  int result;
  std::vector<std::string> said;
};

TEST_F(OptionChooser, KeysAndResults) {
  const std::vector<chooser_case> cases = {
      // Up on the first entry: buzz; Down comes back to entry 1.
      {"<Up><Down><Enter>", 1, {"phrase item\nnumber 1\n", "buzz\n", "phrase item\nnumber 1\n"}},
      // Page Down from entry 5 goes past the end; Up gives entry 11.
      {"<Down><Down><Down><Down><PgDn><Up><Enter>",
       11,
       {"number 5\n", "buzz\n", "phrase item\nnumber 11\n"}},
      // Enter past the end returns 0, like Esc.
      {"<End><Down><Enter>", 0, {"number 11\n", "buzz\n"}},
      {"<Down><Esc>", 0, {"number 2\n"}},
      {"<End><Home><Enter>", 1, {"number 11\n", "number 1\n"}},
      {"<PgDn><PgUp><Enter>", 1, {"number 11\n", "number 1\n"}},
      // Tab types the control byte 9, which searches like a letter: no entry
      // starts with it.
      {"<Down><Tab><Enter>", 0, {"number 2\n", "buzz\n"}},
  };
  for (const chooser_case& c : cases) {
    speech();
    const std::string before = speech();
    EXPECT_EQ(run_numbered(11, c.keys), c.result) << c.keys;
    const std::string said = speech().substr(before.size());
    std::string missing;
    EXPECT_TRUE(in_order(said, c.said, &missing)) << c.keys << " missing " << missing << "\n"
                                                  << said;
  }
}

// The choice starts on the entry set_option_start names (an entry the box
// does not hold: the first); a new box starts on its first entry again.
TEST_F(OptionChooser, StartsOnTheEntryNamed) {
  const struct {
    int start;
    const char* keys;
    int result;
  } cases[] = {
      {3, "<Enter>", 3}, {3, "<Down><Enter>", 4}, {11, "<Down><Enter>", 0},
      {0, "<Enter>", 1}, {12, "<Enter>", 1},
  };
  for (const auto& c : cases) {
    script(c.keys);
    dialogs::open_option_box(1, 5, 30, 5, 11);
    for (int i = 1; i <= 11; ++i) dialogs::add_option("", "item " + std::to_string(i));
    dialogs::set_option_start(c.start);
    EXPECT_EQ(dialogs::run_option_box(), c.result) << c.start << " " << c.keys;
  }
  EXPECT_EQ(run_numbered(11, "<Enter>"), 1);
}

TEST_F(OptionChooser, LetterSearchHasNoWrap) {
  struct letter_case {
    const char* keys;
    int result;
  };
  const std::vector<letter_case> cases = {
      {"g<Enter>", 2},        // to the entry starting with G (leading blanks ignored)
      {"G<Enter>", 2},        // either case
      {"x<Enter>", 0},        // no entry: past the end
      {"xg<Enter>", 2},       // the next search starts from the top
      {"gg<Enter>", 0},       // no second G after entry 2: no wrap
      {"ggc<Enter>", 1},      // from past the end back to the top
      {"<Down>c<Enter>", 0},  // C is above the current entry: not found
  };
  for (const letter_case& c : cases) {
    script(c.keys);
    dialogs::open_option_box(1, 5, 30, 5, 3);
    dialogs::add_option("", "  C - configurar");
    dialogs::add_option("", "  G - grava jogo");
    EXPECT_EQ(dialogs::run_option_box(), c.result) << c.keys;
  }
}

TEST_F(OptionChooser, RightSpellsLeftSpeaksRecordedSoundsFirst) {
  std::ofstream(dir() / "XDTESTE.wav") << "RIFF";
  script("<Right><Left><Down><Enter>");
  dialogs::open_option_box(1, 5, 30, 5, 3);
  dialogs::add_option("XDTESTE", "ab");
  dialogs::add_option("XDNADA", "cd");
  EXPECT_EQ(dialogs::run_option_box(), 2);
  std::string missing;
  EXPECT_TRUE(in_order(
      speech(), {"sound XDTESTE.wav\n", "char 97", "char 98", "sound XDTESTE.wav\n", "phrase cd\n"},
      &missing))
      << missing;
}

TEST_F(OptionChooser, BoxPlacement) {
  struct place_case {
    int column, row, width, height;
    int drawn_column, drawn_row;
  };
  const std::vector<place_case> cases = {
      {50, 3, 40, 2, 40, 3},   // past column 80: moved left to end at 79
      {0, 3, 10, 2, 1, 3},     // column 0: at column 1
      {1, 24, 10, 5, 1, 21},   // past the last row: moved up
      {1, 10, 10, 16, 1, 10},  // just fits down to row 25
      {1, -4, 10, 2, 1, 1},    // above the first row: row 1
  };
  for (const place_case& c : cases) {
    script("<Enter>");
    dialogs::open_option_box(c.column, c.row, c.width, 5, c.height);
    dialogs::add_option("", "Xy");
    dialogs::add_option("", "Zw");
    EXPECT_EQ(dialogs::option_box_column(), c.drawn_column) << c.column;
    EXPECT_EQ(dialogs::option_box_row(), c.drawn_row) << c.row;
    EXPECT_EQ(dialogs::run_option_box(), 1);
  }
  // In the game's dialogue window (40 columns) a box passing its right edge
  // is moved left, and the menu's full-width box starts at its column 1.
  console::set_text_window(1, 3, 40, 25);
  for (const place_case& c : std::vector<place_case>{{30, 5, 20, 3, 20, 5}, {0, 5, 40, 3, 1, 5}}) {
    script("<Enter>");
    dialogs::open_option_box(c.column, c.row, c.width, 5, c.height);
    dialogs::add_option("", "Xy");
    EXPECT_EQ(dialogs::option_box_column(), c.drawn_column) << c.column;
    EXPECT_EQ(dialogs::run_option_box(), 1);
  }
  console::set_text_window(1, 1, 80, 25);
}

TEST_F(OptionChooser, DrawsThenRestoresTheScreen) {
  // A screen with text in two colours.
  console::set_cursor(1, 5);
  for (int row = 5; row <= 25; ++row) {
    console::set_cursor(1, row);
    console::set_fore_colour(static_cast<uint8_t>(row % 16));
    console::set_back_colour(static_cast<uint8_t>(row % 8));
    console::console_output(std::string(row == 25 ? 79 : 80, static_cast<char>('a' + row % 26)));
  }
  std::vector<uint8_t> chars(console::console_chars(), console::console_chars() + 80 * 25);
  std::vector<uint8_t> attrs(console::console_attrs(), console::console_attrs() + 80 * 25);
  console::set_cursor(7, 9);
  const uint8_t attribute = console::current_attribute();

  // 30 entries in a box of height 4 at row 20: the list runs to row 25.
  script("<Dump><Esc>");
  dialogs::open_option_box(50, 20, 40, 5, 4);
  for (int i = 1; i <= 30; ++i) dialogs::add_option("", "entry " + std::to_string(i));
  EXPECT_EQ(dialogs::run_option_box(), 0);

  // Rows 20-23 (the saved rectangle) are back; rows 24-25 keep the list.
  for (int row = 5; row <= 23; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const size_t i = static_cast<size_t>((row - 1) * 80 + col - 1);
      ASSERT_EQ(console::console_chars()[i], chars[i]) << col << "," << row;
      ASSERT_EQ(console::console_attrs()[i], attrs[i]) << col << "," << row;
    }
  }
  EXPECT_EQ(grid_row_text(24).substr(39, 7), "entry 5");
  EXPECT_EQ(grid_row_text(25).substr(39, 7), "entry 6");
  EXPECT_EQ(attr_cell(40, 24) >> 4, 5);
  EXPECT_EQ(console::cursor_column(), 7);
  EXPECT_EQ(console::cursor_row(), 9);
  EXPECT_EQ(console::current_attribute(), attribute);
}

TEST_F(OptionChooser, LongEntriesStayInsideTheBox) {
  // A narrow box (the move history's) with an entry longer than its width:
  // neither drawing nor highlighting writes right of the box.
  for (int row = 14; row <= 16; ++row) {
    console::set_cursor(1, row);
    console::console_output(std::string(70, '#'));
  }
  script("<Down><Up><Enter>");
  dialogs::open_option_box(50, 14, 4, 4, 3);
  dialogs::add_option("", "e7e8d");
  dialogs::add_option("", "a2a3");
  EXPECT_EQ(dialogs::run_option_box(), 1);
  for (int row = 14; row <= 16; ++row) {
    EXPECT_EQ(grid_row_text(row), std::string(70, '#')) << row;
  }
}

TEST_F(OptionChooser, EntriesScrollToStayVisible) {
  script("<End><Dump><Enter>");
  dialogs::open_option_box(1, 20, 20, 5, 2);
  for (int i = 1; i <= 30; ++i) dialogs::add_option("", "entry " + std::to_string(i));
  EXPECT_EQ(dialogs::run_option_box(), 30);
  // The last entry was shown on row 25 (the list keeps it visible); the
  // rows below the saved rectangle (rows 20-21) keep what was drawn last.
  EXPECT_EQ(grid_row_text(25).substr(0, 8), "entry 30");
  EXPECT_EQ(grid_row_text(22).substr(0, 8), "entry 27");
  EXPECT_EQ(grid_row_text(21), "");
}

TEST_F(OptionChooser, ReserveLinesScrolls) {
  struct reserve_case {
    int row, n, expected_row;
  };
  for (const reserve_case& c : std::vector<reserve_case>{{20, 10, 15}, {5, 10, 5}, {25, 3, 22}}) {
    console::set_cursor(12, c.row);
    dialogs::reserve_lines(c.n);
    EXPECT_EQ(console::cursor_row(), c.expected_row) << c.row;
    EXPECT_EQ(console::cursor_column(), 12);
  }
}

}  // namespace
