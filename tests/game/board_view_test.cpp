// The board cursor on the braille display: the rank line with the cursor's
// cell marked, the places of its squares, and the routing keys that move the
// cursor along the rank and pick a square.
#include "game/board_view.h"

#include <gtest/gtest.h>

#include <string>

#include "console/braille_display.h"
#include "console/keyboard.h"
#include "engine/state.h"
#include "game/game_settings.h"
#include "platform/braille.h"
#include "tests/game/game_console_fixture.h"
#include "tests/support/engine_test_util.h"

namespace {

TEST(BoardRankLine, TheRankWithTheCursorsCellMarked) {
  engine_test::setup("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
  struct rank_case {
    int column, row;   // the cursor's square
    bool flipped;      // drawn from Black's side
    int width;         // the display's cells
    std::string text;  // the line
    int mark;          // the marked cell
  };
  const rank_case cases[] = {
      {4, 0, false, 20, "8 t c b d r b c t", 10},
      {4, 0, false, 40, "8 t c b d r b c t  e8 Rei Negro", 10},
      {3, 7, false, 40, "1 T C B D R B C T  d1 Dama Branca", 8},
      {4, 4, false, 40, "4 . . . . P . . .  e4 Pe\xE3o Branco", 10},
      {0, 4, false, 40, "4 . . . . P . . .  a4 vazia", 2},
      // From Black's side: file h at the left.
      {4, 3, true, 40, "5 . . . p . . . .  e5 Pe\xE3o Negro", 8},
      {7, 7, true, 30, "1 T C B R D B C T", 2},
  };
  for (const rank_case& c : cases) {
    const platform::braille_line line = game::board_rank_line(c.column, c.row, c.flipped, c.width);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.mark_begin, c.mark) << c.text;
    EXPECT_EQ(line.mark_length, 1) << c.text;
    EXPECT_EQ(line.caret, -1) << c.text;
  }
}

TEST(BoardRankLine, ThePlaceUnderARoutingKeyIsASquareOfTheRank) {
  const std::pair<int, int> straight[] = {{0, -1}, {1, -1}, {2, 0},  {3, 0},   {10, 4},
                                          {11, 4}, {16, 7}, {17, 7}, {18, -1}, {25, -1}};
  for (const auto& [place, column] : straight) {
    EXPECT_EQ(game::board_rank_column(place, false), column) << place;
  }
  EXPECT_EQ(game::board_rank_column(2, true), 7);
  EXPECT_EQ(game::board_rank_column(16, true), 0);
  EXPECT_EQ(game::board_rank_column(0, true), -1);
}

class BoardCursorRouting : public game_test::game_console {};

TEST_F(BoardCursorRouting, ARoutingKeyMovesAlongTheRankAndASecondPressPicks) {
  const int row = game::board_cursor_row();
  // The line key up goes toward rank 8 on the board as drawn.
  const bool flipped =
      game::board_from_blacks_side() && engine::state().computer_side == engine::white;
  const int up_two = flipped ? std::min(row + 2, 7) : std::max(row - 2, 0);
  const int e_place = flipped ? 8 : 10;
  // Over the rank's digit: nothing moves; over e: the cursor goes to e; over
  // the blank after e: e is picked. Two line keys up, then e picked again.
  console::queue_braille_route(0);
  // The cursor to a first, then Backspace: were it already on a, it was
  // picked, and Backspace forgets it.
  console::queue_braille_route(flipped ? 16 : 2);
  console::queue_key(console::key::backspace);
  console::queue_braille_route(e_place);
  console::queue_braille_route(e_place + 1);
  for (int i = 0; i < 2; ++i) {
    console::queue_key(0);
    console::queue_key(console::key::up);
  }
  console::queue_braille_route(e_place);
  std::string text;
  ASSERT_TRUE(game::pick_move_on_board(text));
  EXPECT_EQ(text, std::string("e") + static_cast<char>('8' - row) + "e" +
                      static_cast<char>('8' - up_two));
  EXPECT_EQ(game::board_cursor_column(), 4);
  // The display was left with the move's text, as it was said.
  EXPECT_EQ(platform::braille_shown_line().text, text);
}

}  // namespace
