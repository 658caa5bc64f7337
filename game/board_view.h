// board_view: the board on screen and under the cursor. show_board draws the
// position in colour at the right of the screen (from column 50) before every
// turn; pick_move_on_board moves a cursor over it with the arrow keys,
// speaking the square under it, and builds a move text from two squares
// chosen with Enter; say_square speaks one square. On the board cursor the
// braille display shows the cursor's rank; its routing keys move the cursor
// along the rank (a second press on the cursor's square picks it, as Enter)
// and its line keys move it a rank, as the arrows do.
//
// Screen geometry (absolute, 1-based): rank lines on rows 3 (rank 8) to 10
// (rank 1), each a 4-character label at column 50 then eight 3-character
// cells, the piece of board column k at column 55 + 3k; the file letters on
// row 12. The dialogue window is columns 1-40, rows 3-25. The colours come
// from the settings (game_settings.h); the cursor's cell is drawn whole in
// the cursor's colours while the board cursor is in use. With the setting
// for it and the computer playing White, the board is drawn from Black's
// side (rank 1 on row 3, file h at the left) and the arrows follow it.
#pragma once

#include <span>
#include <string>

#include "console/keyboard.h"
#include "platform/braille.h"

namespace game {

// Draws the board; the dialogue window and its cursor are kept.
void show_board();

// Speaks one square (column 0..7 from file a, row 0..7 from rank 8): the
// piece's word and its colour word (feminine for the queen and the rook),
// then the file letter and the rank digit.
void say_square(int column, int row);

// Lets the player choose two squares; true with a 4-character move text
// ("e2e4"), false when the player gave up with Esc.
bool pick_move_on_board(std::string& text);

// The keys of the board cursor (pick_move_on_board handles each row; any
// other key says the square again).
std::span<const console::key_help> board_cursor_keys();

// The board cursor (column, row); it starts on a1 and keeps its place.
int board_cursor_column();
int board_cursor_row();

// The braille display's line on the board cursor: the rank of the square
// (column, row) as drawn (flipped: from Black's side), as "8 t c b d r b c t"
// (upper case White, lower case Black, "." an empty square), with the
// square's cell marked (dots 7 and 8); on a display of 40 cells or more
// (width) followed by the square's name and its piece, "  e8 Rei Negro".
platform::braille_line board_rank_line(int column, int row, bool flipped, int width);

// The board column under a place of board_rank_line (a square's cell or the
// blank after it), or -1 for the rank's digit and the words after the rank.
int board_rank_column(int place, bool flipped);

}  // namespace game
