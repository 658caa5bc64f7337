// board_view: the board listing and the board cursor (see board_view.h).
#include "game/board_view.h"

#include <algorithm>

#include "console/braille_display.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "engine/state.h"
#include "game/game_settings.h"
#include "game/messages.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace game {

namespace {

// The board cursor: keeps its place between uses and across new games.
struct board_cursor {
  int column = 0;  // 0..7 from file a
  int row = 7;     // 0..7 from rank 8 (7 = rank 1)
};

// A function-local static, so the cursor is made on first use and keeps its square for the rest of
// the run; it starts on a1 (column 0, row 7).
board_cursor& cursor() {
  static board_cursor c;
  return c;
}

void write(const std::string& text) {
  console::console_output(text);
}

void set_dialogue_window(int column, int row) {
  // Gives the dialogue back its window (columns 1-40, rows 3-25) and puts the caret back where it
  // was before the board was drawn over the whole screen.
  console::set_text_window(1, 3, 40, 25);
  console::set_cursor(column, row);
}

// Whether the board is drawn from Black's side: asked for in the settings
// and the player plays Black against the computer.
bool flipped_view() {
  // The computer playing White means the player has Black, so only then does the setting turn the
  // board.
  return board_from_blacks_side() && engine::state().computer_side == engine::white;
}

// How the board is drawn: read from the settings once per drawing, not per
// cell (each read goes through the configuration files).
struct board_look {
  board_colours colours;  // the colour codes of squares, pieces and cursor
  bool flipped;           // drawn from Black's side
};

board_look current_look() {
  return {board_colour_settings(), flipped_view()};
}

// The screen column and row (1-based) of a square's cell.
int cell_column(int square, bool flipped) {
  const int c = engine::column_of(square);
  // Three screen columns per cell from column 54, so the cell's blank is at 54 + 3k and its letter
  // at 55 + 3k. File e (c = 4) starts at 66, or at 63 when flipped (7 - 4 = 3).
  return 3 * (flipped ? 7 - c : c) + 54;
}
int cell_row(int square, bool flipped) {
  const int r = engine::row_of(square);
  // Rank 8 (row 0) lands on screen row 3 and rank 1 on row 10; flipped, rank 1 is on row 3.
  return (flipped ? 7 - r : r) + 3;
}

// Draws the 3-character cell of a square where it stands on screen: the
// piece's letter (upper case White, lower case Black) or "." on the
// square's colour; the board cursor's cell (cursor true) whole in the
// cursor's colours.
void draw_cell(const board_look& look, int square, bool with_cursor) {
  const engine::engine_state& st = engine::state();
  const board_colours& colours = look.colours;
  const int colour = st.board_colour[square];
  const int piece = st.board_piece[square];
  // a8 (row 0, column 0) gives 0, which is even, so a8 and the squares of its colour take
  // light_square.
  const bool light = (engine::row_of(square) + engine::column_of(square)) % 2 == 0;
  const int square_back =
      with_cursor ? colours.cursor_back : (light ? colours.light_square : colours.dark_square);
  console::set_cursor(cell_column(square, look.flipped), cell_row(square, look.flipped));
  console::set_back_colour(square_back);
  write(" ");
  // A letter is drawn only for a White or Black colour and a piece from 0 to 5, the range indexed
  // in piece_letters; anything else draws ".".
  if ((colour == engine::white || colour == engine::black) && piece >= 0 && piece < 6) {
    char letter = engine::piece_letters[piece];
    if (colour == engine::black) letter = platform::lower_char(letter);
    // A negative piece_back keeps the square's background under the letter. The cursor's cell
    // skips it, so the whole cell stays in the cursor's colours.
    if (!with_cursor && colours.piece_back >= 0) console::set_back_colour(colours.piece_back);
    console::set_fore_colour(
        with_cursor ? colours.cursor_fore
                    : (colour == engine::white ? colours.white_piece : colours.black_piece));
    write(std::string(1, letter));
    console::set_fore_colour(15);
    // Restores white text and the square's background, so the trailing blank matches the leading
    // one.
    console::set_back_colour(square_back);
  } else {
    if (with_cursor) console::set_fore_colour(colours.cursor_fore);
    write(".");
    console::set_fore_colour(15);
  }
  write(" ");
  // Leaves the background at 0, so text written after the board is not painted in a square's
  // colour.
  console::set_back_colour(0);
}

// The words of a square's piece for the display: "Rei Negro", "vazia".
std::string piece_words(int square) {
  const engine::engine_state& st = engine::state();
  const int piece = st.board_piece[square];
  const int colour = st.board_colour[square];
  // Piece codes outside 0..6 are read as 6; an empty key is taken as an empty square.
  const std::string key = piece_message_keys[piece >= 0 && piece <= 6 ? piece : 6];
  if (key.empty()) return message_text("XDVAZIA");
  const bool feminine = key == "XDDAMA" || key == "XDTORRE";
  const char* colour_key = colour == engine::white ? (feminine ? "XDBRANCA" : "XDBRANCO")
                                                   : (feminine ? "XDNEGRA" : "XDNEGRO");
  return message_text(key) + " " + message_text(colour_key);
}

// Shows the cursor's rank on the braille display.
void show_rank_on_braille(bool flipped) {
  platform::braille_show(
      board_rank_line(cursor().column, cursor().row, flipped, platform::braille_width()));
}

void go_to_cursor_cell(bool flipped) {
  const int square = cursor().row * 8 + cursor().column;
  // One column right of the cell's start, so the caret sits on the piece letter in the middle of
  // the cell.
  console::set_cursor(cell_column(square, flipped) + 1, cell_row(square, flipped));
}

}  // namespace

