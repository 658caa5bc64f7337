// The shipped colours, measured as WCAG 2.x measures contrast: the colour
// codes of data/TALVEK.INI, read by the program's own readers and taken
// through TABCORES to the palette. The two sides' letters stand apart, each
// side's letters stand out from what lies under them, and the move prompt
// reaches the contrast of ordinary text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "console/screen_settings.h"
#include "game/game_settings.h"
#include "platform/display.h"
#include "tests/support/console_fixture.h"
#include "tests/support/contrast.h"

namespace {

// The measure itself, on colours whose ratios are known.
TEST(Contrast, KnownRatios) {
  const struct {
    std::uint32_t a, b;
    double ratio;
  } rows[] = {
      {0xFFFFFF, 0x000000, 21.0}, {0xFFFFFF, 0xFFFFFF, 1.0},  {0xFFFFFF, 0xFF0000, 4.0},
      {0xFFFFFF, 0xFFFF00, 1.07}, {0x767676, 0xFFFFFF, 4.54}, {0x000000, 0x0000FF, 2.44},
  };
  for (const auto& r : rows) {
    EXPECT_NEAR(contrast::ratio(r.a, r.b), r.ratio, 0.01) << std::hex << r.a << " " << r.b;
    EXPECT_DOUBLE_EQ(contrast::ratio(r.a, r.b), contrast::ratio(r.b, r.a));
  }
}

class ShippedColours : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(TORVELIN_SOURCE_DIR) + "/data/TALVEK.INI", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_NE(text.str().find("[VIDEO]"), std::string::npos);
    config.write_ini(text.str());
    settings = console::load_screen_settings(1024, 734);
    board = game::board_colour_settings();
    prompt = game::prompt_colour_settings();
  }

  // The colour a colour code shows: TABCORES, then the palette (an index
  // beyond it is black).
  std::uint32_t shown(int code) const {
    const int index = settings.colour_map[code & 15];
    if (index > 15) return 0;
    const platform::rgb_colour c = platform::display_palette[index];
    return static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
  }

  // The colour codes under a piece's letter: its plate, else both squares.
  std::vector<int> under_letters() const {
    if (board.piece_back >= 0) return {board.piece_back};
    return {board.light_square, board.dark_square};
  }

  config_folder config;
  console::screen_settings settings{};
  game::board_colours board;
  game::prompt_colours prompt;
};

TEST_F(ShippedColours, TheTwoSidesLettersStandApart) {
  EXPECT_GE(contrast::ratio(shown(board.white_piece), shown(board.black_piece)), 3.0)
      << board.white_piece << " and " << board.black_piece;
}

TEST_F(ShippedColours, EachSidesLettersStandOutFromWhatLiesUnderThem) {
  for (const int side : {board.white_piece, board.black_piece}) {
    for (const int under : under_letters()) {
      EXPECT_GE(contrast::ratio(shown(side), shown(under)), 3.0) << side << " on " << under;
    }
  }
  EXPECT_GE(contrast::ratio(shown(board.cursor_fore), shown(board.cursor_back)), 4.5);
}

TEST_F(ShippedColours, ThePromptHasTheContrastOfOrdinaryText) {
  const int letters = prompt.fore >= 0 ? prompt.fore : settings.first_attribute & 0x0F;
  EXPECT_GE(contrast::ratio(shown(letters), shown(prompt.back)), 4.5)
      << letters << " on " << prompt.back;
}

}  // namespace
