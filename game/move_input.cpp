// move_input: moves as people type them (see move_input.h).
#include "game/move_input.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "engine/defs.h"
#include "engine/movegen.h"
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
bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}

int square_of(char file, char rank) {
  return (file - 'a') + 8 * (8 - (rank - '0'));
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return std::string(text);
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

// Whether an algebraic text that starts with a file reads as a pawn move of
// that file: a square ("b3"), or a target on the same or a neighbouring
// file ("bxc3", "bc3").
bool has_pawn_shape(const std::string& t) {
  if (t.size() >= 2 && is_rank(t[1])) return true;
  size_t at = 1;
  if (at < t.size() && (t[at] == 'x' || t[at] == ':')) ++at;
  return at < t.size() && is_file(t[at]) && std::abs(t[at] - t[0]) <= 1;
}

// An algebraic text with its letters in the case the notation reads:
// castling in capitals ("o-o" -> "O-O"), a piece letter raised unless it is
// a pawn's file ("nf3" -> "Nf3", "cf3" -> "Cf3", "bxc3" kept), a promotion
// letter raised ("e8=q" -> "e8=Q").
std::string raised_letters(std::string_view text) {
  std::string t = trimmed(text);
  if (t.empty()) return t;
  if (t[0] == 'o' && t.find_first_not_of("oO-+#!?") == std::string::npos) {
    std::replace(t.begin(), t.end(), 'o', 'O');
    return t;
  }
  const bool piece_or_file = t[0] == 'b' || t[0] == 'c' || t[0] == 'd';
  if (is_lower(t[0]) && (!is_file(t[0]) || (piece_or_file && !has_pawn_shape(t)))) {
    t[0] = platform::upper_char(t[0]);
  }
  const size_t rank = t.find_last_of("12345678");
  if (rank == std::string::npos) return t;
  size_t letter = rank + 1;
  if (letter < t.size() && t[letter] == '=') ++letter;
  if (letter < t.size() && is_lower(t[letter]) &&
      t.find_first_not_of("+#!?", letter + 1) == std::string::npos) {
    t[letter] = platform::upper_char(t[letter]);
  }
  return t;
}

void add_new(std::vector<int32_t>& to, const std::vector<int32_t>& moves) {
  for (int32_t m : moves) {
    if (std::find(to.begin(), to.end(), m) == to.end()) to.push_back(m);
  }
}

// What a typed text names in the current position.
struct typed_reading {
  std::vector<int32_t> legal;    // the legal moves it names
  std::vector<int32_t> refused;  // the generated moves it names that play_move refuses
  bool squares = false;          // the text is two squares
  bool algebraic = false;        // the text is algebraic notation
  bool castling = false;         // the text is a castling
  int from = -1;                 // two squares: the first
  int to = -1;                   // the target square, when the text names one
};

typed_reading read_text(std::string_view text) {
  typed_reading r;
  const std::string squares = joined_squares(text);
  if (!squares.empty()) {
    r.squares = true;
    r.from = square_of(squares[0], squares[1]);
    r.to = square_of(squares[2], squares[3]);
    const int i = engine::find_move_by_text(squares);
    if (i < 0) return r;
    const int32_t move = engine::state().move_stack[i].move;
    const std::vector<int32_t> legal = engine::legal_moves();
    const bool is_legal = std::find(legal.begin(), legal.end(), move) != legal.end();
    (is_legal ? r.legal : r.refused).push_back(move);
    return r;
  }
  // Portuguese letters first, so that their moves are listed first.
  const std::string raised = raised_letters(text);
  for (engine::san_letters letters :
       {engine::san_letters::portuguese, engine::san_letters::english}) {
    const engine::san_reading san = engine::read_san(raised, letters);
    if (!san.well_formed) continue;
    r.algebraic = true;
    r.castling = san.castling;
    r.to = san.to;
    add_new(r.legal, san.legal);
    add_new(r.refused, san.refused);
  }
  return r;
}

// Whether the squares between the king and the rook of a castling are empty.
bool castling_squares_empty(int32_t castling) {
  const int from = engine::move_from(castling);
  const bool short_side = engine::column_of(engine::move_to(castling)) == 6;
  const int rook = short_side ? from + 3 : from - 4;
  const int step = short_side ? 1 : -1;
  for (int square = from + step; square != rook; square += step) {
    if (engine::state().board_colour[square] != engine::empty) return false;
  }
  return true;
}

// The catalogue key of why play_move refuses a generated move: the king is
// in check and stays so, a castling whose way is blocked, the king would go
// into (or castle through) check, else the moving piece is pinned.
const char* refusal_key(int32_t move) {
  const engine::engine_state& e = engine::state();
  const bool king_moves = e.board_piece[engine::move_from(move)] == engine::king;
  const bool castle = (engine::move_flags(move) & engine::flag_castle) != 0;
  if (engine::king_in_check(e.side_to_move)) {
    return king_moves && !castle ? "XDREIXEQ" : "XDEMXEQ";
  }
  if (castle && !castling_squares_empty(move)) return "XDSEMROQ";
  return king_moves ? "XDREIXEQ" : "XDCRAVAD";
}

// Announces a catalogue text followed by a square and a full stop.
void announce_with_square(const char* key, int square) {
  announce(key, 0);
  announce_text(square_name(square) + ".", 1);
}

// The text of the move the answer to the question chooses, the answer
// itself when it is another move, or empty when it is refused aloud.
std::string chosen_move(const std::vector<int32_t>& moves, const std::string& answer) {
  if (answer.find_first_not_of("0123456789") == std::string::npos) {
    const size_t number = answer.size() <= 3 ? std::stoul(answer) : 0;
    if (number >= 1 && number <= moves.size()) return engine::move_text(moves[number - 1]);
  } else if (answer.size() == 2 && is_file(platform::lower_char(answer[0])) && is_rank(answer[1])) {
    const int square = square_of(platform::lower_char(answer[0]), answer[1]);
    const auto leaves = [square](int32_t m) { return engine::move_from(m) == square; };
    if (std::count_if(moves.begin(), moves.end(), leaves) == 1) {
      return engine::move_text(*std::find_if(moves.begin(), moves.end(), leaves));
    }
  } else {
    return answer;
  }
  announce("XDRESPIN", 1);
  return "";
}

}  // namespace

std::vector<int32_t> read_typed_move(std::string_view text) {
  return read_text(text).legal;
}

std::string ask_which_move(const std::vector<int32_t>& moves) {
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
  std::string line;
  dialogs::read_line_spoken(line);
  const std::string answer = trimmed(line);
  return answer.empty() ? "" : chosen_move(moves, answer);
}

void explain_refused_move(std::string_view text, int32_t move) {
  const typed_reading r = read_text(text);
  if (move == 0 && !r.refused.empty()) move = r.refused.front();
  const engine::engine_state& e = engine::state();
  if (move != 0) {
    announce(refusal_key(move), 1);
  } else if (r.squares && e.board_colour[r.from] == engine::empty) {
    announce_with_square("XDSEMPEC", r.from);
  } else if (r.squares && e.board_colour[r.from] != e.side_to_move) {
    announce("XDNAOSUA", 1);
  } else if (r.squares) {
    announce_with_square("XDNAOVAI", r.to);
  } else if (r.castling) {
    announce("XDSEMROQ", 1);
  } else if (r.algebraic) {
    announce_with_square("XDNENHUM", r.to);
  } else {
    announce("XDNOTCOO", 1);
    announce("XDEXEMPL", 1);
  }
}

}  // namespace game
