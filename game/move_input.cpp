// move_input: moves as people type them (see move_input.h).
#include "game/move_input.h"

#include <algorithm>
#include <string>

#include "console/screen.h"
#include "engine/notation.h"
#include "engine/san.h"
#include "engine/state.h"
#include "game/messages.h"
#include "game/move_announcer.h"
#include "platform/text.h"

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
    if (c != ' ' && c != '\t') t += platform::lower_char(c);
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

}  // namespace

std::vector<int32_t> read_typed_move(std::string_view text) {
  const std::string squares = joined_squares(text);
  if (!squares.empty()) {
    const int i = engine::find_move_by_text(squares);
    if (i < 0) return {};
    const int32_t move = engine::state().move_stack[i].move;
    const std::vector<int32_t> legal = engine::legal_moves();
    if (std::find(legal.begin(), legal.end(), move) == legal.end()) return {};
    return {move};
  }
  std::vector<int32_t> moves = engine::moves_from_san(text, engine::san_letters::portuguese);
  if (moves.empty()) moves = engine::moves_from_san(text, engine::san_letters::english);
  return moves;
}

void ask_which_move(const std::vector<int32_t>& moves) {
  if (console::cursor_column() != 1) write_only("\r\n");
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
