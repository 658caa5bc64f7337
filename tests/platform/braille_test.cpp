// The braille display's lines, windows, panning and key commands, and the
// connection: refused at once with no brltty, and against a private brltty
// with its virtual display (tests/support/brltty_display.h).
#include "platform/braille.h"

#include <brlapi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/clock.h"
#include "tests/support/brltty_display.h"

namespace {

using platform::braille_command;
using platform::braille_line;

// The cells of a view with "^" under each cell that has dots 7 and 8.
std::string marks_of(const platform::braille_view& view) {
  std::string marks;
  for (uint8_t d : view.dots) marks += d == platform::braille_dots_7_8 ? '^' : (d == 0 ? ' ' : '?');
  return marks;
}

TEST(Braille, AWindowShowsItsPartOfTheLineWithCaretAndMark) {
  struct view_case {
    braille_line line;
    int width;
    int offset;
    std::string cells;
    std::string marks;
  };
  const view_case cases[] = {
      {{"8 t c b d r b c t", -1, 2, 1}, 20, 0, "8 t c b d r b c t   ", "  ^                 "},
      {{"8 t c b d r b c t", -1, 16, 1}, 20, 0, "8 t c b d r b c t   ", "                ^   "},
      // The caret after the text's end is shown on the blank there.
      {{"e2e4", 4, -1, 0}, 8, 0, "e2e4    ", "    ^   "},
      {{"abcdefghij", 3, -1, 0}, 4, 4, "efgh", "    "},
      {{"abcdefghij", 5, -1, 0}, 4, 4, "efgh", " ^  "},
      {{"abcdefghij", -1, 3, 3}, 4, 4, "efgh", "^^  "},
      {{"abcdefghij", -1, -1, 0}, 4, 8, "ij  ", "    "},
  };
  for (const view_case& c : cases) {
    const platform::braille_view view = platform::braille_view_of(c.line, c.width, c.offset);
    EXPECT_EQ(view.cells, c.cells) << c.line.text << " at " << c.offset;
    EXPECT_EQ(marks_of(view), c.marks) << c.line.text << " at " << c.offset;
  }
}

TEST(Braille, ALongLineIsPannedAWindowAtATime) {
  // 100 characters on 40 cells: windows at 0, 40 and 80, and no further.
  EXPECT_EQ(platform::braille_pan(100, 40, 0, 1), 40);
  EXPECT_EQ(platform::braille_pan(100, 40, 40, 1), 80);
  EXPECT_EQ(platform::braille_pan(100, 40, 80, 1), 80);
  EXPECT_EQ(platform::braille_pan(100, 40, 80, -1), 40);
  EXPECT_EQ(platform::braille_pan(100, 40, 0, -1), 0);
  // A line that fits does not move; nor does anything without a display.
  EXPECT_EQ(platform::braille_pan(40, 40, 0, 1), 0);
  EXPECT_EQ(platform::braille_pan(100, 0, 0, 1), 0);
  // The first window holds the caret, else the mark's start.
  EXPECT_EQ(platform::braille_first_offset({"x", 85, -1, 0}, 40), 80);
  EXPECT_EQ(platform::braille_first_offset({"x", -1, 45, 1}, 40), 40);
  EXPECT_EQ(platform::braille_first_offset({"x", -1, -1, 0}, 40), 0);
}

TEST(Braille, KeyCodesBecomeCommands) {
  const std::pair<uint64_t, braille_command> cases[] = {
      {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_ROUTE | 10, {braille_command::kind::route, 10}},
      {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_ROUTE | 0, {braille_command::kind::route, 0}},
      {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNUP, {braille_command::kind::line_up, 0}},
      {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNDN, {braille_command::kind::line_down, 0}},
      {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT, {braille_command::kind::pan_left, 0}},
      {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT, {braille_command::kind::pan_right, 0}},
      // Flags above the code do not change the command.
      {BRLAPI_KEY_FLG_TOGGLE_ON | BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNDN,
       {braille_command::kind::line_down, 0}},
      // Commands this program does not take, and keys that are no command.
      {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_HOME, {braille_command::kind::none, 0}},
      {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_CUTBEGIN | 3, {braille_command::kind::none, 0}},
      {BRLAPI_KEY_TYPE_SYM | 'a', {braille_command::kind::none, 0}},
      {BRLAPI_KEY_TYPE_SYM | BRLAPI_KEY_CMD_LNUP, {braille_command::kind::none, 0}},
  };
  for (const auto& [code, expected] : cases) {
    const braille_command c = platform::braille_command_of(code);
    EXPECT_EQ(c.what, expected.what) << std::hex << code;
    EXPECT_EQ(c.cell, expected.cell) << std::hex << code;
  }
}

TEST(Braille, TheSettingsWords) {
  const std::pair<std::string, platform::braille_use> known[] = {
      {"", platform::braille_use::automatic},     {"auto", platform::braille_use::automatic},
      {"AUTO", platform::braille_use::automatic}, {"S", platform::braille_use::on},
      {"sim", platform::braille_use::on},         {"N", platform::braille_use::off},
      {"n\xE3o", platform::braille_use::off},
  };
  for (const auto& [text, use] : known) {
    platform::braille_use got = platform::braille_use::off;
    EXPECT_TRUE(platform::braille_use_from_text(text, got)) << text;
    EXPECT_EQ(got, use) << text;
  }
  platform::braille_use kept = platform::braille_use::on;
  EXPECT_FALSE(platform::braille_use_from_text("talvez", kept));
  EXPECT_EQ(kept, platform::braille_use::on);
}

// Pumps the display's keys (where an answer to the attempt is taken) until
// the display is connected, for at most 5 s; true when it is.
bool connected_soon() {
  platform::braille_command c;
  for (int i = 0; i < 500 && !platform::braille_connected(); ++i) {
    platform::braille_wait(10);
    platform::braille_next_command(c);
  }
  return platform::braille_connected();
}

// The BrlAPI host of the process, put back after a test.
class BrailleHost : public ::testing::Test {
 protected:
  // Starts brltty and the display, and this process's display on it.
  static bool start_on(braille_test::brltty_display& display) {
    if (!display.start()) return false;
    ::setenv("BRLAPI_HOST", display.host().c_str(), 1);
    platform::braille_start(platform::braille_use::automatic);
    return connected_soon();
  }
  void TearDown() override {
    platform::braille_stop();
    ::unsetenv("BRLAPI_HOST");
  }
};

TEST_F(BrailleHost, NoServerIsOneQuickRefusalAndTheLineIsKept) {
  braille_test::brltty_display unused;  // a port no brltty listens on
  ::setenv("BRLAPI_HOST", unused.host().c_str(), 1);
  const int64_t before = platform::real_clock_ms();
  EXPECT_FALSE(platform::braille_start(platform::braille_use::automatic));
  EXPECT_LT(platform::real_clock_ms() - before, 1000);
  EXPECT_FALSE(platform::braille_connected());
  EXPECT_EQ(platform::braille_width(), 0);
  platform::braille_show({"Cavalo g1 f3", -1, -1, 0});
  EXPECT_EQ(platform::braille_shown_line().text, "Cavalo g1 f3");
  platform::braille_command c;
  EXPECT_FALSE(platform::braille_next_command(c));
  // Off: not even one attempt.
  EXPECT_FALSE(platform::braille_start(platform::braille_use::off));
}

TEST_F(BrailleHost, ABrlttyWithoutItsDisplayCostsNoWaitAndIsTakenWhenTheDisplayComes) {
  if (!braille_test::brltty_installed()) GTEST_SKIP() << "brltty is not installed";
  braille_test::brltty_display display(40);
  ASSERT_TRUE(display.start_without_display());
  ::setenv("BRLAPI_HOST", display.host().c_str(), 1);
  // BrlAPI would wait for the display without a limit: start-up does not.
  const int64_t before = platform::real_clock_ms();
  EXPECT_FALSE(platform::braille_start(platform::braille_use::automatic));
  EXPECT_LT(platform::real_clock_ms() - before, 1000);
  platform::braille_show({"Cavalo g1 f3", -1, -1, 0});
  ASSERT_TRUE(display.connect_display());
  ASSERT_TRUE(connected_soon());
  EXPECT_TRUE(display.wait_for_text("Cavalo g1 f3")) << display.history();
}

TEST_F(BrailleHost, ALineIsShownPannedAndRoutedOnTheVirtualDisplay) {
  if (!braille_test::brltty_installed()) GTEST_SKIP() << "brltty is not installed";
  braille_test::brltty_display display(20);
  ASSERT_TRUE(start_on(display));
  EXPECT_EQ(platform::braille_width(), 20);
  const std::string text = "Brancas jogam; digite o lance ou uma pergunta";
  platform::braille_show({text, -1, -1, 0});
  ASSERT_TRUE(display.wait_for_text("Brancas jogam; digit")) << display.history();
  // The panning keys move the window; nothing reaches the program.
  platform::braille_command c;
  display.press("FwinRt");
  for (int i = 0; i < 200 && platform::braille_offset() == 0; ++i) {
    platform::braille_wait(10);
    EXPECT_FALSE(platform::braille_next_command(c));
  }
  ASSERT_TRUE(display.wait_for_text("e o lance ou uma per")) << display.history();
  // A routing key gives its place in the whole line (the virtual display
  // numbers its routing keys from 0).
  display.press("Route 2");
  bool got = false;
  for (int i = 0; i < 200 && !got; ++i) {
    platform::braille_wait(10);
    got = platform::braille_next_command(c);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(c.what, braille_command::kind::route);
  EXPECT_EQ(c.cell, 22);
  EXPECT_EQ(text[static_cast<size_t>(c.cell)], 'o');
}

TEST_F(BrailleHost, ADisplayThatGoesAwayIsTakenAgainWhenItComesBack) {
  if (!braille_test::brltty_installed()) GTEST_SKIP() << "brltty is not installed";
  braille_test::brltty_display display(40);
  ASSERT_TRUE(start_on(display));
  display.stop(SIGKILL);
  platform::braille_command c;
  for (int i = 0; i < 200 && platform::braille_connected(); ++i) {
    platform::braille_wait(10);
    platform::braille_next_command(c);
  }
  ASSERT_FALSE(platform::braille_connected());
  platform::braille_show({"Cavalo g1 f3", -1, -1, 0});
  ASSERT_TRUE(display.start());
  ASSERT_TRUE(connected_soon());
  EXPECT_TRUE(display.wait_for_text("Cavalo g1 f3")) << display.history();
}

}  // namespace
