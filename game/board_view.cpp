// board_view: the board listing and the board cursor (see board_view.h).
#include "game/board_view.h"

#include <algorithm>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "engine/state.h"
#include "game/messages.h"
#include "speech/speaker.h"

namespace game {

namespace {

// The board cursor: keeps its place between uses and across new games.
struct board_cursor {
  int column = 0;  // 0..7 from file a
  int row = 7;     // 0..7 from rank 8 (7 = rank 1)
};

board_cursor& cursor() {
  static board_cursor c;
  return c;
}

void write(const std::string& text) {
  console_output(text);
}

void set_dialogue_window(int column, int row) {
  set_text_window(1, 3, 40, 25);
  set_cursor(column, row);
}

void go_to_cursor_cell() {
  set_cursor(3 * cursor().column + 55, cursor().row + 3);
}

}  // namespace

int board_cursor_column() {
  return cursor().column;
}

int board_cursor_row() {
  return cursor().row;
}

void show_board() {
  const int column = cursor_column();
  const int row = cursor_row();
  const engine::engine_state& st = engine::state();
  set_text_window(1, 1, 80, 25);
  set_cursor(50, 3);
  write(" 8  ");
  for (int s = 0; s < 64; ++s) {
    set_back_colour((s + s / 8) % 2 == 1 ? 0 : 6);
    const int colour = st.board_colour[s];
    const int piece = st.board_piece[s];
    if (colour == engine::white && piece >= 0 && piece < 6) {
      set_fore_colour(14);
      write(std::string(" ") + engine::piece_letters[piece] + " ");
      set_fore_colour(15);
    } else if (colour == engine::black && piece >= 0 && piece < 6) {
      set_fore_colour(3);
      const char lower = static_cast<char>(engine::piece_letters[piece] - 'A' + 'a');
      write(std::string(" ") + lower + " ");
      set_fore_colour(15);
    } else {
      write(" . ");
    }
    set_back_colour(0);
    if (s % 8 == 7 && s != 63) {
      set_cursor(50, engine::row_of(s) + 4);
      write(" " + std::to_string(7 - engine::row_of(s)) + "  ");
    }
  }
  set_cursor(50, 12);
  write("     a  b  c  d  e  f  g  h");
  set_dialogue_window(column, row);
}

void say_square(int column, int row) {
  const engine::engine_state& st = engine::state();
  const int sq = row * 8 + column;
  const int piece = st.board_piece[sq];
  const int colour = st.board_colour[sq];
  const std::string key = piece_message_keys[piece >= 0 && piece <= 6 ? piece : 6];
  say_message(key);
  if (key == "XDDAMA" || key == "XDTORRE") {
    say_message(colour == engine::white ? "XDBRANCA" : "XDNEGRA");
  } else if (colour == engine::white) {
    say_message("XDBRANCO");
  } else if (colour == engine::black) {
    say_message("XDNEGRO");
  }
  speak_char(static_cast<uint8_t>('a' + column));
  speak_char(static_cast<uint8_t>('8' - row));
}

namespace {
// The keys of the board cursor.
constexpr key_help cursor_keys[] = {
    {true, 72, "Seta acima", "vai uma casa para cima (rumo à fila 8) e diz a casa"},
    {true, 80, "Seta abaixo", "vai uma casa para baixo (rumo à fila 1) e diz a casa"},
    {true, 75, "Seta à esquerda", "vai uma casa para a esquerda (rumo à coluna a) e diz a casa"},
    {true, 77, "Seta à direita", "vai uma casa para a direita (rumo à coluna h) e diz a casa"},
    {false, 13, "Enter", "escolhe a casa de origem; na segunda vez, a de destino, e joga"},
    {false, 8, "Backspace", "esquece a casa de origem escolhida"},
    {false, 27, "Esc", "desiste e volta ao diálogo"},
};
}  // namespace

std::span<const key_help> board_cursor_keys() {
  return cursor_keys;
}

bool pick_move_on_board(std::string& text) {
  click();
  click();
  const int dialogue_column = cursor_column();
  const int dialogue_row = cursor_row();
  set_text_window(1, 1, 80, 25);
  board_cursor& c = cursor();
  go_to_cursor_cell();
  caret_on();
  say_square(c.column, c.row);
  int origin = -1;
  int destination = -1;
  uint8_t key = 0;
  for (;;) {
    key = wait_key();
    caret_off();
    if (key == 0) {
      switch (wait_key()) {
        case 72:
          --c.row;
          break;
        case 75:
          --c.column;
          break;
        case 77:
          ++c.column;
          break;
        case 80:
          ++c.row;
          break;
        default:
          break;
      }
    }
    if (c.column < 0 || c.column > 7 || c.row < 0 || c.row > 7) {
      buzz();
      c.column = std::clamp(c.column, 0, 7);
      c.row = std::clamp(c.row, 0, 7);
    }
    go_to_cursor_cell();
    caret_on();
    const int square = c.row * 8 + c.column;
    if (key == 8) {
      origin = -1;
    } else if (key == 13) {
      if (origin < 0) {
        origin = square;
      } else {
        destination = square;
      }
    } else if (key != 27) {
      say_square(c.column, c.row);
    }
    caret_off();
    if (key == 27 || destination >= 0) break;
  }
  buzz();
  set_dialogue_window(dialogue_column, dialogue_row);
  if (key == 27) {
    write("\n");
    announce("XDDESIST", 1);
    return false;
  }
  auto square_text = [](int sq) {
    return std::string(1, static_cast<char>('a' + engine::column_of(sq))) +
           static_cast<char>('8' - engine::row_of(sq));
  };
  text = square_text(origin) + square_text(destination);
  writeln_spoken(text);
  return true;
}

}  // namespace game
