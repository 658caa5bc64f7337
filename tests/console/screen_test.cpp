// The console grid and its screen: bytes written and the screens they leave
// (each case holds on the grid alone and on the console), then the repaint
// spans, reading and clearing cells, colours, caption, caret, pauses, the
// standard streams and the ways the program ends.
#include "console/screen.h"

#include <optional>
#include <utility>
#include <vector>

#include "console/grid.h"
#include "console/keyboard.h"
#include "console/text_streams.h"
#include "platform/keyscript.h"
#include "tests/support/console_fixture.h"

namespace {

// A rectangle as set_text_window takes it: 1-based, absolute, inclusive.
struct window_case {
  int left, top, right, bottom;  // the corners
};

// A cell expected after the write, window-relative as char_at reads it.
struct cell_case {
  int column = 1;  // 1-based
  int row = 1;     // 1-based
  int ch = -1;     // its character (-1: not checked)
  int attr = -1;   // its attribute (-1: not checked)
};

// One write: the screen set up, the bytes written and what they leave.
struct write_case {
  const char* name = "";                           // the test's name
  std::vector<std::string> rows_before = {};       // written from column 1 of rows 1, 2, ... first
  int attribute = -1;                              // then the current attribute (-1: the settings')
  std::optional<window_case> window = {};          // then the text window
  std::optional<std::pair<int, int>> cursor = {};  // then the cursor (column, row)
  std::string bytes = {};                          // the bytes written
  std::vector<std::pair<int, std::string>> rows =
      {};  // absolute row, its text without trailing blanks
  std::optional<std::pair<int, int>> cursor_after = {};  // the cursor (column, row) afterwards
  std::string screen = {};            // the whole screen as dumped ("": not checked)
  std::vector<cell_case> cells = {};  // cells afterwards
  std::optional<console::text_window_rect> window_after = {};  // text_window() afterwards (0-based)
  int bells = 0;                                               // bell bytes written
};

std::string run_of(char c, int count) {
  return std::string(static_cast<size_t>(count), c);
}

// 25 rows of 'A' ... 'Y', the last one cell short (no scroll on writing it).
std::vector<std::string> lettered_rows() {
  std::vector<std::string> rows;
  for (int r = 1; r <= 25; ++r)
    rows.push_back(run_of(static_cast<char>('A' + r - 1), r == 25 ? 79 : 80));
  return rows;
}

// The lettered rows after a line end at the bottom of the window 1,3 - 40,25:
// rows 1-2 and columns 41-80 stay; rows 4-25 of columns 1-40 move up one row.
std::string lettered_rows_scrolled_in_narrow_window() {
  std::string s = run_of('A', 80) + "\n" + run_of('B', 80) + "\n";
  for (int r = 3; r <= 24; ++r) {
    s += run_of(static_cast<char>('A' + r), 40) + run_of(static_cast<char>('A' + r - 1), 40) + "\n";
  }
  return s + run_of(' ', 40) + run_of('Y', 39) + "\n--\n";
}

const std::string eighty_x = run_of('x', 80);
const std::string control_bytes =
    "\x08"
    "ab\t\x0b\x0c\x01\x1f"
    "c";

const std::vector<write_case> write_cases = {
    {.name = "EightyCharactersLeaveAPendingWrap",
     .bytes = eighty_x,
     .rows = {{1, eighty_x}, {2, ""}},
     .cursor_after = {{81, 1}}},
    {.name = "LineEndAfterThePendingWrapDoesNotScroll",
     .bytes = eighty_x + "\r\n",
     .cursor_after = {{1, 2}}},
    {.name = "TextAfterThePendingWrapAndLineEnd",
     .bytes = eighty_x + "\r\ny",
     .rows = {{1, eighty_x}, {2, "y"}, {3, ""}},
     .cursor_after = {{2, 2}}},
    {.name = "PendingWrapOnLastRowDoesNotScrollYet",
     .rows_before = {"top line"},
     .cursor = {{1, 25}},
     .bytes = run_of('b', 80),
     .rows = {{1, "top line"}, {25, run_of('b', 80)}},
     .cursor_after = {{81, 25}}},
    {.name = "PrintableAfterPendingWrapOnLastRowScrollsFirst",
     .rows_before = {"top line"},
     .cursor = {{1, 25}},
     .bytes = run_of('b', 80) + "z",
     .rows = {{1, ""}, {24, run_of('b', 80)}, {25, "z"}},
     .cursor_after = {{2, 25}}},
    {.name = "NewLineInNarrowWindowScrollsOnlyItsColumns",
     .rows_before = lettered_rows(),
     .attribute = 0x1E,
     .window = {{1, 3, 40, 25}},
     .cursor = {{1, 23}},
     .bytes = "\n",
     .cursor_after = {{1, 23}},
     .screen = lettered_rows_scrolled_in_narrow_window(),
     // The new bottom window row takes the attribute; beside the window: untouched.
     .cells = {{.column = 1, .row = 23, .attr = 0x1E}, {.column = 41, .row = 23, .attr = 0x0F}}},
    {.name = "BackspaceAtTheFirstColumnStays", .bytes = "\x08", .cursor_after = {{1, 1}}},
    {.name = "ControlBytesAreIgnored", .bytes = control_bytes, .rows = {{1, "abc"}}},
    {.name = "BackspaceBlanksTheCellBefore",
     .bytes = control_bytes + "\x08\x08",
     .rows = {{1, "a"}},
     .cursor_after = {{2, 1}}},
    {.name = "BellRingsAndWritesNothing",
     .bytes = control_bytes + "\x08\x08\x07",
     .rows = {{1, "a"}},
     .bells = 1},
    {.name = "CarriageReturnWritesOverTheLine",
     .bytes = control_bytes + "\x08\x08\x07\rZ",
     .rows = {{1, "Z"}},
     .bells = 1},
    {.name = "SetCursorClampsTheColumn", .cursor = {{0, 5}}, .cursor_after = {{1, 5}}},
    {.name = "SetCursorClampsIntoTheGrid", .cursor = {{200, 200}}, .cursor_after = {{80, 25}}},
    {.name = "TextWindowPutsTheCursorAtItsCorner",
     .rows_before = {"abc"},
     .window = {{1, 3, 40, 25}},
     .cursor_after = {{1, 1}}},
    {.name = "SetCursorClampsIntoTheWindowRows",
     .window = {{1, 3, 40, 25}},
     .cursor = {{-7, 200}},
     .cursor_after = {{1, 23}}},
    {.name = "SetCursorClampsIntoTheWindowColumns",
     .window = {{1, 3, 40, 25}},
     .cursor = {{200, 1}},
     .cursor_after = {{40, 1}}},
    // 200 = 18 rows of 11 and 2; two line ends move that last row up two rows,
    // inside the grid only.
    {.name = "TextWindowOutsideTheGridIsClamped",
     .window = {{70, 20, 200, 90}},
     .bytes = run_of('k', 200) + "\r\n\r\n",
     .rows = {{25, ""},
              {24, ""},
              {23, run_of(' ', 69) + run_of('k', 2)},
              {20, run_of(' ', 69) + run_of('k', 11)},
              {19, ""}},
     .window_after = {{69, 19, 79, 24}}},
    // One-cell window: the second character wrapped and scrolled.
    {.name = "ReversedTextWindowIsOneCell",
     .window = {{10, 10, 5, 3}},
     .bytes = "ab",
     .cells = {{.column = 1, .row = 1, .ch = 'b'}},
     .window_after = {{9, 9, 9, 9}}},
};

std::string case_name(const testing::TestParamInfo<write_case>& info) {
  return info.param.name;
}

// Row (1-based, absolute) of a grid's characters as text, trailing blanks removed.
std::string row_text(const uint8_t* chars, int row) {
  std::string s(reinterpret_cast<const char*>(chars + (row - 1) * console::screen_columns),
                console::screen_columns);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// What a write left, however it was made.
struct write_result {
  const uint8_t* chars;              // the whole grid
  int column, row;                   // the cursor, 1-based
  console::text_window_rect window;  // the text window, 0-based
  int bells;                         // bells rung
  uint8_t (*char_at)(int, int);      // reads a window-relative cell
  uint8_t (*attr_at)(int, int);      // ... and its attribute
};

void expect_case(const write_case& c, const write_result& r) {
  for (const auto& [row, text] : c.rows) EXPECT_EQ(row_text(r.chars, row), text) << "row " << row;
  if (c.cursor_after) {
    EXPECT_EQ(r.column, c.cursor_after->first);
    EXPECT_EQ(r.row, c.cursor_after->second);
  }
  if (!c.screen.empty()) {
    EXPECT_EQ(platform::screen_dump_text(r.chars), c.screen);
  }
  for (const cell_case& cell : c.cells) {
    const std::string at = std::to_string(cell.column) + "," + std::to_string(cell.row);
    if (cell.ch >= 0) {
      EXPECT_EQ(r.char_at(cell.column, cell.row), cell.ch) << at;
    }
    if (cell.attr >= 0) {
      EXPECT_EQ(r.attr_at(cell.column, cell.row), cell.attr) << at;
    }
  }
  if (c.window_after) {
    EXPECT_EQ(r.window.left, c.window_after->left);
    EXPECT_EQ(r.window.top, c.window_after->top);
    EXPECT_EQ(r.window.right, c.window_after->right);
    EXPECT_EQ(r.window.bottom, c.window_after->bottom);
  }
  EXPECT_EQ(r.bells, c.bells);
}

class WriteOnTheConsole : public ConsoleTest, public testing::WithParamInterface<write_case> {};

TEST_P(WriteOnTheConsole, LeavesTheScreenExpected) {
  const write_case& c = GetParam();
  create();
  for (size_t i = 0; i < c.rows_before.size(); ++i) {
    console::set_cursor(1, static_cast<int>(i) + 1);
    write(c.rows_before[i]);
  }
  if (c.attribute >= 0) console::current_attribute() = static_cast<uint8_t>(c.attribute);
  if (c.window)
    console::set_text_window(c.window->left, c.window->top, c.window->right, c.window->bottom);
  if (c.cursor) console::set_cursor(c.cursor->first, c.cursor->second);
  write(c.bytes);
  expect_case(c, {console::console_chars(), console::cursor_column(), console::cursor_row(),
                  console::text_window(), display->beeps, &console::char_at, &console::attr_at});
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteOnTheConsole, testing::ValuesIn(write_cases), case_name);

// The grid alone, as the console starts it (attribute 0x0F), with no display.
class WriteOnTheGridAlone : public testing::TestWithParam<write_case> {
 protected:
  static console::console_grid grid;  // the grid written
  static int bells;                   // bells it told of
};
console::console_grid WriteOnTheGridAlone::grid;
int WriteOnTheGridAlone::bells = 0;

TEST_P(WriteOnTheGridAlone, LeavesTheScreenExpected) {
  const write_case& c = GetParam();
  grid = console::console_grid();
  bells = 0;
  grid.attribute = 0x0F;
  console::grid_fill(grid);
  console::grid_viewer viewer;
  viewer.bell = [] { ++bells; };
  for (size_t i = 0; i < c.rows_before.size(); ++i) {
    console::grid_set_cursor(grid, 1, static_cast<int>(i) + 1);
    console::grid_write(grid, c.rows_before[i].data(), c.rows_before[i].size(), viewer);
  }
  if (c.attribute >= 0) grid.attribute = static_cast<uint8_t>(c.attribute);
  if (c.window)
    console::grid_set_window(grid, c.window->left, c.window->top, c.window->right,
                             c.window->bottom);
  if (c.cursor) console::grid_set_cursor(grid, c.cursor->first, c.cursor->second);
  console::grid_write(grid, c.bytes.data(), c.bytes.size(), viewer);
  expect_case(c, {grid.chars, grid.cursor_x + 1, grid.cursor_y + 1, grid.window, bells,
                  [](int column, int row) { return console::grid_char_at(grid, column, row); },
                  [](int column, int row) { return console::grid_attr_at(grid, column, row); }});
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteOnTheGridAlone, testing::ValuesIn(write_cases), case_name);

using Grid = ConsoleTest;

TEST_F(Grid, RepaintCoversOnlyTheTouchedSpan) {
  create();
  console::set_cursor(10, 4);
  display->spans.clear();
  write("abc");
  ASSERT_EQ(display->spans.size(), 1u);
  EXPECT_EQ(display->spans[0].row, 3);
  EXPECT_EQ(display->spans[0].first, 9);
  EXPECT_EQ(display->spans[0].end, 12);
  display->spans.clear();
  write("\x08\x08");
  ASSERT_EQ(display->spans.size(), 1u);
  EXPECT_EQ(display->spans[0].first, 10);
  EXPECT_EQ(display->spans[0].end, 12);
  // A carriage return then text: the cells written left of the first cursor
  // column are repainted too (the line is rewritten in place).
  display->spans.clear();
  write("\rXY");
  ASSERT_EQ(display->spans.size(), 1u);
  EXPECT_EQ(display->spans[0].row, 3);
  EXPECT_EQ(display->spans[0].first, 0);
  EXPECT_GE(display->spans[0].end, 2);
}

TEST_F(Grid, CellsOutsideTheGridReadBlank) {
  create();
  console::current_attribute() = 0x4E;
  console::clear_text_window();
  write("q");
  EXPECT_EQ(console::char_at(1, 1), 'q');
  EXPECT_EQ(console::attr_at(1, 1), 0x4E);
  for (auto [c, r] : {std::pair{81, 1}, {1, 0}, {1, 26}, {0, 1}}) {
    EXPECT_EQ(console::char_at(c, r), ' ') << c << "," << r;
    EXPECT_EQ(console::attr_at(c, r), 0) << c << "," << r;
  }
  console::set_text_window(1, 3, 40, 25);
  EXPECT_EQ(console::char_at(1, 24), ' ');  // absolute row 26
  EXPECT_EQ(console::attr_at(1, 24), 0);
  EXPECT_EQ(console::attr_at(41, 1), 0x4E);  // outside the window but inside the grid
}

TEST_F(Grid, ClearToEndOfLineAndClearWindow) {
  create();
  write(std::string(80, 'x'));
  console::set_cursor(5, 1);
  console::current_attribute() = 0x20;
  console::clear_to_end_of_line();
  EXPECT_EQ(grid_row_text(1), "xxxx");
  EXPECT_EQ(console::attr_at(5, 1), 0x20);
  EXPECT_EQ(console::attr_at(4, 1), 0x0F);
  EXPECT_EQ(console::cursor_column(), 5);
  console::set_cursor(1, 2);
  write(std::string(80, 'y'));
  console::set_text_window(1, 2, 40, 25);
  console::clear_text_window();
  EXPECT_EQ(grid_row_text(1), "xxxx");
  EXPECT_EQ(grid_row_text(2), std::string(40, ' ') + std::string(40, 'y'));
  EXPECT_EQ(console::cursor_column(), 1);
  EXPECT_EQ(console::cursor_row(), 1);
}

TEST_F(Grid, ForegroundAndBackgroundColours) {
  create();
  EXPECT_EQ(console::current_attribute(), 0x0F);
  console::set_fore_colour(0x12);
  EXPECT_EQ(console::current_attribute(), 0x02);
  console::set_back_colour(0x1C);
  EXPECT_EQ(console::current_attribute(), 0xC2);
}

TEST_F(Grid, FixedColoursIgnoreColourChangesButNotAssignment) {
  config.write_ini("[VIDEO]\nCORESFIXAS=sim\nCORFUNDO=1\nCORLETRA=14\n");
  create();
  EXPECT_EQ(console::current_attribute(), 0x1E);
  console::set_fore_colour(4);
  console::set_back_colour(7);
  EXPECT_EQ(console::current_attribute(), 0x1E);
  console::current_attribute() = 0x70;
  EXPECT_EQ(console::current_attribute(), 0x70);
}

TEST_F(Grid, MappedColourAbove15DrawsBlack) {
  config.write_ini("[VIDEO]\nTABCORES=15,14,200\n");
  create();
  EXPECT_EQ(console::palette_index_of(0), 15);
  EXPECT_EQ(console::palette_index_of(1), 14);
  EXPECT_EQ(console::palette_index_of(2), 0);
  EXPECT_EQ(console::palette_index_of(3), 3);
  EXPECT_EQ(display->colour_map[0], 15);
  EXPECT_EQ(display->colour_map[2], 0);
}

TEST_F(Grid, CaptionIsTrimmedAndCut) {
  create();
  console::set_window_caption("  " + std::string(141, 'c') + "  ");
  EXPECT_EQ(console::window_caption(), std::string(140, 'c') + "...");
  EXPECT_EQ(display->caption, std::string(140, 'c') + "...");
  console::set_window_caption(" Xadrez ");
  EXPECT_EQ(display->caption, "Xadrez");
  console::set_window_caption(std::string(140, 'd'));
  EXPECT_EQ(console::window_caption(), std::string(140, 'd'));
}

TEST_F(Grid, CaretFollowsForcingWaitsAndFocus) {
  create();
  write("ab");
  console::caret_on();
  EXPECT_TRUE(display->caret);
  EXPECT_EQ(display->caret_col, 2);
  EXPECT_EQ(display->caret_row, 0);
  console::set_cursor(10, 10);  // does not move a caret already shown
  EXPECT_EQ(display->caret_col, 2);
  console::caret_off();
  EXPECT_FALSE(display->caret);
  console::caret_off();
  EXPECT_FALSE(console::caret_visible());

  // Focus lost and gained while forced.
  console::caret_on();
  platform::display_event e;
  e.type = platform::display_event_type::focus_lost;
  console::dispatch_display_event(e);
  EXPECT_FALSE(display->caret);
  e.type = platform::display_event_type::focus_gained;
  console::dispatch_display_event(e);
  EXPECT_TRUE(display->caret);

  // wait_key removes a forced caret; a key already queued needs no wait.
  console::queue_key('a');
  EXPECT_EQ(console::wait_key(), 'a');
  EXPECT_FALSE(display->caret);
}

// A display that checks the caret is shown while wait_key waits.
TEST_F(Grid, CaretShownWhileWaitingWithFocusOnly) {
  create();
  struct probe_state {
    recording_display* d;
    bool seen_caret = false;
  };
  static probe_state probe;
  probe = {display};
  console::set_wave_done_handler(+[] { probe.seen_caret |= probe.d->caret; });
  platform::display_event key;
  key.type = platform::display_event_type::char_typed;
  key.ch = 'x';
  display->events.push_back(platform::display_event{});  // a first empty pump
  display->events.push_back(key);
  EXPECT_EQ(console::wait_key(), 'x');
  EXPECT_TRUE(probe.seen_caret);
  EXPECT_FALSE(display->caret);

  platform::display_event lost;
  lost.type = platform::display_event_type::focus_lost;
  console::dispatch_display_event(lost);
  probe.seen_caret = false;
  display->events.push_back(platform::display_event{});
  display->events.push_back(key);
  EXPECT_EQ(console::wait_key(), 'x');
  EXPECT_FALSE(probe.seen_caret);
  console::set_wave_done_handler(nullptr);
}

TEST_F(Grid, CloseButtonEndsWithZeroAndDiscardsKeys) {
  create();
  console::queue_key('a');
  console::queue_key('b');
  platform::display_event e;
  e.type = platform::display_event_type::close_requested;
  try {
    console::dispatch_display_event(e);
    FAIL() << "the program did not end";
  } catch (const program_ended& end) {
    EXPECT_EQ(end.code, 0);
  }
  EXPECT_EQ(console::key_queue_count(), 0);
  EXPECT_EQ(display->close_count, 1);
}

TEST_F(Grid, QuitRequestAndCtrlBreakEndWith255) {
  create();
  for (platform::display_event_type t :
       {platform::display_event_type::quit_requested, platform::display_event_type::key_down}) {
    console::console_shutdown();
    auto d = std::make_unique<recording_display>();
    display = d.get();
    console::console_use_backend(std::move(d));
    create();
    platform::display_event e;
    e.type = t;
    e.key = platform::vk_cancel;
    e.mods = platform::mod_ctrl;
    try {
      console::dispatch_display_event(e);
      FAIL() << "the program did not end";
    } catch (const program_ended& end) {
      EXPECT_EQ(end.code, 255);
    }
  }
}

TEST_F(Grid, ADisplayThatCannotOpenGivesWayToTheNextOne) {
  console::console_shutdown();
  console::set_console_exit_hook(&throwing_exit);
  auto d = std::make_unique<recording_display>();
  d->open_ok = false;
  console::console_use_backend(std::move(d));
  console::ensure_console();
  ASSERT_TRUE(console::console_created());
  EXPECT_STREQ(console::console_backend()->name(), "headless");
  write("ok");
  EXPECT_EQ(grid_row_text(1), "ok");
}

TEST_F(Grid, PauseLetsProgramTimePass) {
  create();
  const int64_t t = platform::clock_ms();
  console::pause_ms(1500);
  EXPECT_EQ(platform::clock_ms() - t, 1500);
  console::pause_ms(70000);  // at most 65535
  EXPECT_EQ(platform::clock_ms() - t, 1500 + 65535);
}

TEST_F(Grid, OutputStreamShowsEachWriteAtOnce) {
  create();
  console::console_output_stream() << "n=" << 42;
  EXPECT_EQ(grid_row_text(1), "n=42");
  console::console_output_stream() << "\r\n" << std::string(200, 'w');
  EXPECT_EQ(grid_row_text(2), std::string(80, 'w'));
  EXPECT_EQ(grid_row_text(4), std::string(40, 'w'));
}

TEST_F(Grid, InputStreamReadsAnEchoedLine) {
  create();
  for (char c : std::string("e2e4\r")) console::queue_key(static_cast<uint8_t>(c));
  std::string line;
  std::getline(console::console_input_stream(), line);
  EXPECT_EQ(line, "e2e4");
  EXPECT_EQ(grid_row_text(1), "e2e4");
  EXPECT_EQ(console::cursor_row(), 2);
}

}  // namespace
