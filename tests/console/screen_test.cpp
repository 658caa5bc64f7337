// The console grid: writing, wrapping, scrolling, text windows, clamping,
// colours, caption, clipboard, caret, tone image and the ways the program ends.
#include "console/screen.h"

#include <cstring>

#include "console/keyboard.h"
#include "console/text_streams.h"
#include "platform/keyscript.h"
#include "tests/support/console_fixture.h"

namespace {

using Grid = ConsoleTest;

TEST_F(Grid, EightyCharactersLeaveAPendingWrapWithoutScrolling) {
  create();
  write(std::string(80, 'x'));
  EXPECT_EQ(cursor_column(), 81);
  EXPECT_EQ(cursor_row(), 1);
  write("\r\n");
  EXPECT_EQ(cursor_row(), 2);
  EXPECT_EQ(cursor_column(), 1);
  write("y");
  EXPECT_EQ(grid_row_text(1), std::string(80, 'x'));
  EXPECT_EQ(grid_row_text(2), "y");
  EXPECT_EQ(grid_row_text(3), "");
}

TEST_F(Grid, PrintableAfterPendingWrapOnLastRowScrollsFirst) {
  create();
  write("top line");
  set_cursor(1, 25);
  write(std::string(80, 'b'));
  EXPECT_EQ(grid_row_text(1), "top line");
  write("z");
  EXPECT_EQ(grid_row_text(1), "");
  EXPECT_EQ(grid_row_text(24), std::string(80, 'b'));
  EXPECT_EQ(grid_row_text(25), "z");
  EXPECT_EQ(cursor_row(), 25);
  EXPECT_EQ(cursor_column(), 2);
}

TEST_F(Grid, NewLineInNarrowWindowScrollsOnlyItsColumns) {
  create();
  for (int r = 1; r <= 25; ++r) {
    set_cursor(1, r);
    const char c = static_cast<char>('A' + r - 1);
    write(std::string(r == 25 ? 79 : 80, c));
  }
  current_attribute() = 0x1E;
  set_text_window(1, 3, 40, 25);
  set_cursor(1, 23);
  write("\n");
  // Rows 1-2 and columns 41-80 stay; rows 4-25 of columns 1-40 move up one row.
  const std::string expected = std::string(80, 'A') + "\n" + std::string(80, 'B') + "\n" +
                               [] {
                                 std::string s;
                                 for (int r = 3; r <= 24; ++r) {
                                   s += std::string(40, static_cast<char>('A' + r)) +
                                        std::string(40, static_cast<char>('A' + r - 1)) + "\n";
                                 }
                                 return s;
                               }() +
                               std::string(40, ' ') + std::string(39, 'Y') + "\n--\n";
  EXPECT_EQ(screen_dump_text(console_chars()), expected);
  EXPECT_EQ(attr_at(1, 23), 0x1E);   // the new bottom window row
  EXPECT_EQ(attr_at(41, 23), 0x0F);  // beside the window: untouched
  EXPECT_EQ(cursor_row(), 23);
  EXPECT_EQ(cursor_column(), 1);
}

TEST_F(Grid, BackspaceAndControlBytes) {
  create();
  write("\x08");
  EXPECT_EQ(cursor_column(), 1);
  EXPECT_EQ(cursor_row(), 1);
  write(
      "ab\t\x0b\x0c\x01\x1f"
      "c");
  EXPECT_EQ(grid_row_text(1), "abc");
  write("\x08\x08");
  EXPECT_EQ(grid_row_text(1), "a");
  EXPECT_EQ(cursor_column(), 2);
  write("\x07");
  EXPECT_EQ(display->beeps, 1);
  EXPECT_EQ(grid_row_text(1), "a");
  write("\rZ");
  EXPECT_EQ(grid_row_text(1), "Z");
}

TEST_F(Grid, RepaintCoversOnlyTheTouchedSpan) {
  create();
  set_cursor(10, 4);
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

TEST_F(Grid, SetCursorClamps) {
  create();
  set_cursor(0, 5);
  EXPECT_EQ(cursor_column(), 1);
  EXPECT_EQ(cursor_row(), 5);
  set_cursor(200, 200);
  EXPECT_EQ(cursor_column(), 80);
  EXPECT_EQ(cursor_row(), 25);
  set_text_window(1, 3, 40, 25);
  EXPECT_EQ(cursor_column(), 1);
  EXPECT_EQ(cursor_row(), 1);
  set_cursor(-7, 200);
  EXPECT_EQ(cursor_column(), 1);
  EXPECT_EQ(cursor_row(), 23);
  set_cursor(200, 1);
  EXPECT_EQ(cursor_column(), 40);
}

TEST_F(Grid, TextWindowOutsideTheGridIsClamped) {
  create();
  set_text_window(70, 20, 200, 90);
  EXPECT_EQ(text_window().left, 69);
  EXPECT_EQ(text_window().right, 79);
  EXPECT_EQ(text_window().bottom, 24);
  write(std::string(200, 'k') + "\r\n\r\n");  // scrolls inside the grid only
  // 200 = 18 rows of 11 and 2; two line ends move that last row up two rows.
  EXPECT_EQ(grid_row_text(25), "");
  EXPECT_EQ(grid_row_text(24), "");
  EXPECT_EQ(grid_row_text(23), std::string(69, ' ') + std::string(2, 'k'));
  EXPECT_EQ(grid_row_text(20), std::string(69, ' ') + std::string(11, 'k'));
  EXPECT_EQ(grid_row_text(19), "");
  set_text_window(10, 10, 5, 3);
  EXPECT_EQ(text_window().left, 9);
  EXPECT_EQ(text_window().right, 9);
  EXPECT_EQ(text_window().top, 9);
  EXPECT_EQ(text_window().bottom, 9);
  write("ab");
  EXPECT_EQ(char_at(1, 1), 'b');  // one-cell window: the second character wrapped and scrolled
}

TEST_F(Grid, CellsOutsideTheGridReadBlank) {
  create();
  current_attribute() = 0x4E;
  clear_text_window();
  write("q");
  EXPECT_EQ(char_at(1, 1), 'q');
  EXPECT_EQ(attr_at(1, 1), 0x4E);
  for (auto [c, r] : {std::pair{81, 1}, {1, 0}, {1, 26}, {0, 1}}) {
    EXPECT_EQ(char_at(c, r), ' ') << c << "," << r;
    EXPECT_EQ(attr_at(c, r), 0) << c << "," << r;
  }
  set_text_window(1, 3, 40, 25);
  EXPECT_EQ(char_at(1, 24), ' ');  // absolute row 26
  EXPECT_EQ(attr_at(1, 24), 0);
  EXPECT_EQ(attr_at(41, 1), 0x4E);  // outside the window but inside the grid
}

TEST_F(Grid, ClearToEndOfLineAndClearWindow) {
  create();
  write(std::string(80, 'x'));
  set_cursor(5, 1);
  current_attribute() = 0x20;
  clear_to_end_of_line();
  EXPECT_EQ(grid_row_text(1), "xxxx");
  EXPECT_EQ(attr_at(5, 1), 0x20);
  EXPECT_EQ(attr_at(4, 1), 0x0F);
  EXPECT_EQ(cursor_column(), 5);
  set_cursor(1, 2);
  write(std::string(80, 'y'));
  set_text_window(1, 2, 40, 25);
  clear_text_window();
  EXPECT_EQ(grid_row_text(1), "xxxx");
  EXPECT_EQ(grid_row_text(2), std::string(40, ' ') + std::string(40, 'y'));
  EXPECT_EQ(cursor_column(), 1);
  EXPECT_EQ(cursor_row(), 1);
}

TEST_F(Grid, ForegroundAndBackgroundColours) {
  create();
  EXPECT_EQ(current_attribute(), 0x0F);
  set_fore_colour(0x12);
  EXPECT_EQ(current_attribute(), 0x02);
  set_back_colour(0x1C);
  EXPECT_EQ(current_attribute(), 0xC2);
}

TEST_F(Grid, FixedColoursIgnoreColourChangesButNotAssignment) {
  config.write_ini("[VIDEO]\nCORESFIXAS=sim\nCORFUNDO=1\nCORLETRA=14\n");
  create();
  EXPECT_EQ(current_attribute(), 0x1E);
  set_fore_colour(4);
  set_back_colour(7);
  EXPECT_EQ(current_attribute(), 0x1E);
  current_attribute() = 0x70;
  EXPECT_EQ(current_attribute(), 0x70);
}

TEST_F(Grid, MappedColourAbove15DrawsBlack) {
  config.write_ini("[VIDEO]\nTABCORES=15,14,200\n");
  create();
  EXPECT_EQ(palette_index_of(0), 15);
  EXPECT_EQ(palette_index_of(1), 14);
  EXPECT_EQ(palette_index_of(2), 0);
  EXPECT_EQ(palette_index_of(3), 3);
  EXPECT_EQ(display->colour_map[0], 15);
  EXPECT_EQ(display->colour_map[2], 0);
}

TEST_F(Grid, CaptionIsTrimmedAndCut) {
  create();
  set_window_caption("  " + std::string(141, 'c') + "  ");
  EXPECT_EQ(window_caption(), std::string(140, 'c') + "...");
  EXPECT_EQ(display->caption, std::string(140, 'c') + "...");
  set_window_caption(" Xadrez ");
  EXPECT_EQ(display->caption, "Xadrez");
  set_window_caption(std::string(140, 'd'));
  EXPECT_EQ(window_caption(), std::string(140, 'd'));
}

TEST_F(Grid, ClipboardGetCapacities) {
  create();
  char buf[8];
  std::memset(buf, 'k', sizeof buf);
  clipboard_get(buf, 0);
  EXPECT_EQ(buf[0], 'k');
  clipboard_get(buf, sizeof buf);
  EXPECT_STREQ(buf, "");
  clipboard_put("Torvelin");
  clipboard_get(buf, 1);
  EXPECT_STREQ(buf, "");
  clipboard_get(buf, 5);
  EXPECT_STREQ(buf, "Torv");
  clipboard_get(buf, sizeof buf);
  EXPECT_STREQ(buf, "Torveli");
  clipboard_put("xy");
  clipboard_get(buf, sizeof buf);
  EXPECT_STREQ(buf, "xy");
}

TEST_F(Grid, CaretFollowsForcingWaitsAndFocus) {
  create();
  write("ab");
  caret_on();
  EXPECT_TRUE(display->caret);
  EXPECT_EQ(display->caret_col, 2);
  EXPECT_EQ(display->caret_row, 0);
  set_cursor(10, 10);  // does not move a caret already shown
  EXPECT_EQ(display->caret_col, 2);
  caret_off();
  EXPECT_FALSE(display->caret);
  caret_off();
  EXPECT_FALSE(caret_visible());

  // Focus lost and gained while forced.
  caret_on();
  display_event e;
  e.type = display_event_type::focus_lost;
  dispatch_display_event(e);
  EXPECT_FALSE(display->caret);
  e.type = display_event_type::focus_gained;
  dispatch_display_event(e);
  EXPECT_TRUE(display->caret);

  // wait_key removes a forced caret; a key already queued needs no wait.
  queue_key('a');
  EXPECT_EQ(wait_key(), 'a');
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
  set_wave_done_handler(+[] { probe.seen_caret |= probe.d->caret; });
  display_event key;
  key.type = display_event_type::char_typed;
  key.ch = 'x';
  display->events.push_back(display_event{});  // a first empty pump
  display->events.push_back(key);
  EXPECT_EQ(wait_key(), 'x');
  EXPECT_TRUE(probe.seen_caret);
  EXPECT_FALSE(display->caret);

  display_event lost;
  lost.type = display_event_type::focus_lost;
  dispatch_display_event(lost);
  probe.seen_caret = false;
  display->events.push_back(display_event{});
  display->events.push_back(key);
  EXPECT_EQ(wait_key(), 'x');
  EXPECT_FALSE(probe.seen_caret);
  set_wave_done_handler(nullptr);
}

TEST_F(Grid, ToneImageFollowsTheSquareWaveRule) {
  const std::string img = make_tone_image(1000);
  ASSERT_GE(img.size(), 44u);
  const auto u32 = [&](int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(img[at + i]);
    return v;
  };
  EXPECT_EQ(img.substr(0, 4), "RIFF");
  EXPECT_EQ(img.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(24), 11025u);
  EXPECT_EQ(img.substr(36, 4), "data");
  const uint32_t len = u32(40);
  EXPECT_EQ(u32(4), len + 36);
  EXPECT_EQ(img.size(), 44 + len);
  // Period 11 samples: 5 low, then high up to the next period start.
  // Period k starts at floor(k * 11.025); the last start at most 11025 - 11.
  // Starts: 0, 11, 22, ... ; the first start beyond 11014 ends the data.
  int64_t k = 0;
  while (k * 11025 / 1000 <= 11025 - 11) ++k;
  EXPECT_EQ(len, static_cast<uint32_t>(k * 11025 / 1000));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<uint8_t>(img[44 + i]), 0x60) << i;
  for (int i = 5; i < 11; ++i) EXPECT_EQ(static_cast<uint8_t>(img[44 + i]), 0xA0) << i;
  EXPECT_EQ(static_cast<uint8_t>(img[44 + 11]), 0x60);
  EXPECT_EQ(static_cast<uint8_t>(img[44 + 22]), 0x60);  // floor(2 * 11.025) = 22
  EXPECT_EQ(static_cast<uint8_t>(img.back()), 0x80);
}

TEST_F(Grid, CloseButtonEndsWithZeroAndDiscardsKeys) {
  create();
  queue_key('a');
  queue_key('b');
  display_event e;
  e.type = display_event_type::close_requested;
  try {
    dispatch_display_event(e);
    FAIL() << "the program did not end";
  } catch (const program_ended& end) {
    EXPECT_EQ(end.code, 0);
  }
  EXPECT_EQ(key_queue_count(), 0);
  EXPECT_EQ(display->close_count, 1);
}

TEST_F(Grid, QuitRequestAndCtrlBreakEndWith255) {
  create();
  for (display_event_type t : {display_event_type::quit_requested, display_event_type::key_down}) {
    console_shutdown();
    auto d = std::make_unique<recording_display>();
    display = d.get();
    console_use_backend(std::move(d));
    create();
    display_event e;
    e.type = t;
    e.key = vk_cancel;
    e.mods = mod_ctrl;
    try {
      dispatch_display_event(e);
      FAIL() << "the program did not end";
    } catch (const program_ended& end) {
      EXPECT_EQ(end.code, 255);
    }
  }
}

TEST_F(Grid, ADisplayThatCannotOpenGivesWayToTheNextOne) {
  console_shutdown();
  set_console_exit_hook(&throwing_exit);
  auto d = std::make_unique<recording_display>();
  d->open_ok = false;
  console_use_backend(std::move(d));
  ensure_console();
  ASSERT_TRUE(console_created());
  EXPECT_STREQ(console_backend()->name(), "headless");
  write("ok");
  EXPECT_EQ(grid_row_text(1), "ok");
}

TEST_F(Grid, PauseLetsProgramTimePass) {
  create();
  const int64_t t = clock_ms();
  pause_ms(1500);
  EXPECT_EQ(clock_ms() - t, 1500);
  pause_ms(70000);  // at most 65535
  EXPECT_EQ(clock_ms() - t, 1500 + 65535);
}

TEST_F(Grid, OutputStreamShowsEachWriteAtOnce) {
  create();
  console_output_stream() << "n=" << 42;
  EXPECT_EQ(grid_row_text(1), "n=42");
  console_output_stream() << "\r\n" << std::string(200, 'w');
  EXPECT_EQ(grid_row_text(2), std::string(80, 'w'));
  EXPECT_EQ(grid_row_text(4), std::string(40, 'w'));
}

TEST_F(Grid, InputStreamReadsAnEchoedLine) {
  create();
  for (char c : std::string("e2e4\r")) queue_key(static_cast<uint8_t>(c));
  std::string line;
  std::getline(console_input_stream(), line);
  EXPECT_EQ(line, "e2e4");
  EXPECT_EQ(grid_row_text(1), "e2e4");
  EXPECT_EQ(cursor_row(), 2);
}

}  // namespace