int board_cursor_column() {
  return cursor().column;
}

int board_cursor_row() {
  return cursor().row;
}

platform::braille_line board_rank_line(int column, int row, bool flipped, int width) {
  const engine::engine_state& st = engine::state();
  platform::braille_line line;
  // 8 - row is a single digit from 1 to 8, so the letter of display cell k always lands at text
  // position 2 + 2k.
  line.text = std::to_string(8 - row);
  for (int cell = 0; cell < 8; ++cell) {
    const int square = row * 8 + (flipped ? 7 - cell : cell);
    const int colour = st.board_colour[square];
    const int piece = st.board_piece[square];
    char letter = '.';
    if ((colour == engine::white || colour == engine::black) && piece >= 0 && piece < 6) {
      letter = engine::piece_letters[piece];
      if (colour == engine::black) letter = platform::lower_char(letter);
    }
    line.text += std::string(" ") + letter;
  }
  // The mark follows the drawing: column 4 (e) is marked at 10, or at 8 when flipped (7 - 4 = 3).
  line.mark_begin = 2 + 2 * (flipped ? 7 - column : column);
  line.mark_length = 1;
  if (width >= 40) {
    line.text += std::string("  ") + static_cast<char>('a' + column) +
                 static_cast<char>('8' - row) + " " + piece_words(row * 8 + column);
  }
  return line;
}

int board_rank_column(int place, bool flipped) {
  // Places 0 and 1 are the digit and its blank; 18 on are the square's name and words, present
  // only at width 40 or more.
  if (place < 2 || place > 17) return -1;
  // Each letter and the blank after it share a cell: place 9 gives (9 - 2) / 2 = 3, file d, or
  // file e when flipped.
  const int cell = (place - 2) / 2;
  return flipped ? 7 - cell : cell;
}

void show_board() {
  const int column = console::cursor_column();
  // The dialogue's caret is saved before the window is widened to the whole screen, and
  // set_dialogue_window gives it back at the end.
  const int row = console::cursor_row();
  const board_look look = current_look();
  const bool flipped = look.flipped;
  console::set_text_window(1, 1, 80, 25);
  for (int line = 0; line < 8; ++line) {
    console::set_cursor(50, line + 3);
    write(" " + std::to_string(flipped ? line + 1 : 8 - line) + "  ");
    for (int cell = 0; cell < 8; ++cell)
      draw_cell(look, flipped ? 63 - (line * 8 + cell) : line * 8 + cell, false);
  }
  console::set_cursor(50, 12);
  write(flipped ? "     h  g  f  e  d  c  b  a" : "     a  b  c  d  e  f  g  h");
  set_dialogue_window(column, row);
}

void say_square(int column, int row) {
  const engine::engine_state& st = engine::state();
  const int sq = row * 8 + column;
  const int piece = st.board_piece[sq];
  const int colour = st.board_colour[sq];
  // The colour word is said only for a White or Black colour, feminine for Dama and Torre.
  const std::string key = piece_message_keys[piece >= 0 && piece <= 6 ? piece : 6];
  say_message(key);
  if (key == "XDDAMA" || key == "XDTORRE") {
    say_message(colour == engine::white ? "XDBRANCA" : "XDNEGRA");
  } else if (colour == engine::white) {
    say_message("XDBRANCO");
  } else if (colour == engine::black) {
    say_message("XDNEGRO");
  }
  // The square's name is spoken character by character: column 4, row 6 gives "e" then "2".
  speech::speak_char(static_cast<uint8_t>('a' + column));
  speech::speak_char(static_cast<uint8_t>('8' - row));
}

