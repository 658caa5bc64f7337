// move_input: moves as people type them (see move_input.h).
#include "game/move_input.h"

#include <cctype>
#include <string>

#include "console/screen.h"
#include "engine/board.h"
#include "engine/notation.h"
#include "engine/state.h"
#include "game/messages.h"
#include "game/move_announcer.h"

namespace game {

namespace {

bool is_file(char c) {
  return c >= 'a' && c <= 'h';
}
bool is_rank(char c) {
  return c >= '1' && c <= '8';
}

// The coordinate text of two squares typed apart or in upper case
// ("E2-E4" -> "e2e4", "e7 e8=D" -> "e7e8d"); empty when the text is not
// two squares.
std::string joined_squares(std::string_view text) {
  std::string t;
  for (char c : text) {
    if (c != ' ' && c != '\t') t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (t.size() < 4 || !is_file(t[0]) || !is_rank(t[1])) return "";
  size_t at = 2;
  if (t[at] == '-' || t[at] == 'x' || t[at] == ':') ++at;
  if (t.size() < at + 2 || !is_file(t[at]) || !is_rank(t[at + 1])) return "";
  std::string out = t.substr(0, 2) + t.substr(at, 2);
  std::string rest = t.substr(at + 2);
  if (!rest.empty() && rest[0] == '=') rest.erase(0, 1);
  if (rest.size() > 1) return "";
  return out + rest;
}

// The candidate at a move stack index, if play_move takes it.
bool legal(int32_t move) {
  engine::engine_state& st = engine::state();
  st.search_ply = 0;
  const bool ok = engine::play_move(move);
  if (ok) engine::undo_move();
  st.search_ply = 0;
  return ok;
}

}  // namespace

std::vector<int32_t> read_typed_move(std::string_view text) {
  const std::string squares = joined_squares(text);
  if (!squares.empty()) {
    const int i = find_move_by_text(squares);
    if (i >= 0 && legal(engine::state().move_stack[i].move))
      return {engine::state().move_stack[i].move};
  }
  return {};
}

void ask_which_move(const std::vector<int32_t>& moves) {
  if (cursor_column() != 1) write_only("\r\n");
  announce("XDAMBIG", 0);
  for (size_t i = 0; i < moves.size(); ++i) {
    if (i > 0) announce("XDOU", 0);
    const int piece = engine::state().board_piece[engine::move_from(moves[i])];
    announce(piece_message_keys[piece >= 0 && piece < 6 ? piece : 6], 0);
    write_only(" ");
    announce_text(move_squares(moves[i]), 0);
  }
  write_only("?\r\n");
}

}  // namespace game