namespace {
// The keys of the board cursor.
constexpr console::key_help cursor_keys[] = {
    {true, console::key::up, "Seta acima",
     "vai uma casa para cima (rumo à fileira 8) e diz a casa"},
    {true, console::key::down, "Seta abaixo",
     "vai uma casa para baixo (rumo à fileira 1) e diz a casa"},
    {true, console::key::left, "Seta à esquerda",
     "vai uma casa para a esquerda (rumo à coluna a) e diz a casa"},
    {true, console::key::right, "Seta à direita",
     "vai uma casa para a direita (rumo à coluna h) e diz a casa"},
    {false, console::key::enter, "Enter",
     "escolhe a casa de origem; na segunda vez, a de destino, e joga"},
    {false, console::key::backspace, "Backspace", "esquece a casa de origem escolhida"},
    {true, console::key::braille_route, "Tecla de cursor da linha braille",
     "vai à casa da fileira sob ela e a diz; sobre a casa do cursor, escolhe-a como Enter"},
    {false, console::key::esc, "Esc", "fecha o cursor e volta ao diálogo"},
};
}  // namespace

std::span<const console::key_help> board_cursor_keys() {
  return cursor_keys;
}

bool pick_move_on_board(std::string& text) {
  speech::click();
  speech::click();
  const int dialogue_column = console::cursor_column();
  const int dialogue_row = console::cursor_row();
  console::set_text_window(1, 1, 80, 25);
  board_cursor& c = cursor();
  const board_look look = current_look();
  // Up is row - step: from row 6 (rank 2) it goes to row 5 (rank 3), or when flipped to row 7
  // (rank 1), which is the square above it on screen.
  const int step = look.flipped ? -1 : 1;  // arrows follow the board as drawn
  draw_cell(look, c.row * 8 + c.column, true);
  go_to_cursor_cell(look.flipped);
  console::caret_on();
  say_square(c.column, c.row);
  show_rank_on_braille(look.flipped);
  int origin = -1;
  int destination = -1;
  uint8_t key = 0;
  for (;;) {
    key = console::wait_key();
    console::caret_off();
    // The cell is redrawn plain before the key is handled, so the cursor's colours never stay on a
    // square it has left.
    draw_cell(look, c.row * 8 + c.column, false);
    // A zero from wait_key comes before an extended key's code, read by the second wait_key. key
    // stays 0 after an arrow, so the new square is spoken below.
    if (key == 0) {
      switch (console::wait_key()) {
        case console::key::up:
          c.row -= step;
          break;
        case console::key::left:
          c.column -= step;
          break;
        case console::key::right:
          c.column += step;
          break;
        case console::key::down:
          c.row += step;
          break;
        case console::key::braille_route: {
          // Along the rank; on the cursor's own square it picks, as Enter.
          const int column = board_rank_column(console::braille_route_place(), look.flipped);
          // A routing key on the cursor's own cell becomes Enter; one on the digit or the words
          // (-1) moves nothing.
          if (column == c.column) {
            key = console::key::enter;
          } else if (column >= 0) {
            c.column = column;
          }
          break;
        }
        default:
          break;
      }
    }
    // A step off the board is buzzed and clamped back: Up on row 0 gives -1, returned to 0, and
    // the same square is spoken again.
    if (c.column < 0 || c.column > 7 || c.row < 0 || c.row > 7) {
      speech::buzz();
      c.column = std::clamp(c.column, 0, 7);
      c.row = std::clamp(c.row, 0, 7);
    }
    const int square = c.row * 8 + c.column;
    draw_cell(look, square, true);
    go_to_cursor_cell(look.flipped);
    console::caret_on();
    // Backspace forgets the origin but leaves the cursor where it is. Enter fills the origin
    // first, then the destination, and the square is not spoken.
    if (key == console::key::backspace) {
      origin = -1;
    } else if (key == console::key::enter) {
      if (origin < 0) {
        origin = square;
      } else {
        destination = square;
      }
    } else if (key != console::key::esc) {
      say_square(c.column, c.row);
    }
    if (key != console::key::esc) show_rank_on_braille(look.flipped);
    console::caret_off();
    // Only Esc or a chosen destination ends the loop.
    if (key == console::key::esc || destination >= 0) break;
  }
  draw_cell(look, c.row * 8 + c.column, false);
  speech::buzz();
  set_dialogue_window(dialogue_column, dialogue_row);
  // Esc returns false and leaves text as it was, even when an origin had been chosen.
  if (key == console::key::esc) {
    write("\n");
    announce("XDCURFEC", 1);
    return false;
  }
  auto square_text = [](int sq) {
    return std::string(1, static_cast<char>('a' + engine::column_of(sq))) +
           static_cast<char>('8' - engine::row_of(sq));
  };
  // Square 52 (row 6, column 4) gives "e2" and 36 gives "e4", so the text is "e2e4"; the origin is
  // always set here, since Enter fills it before the destination.
  text = square_text(origin) + square_text(destination);
  speech::writeln_spoken(text);
  return true;
}

}  // namespace game
