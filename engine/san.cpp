// Standard algebraic notation (see san.h).
#include "engine/san.h"

#include <algorithm>

#include "engine/defs.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/state.h"

namespace engine {

namespace {

// Piece letters by piece code (pawn first, none), per letter set.
constexpr char english_letters[6] = {0, 'N', 'B', 'R', 'Q', 'K'};
constexpr char portuguese_letters[6] = {0, 'C', 'B', 'T', 'D', 'R'};

const char* letters_of(san_letters letters) {
  return letters == san_letters::english ? english_letters : portuguese_letters;
}

// The piece code of an upper-case letter, or -1.
int piece_of_letter(char c, san_letters letters) {
  const char* table = letters_of(letters);
  for (int p = knight; p <= king; ++p) {
    if (table[p] == c) return p;
  }
  return -1;
}

char file_char(int square) {
  return static_cast<char>('a' + column_of(square));
}
char rank_char(int square) {
  return static_cast<char>('0' + 8 - row_of(square));
}

// The moves generated at the current ply are put back as they were, so that
// the candidate list the game reads moves by stays whole.
class generated_moves_kept {
 public:
  generated_moves_kept() : ply_(state().search_ply) {
    const engine_state& e = state();
    end_ = ply_ + 1 < max_plies ? e.ply_start[ply_ + 1] : e.ply_start[ply_];
    // Below the search the next ply's start may be stale: nothing is kept then.
    const int first = e.ply_start[ply_];
    if (first >= 0 && end_ >= first && end_ <= move_stack_size) {
      saved_.assign(e.move_stack + first, e.move_stack + end_);
    }
  }
  ~generated_moves_kept() {
    engine_state& e = state();
    std::copy(saved_.begin(), saved_.end(), e.move_stack + e.ply_start[ply_]);
    if (ply_ + 1 < max_plies) e.ply_start[ply_ + 1] = end_;
  }
  generated_moves_kept(const generated_moves_kept&) = delete;
  generated_moves_kept& operator=(const generated_moves_kept&) = delete;

 private:
  int ply_;                        // the ply whose moves are kept
  int end_;                        // ply_start of the next ply before
  std::vector<move_entry> saved_;  // the moves of the ply before
};

// The generated moves of the side to move, legal or not.
std::vector<int32_t> generated_moves_here() {
  engine_state& e = state();
  std::vector<int32_t> moves;
  if (e.search_ply + 1 >= max_plies) return moves;
  generate_moves();
  for (int i = e.ply_start[e.search_ply]; i < e.ply_start[e.search_ply + 1]; ++i) {
    moves.push_back(e.move_stack[i].move);
  }
  return moves;
}

// Whether play_move accepts the move; the position stays as it was.
bool playable(int32_t move) {
  if (!play_move(move)) return false;
  undo_move();
  return true;
}

std::vector<int32_t> legal_moves_here() {
  std::vector<int32_t> legal;
  for (int32_t move : generated_moves_here()) {
    if (playable(move)) legal.push_back(move);
  }
  return legal;
}

// "+" or "#" after a legal move, or nothing.
std::string check_mark(int32_t move) {
  if (!play_move(move)) return "";
  std::string mark;
  if (king_in_check(state().side_to_move)) {
    const generated_moves_kept kept;
    mark = legal_moves_here().empty() ? "#" : "+";
  }
  undo_move();
  return mark;
}

// The text of a move without its check mark.
std::string san_body(int32_t move, const std::vector<int32_t>& legal, san_letters letters) {
  const engine_state& e = state();
  const int from = move_from(move);
  const int to = move_to(move);
  const int flags = move_flags(move);
  if (flags & flag_castle) return column_of(to) == 6 ? "O-O" : "O-O-O";
  const int piece = e.board_piece[from];
  const bool capture = (flags & (flag_capture | flag_en_passant)) != 0;
  std::string s;
  if (piece == pawn) {
    if (capture) s += file_char(from);
  } else {
    s += letters_of(letters)[piece];
    bool shares_file = false;
    bool shares_rank = false;
    bool ambiguous = false;
    for (int32_t other : legal) {
      const int other_from = move_from(other);
      if (other_from == from || move_to(other) != to || e.board_piece[other_from] != piece) {
        continue;
      }
      ambiguous = true;
      if (column_of(other_from) == column_of(from)) shares_file = true;
      if (row_of(other_from) == row_of(from)) shares_rank = true;
    }
    if (ambiguous) {
      if (!shares_file) {
        s += file_char(from);
      } else if (!shares_rank) {
        s += rank_char(from);
      } else {
        s += file_char(from);
        s += rank_char(from);
      }
    }
  }
  if (capture) s += 'x';
  s += file_char(to);
  s += rank_char(to);
  if (flags & flag_promotion) {
    s += '=';
    s += letters_of(letters)[move_promotion(move)];
  }
  return s;
}

// What a piece of algebraic text asks for.
struct san_request {
  bool castle_short = false;  // O-O
  bool castle_long = false;   // O-O-O
  int piece = pawn;           // the moving piece
  int from_file = -1;         // 0..7 when given
  int from_rank_row = -1;     // board row 0..7 (rank 8 is row 0) when given
  int to = -1;                // target square
  int promotion = -1;         // promotion piece when given
};

std::string_view trimmed(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  return t;
}

bool is_file(char c) {
  return c >= 'a' && c <= 'h';
}
bool is_rank(char c) {
  return c >= '1' && c <= '8';
}

// Reads the text into a request; false when it is no algebraic move.
bool parse_request(std::string_view text, san_letters letters, san_request& r) {
  std::string_view t = trimmed(text);
  if (t.size() >= 4 && t.substr(t.size() - 4) == "e.p.") t = trimmed(t.substr(0, t.size() - 4));
  while (!t.empty() && (t.back() == '+' || t.back() == '#' || t.back() == '!' || t.back() == '?')) {
    t.remove_suffix(1);
  }
  if (t == "O-O" || t == "0-0") {
    r.castle_short = true;
    return true;
  }
  if (t == "O-O-O" || t == "0-0-0") {
    r.castle_long = true;
    return true;
  }
  if (t.empty()) return false;
  size_t i = 0;
  if (t[0] >= 'A' && t[0] <= 'Z') {
    r.piece = piece_of_letter(t[0], letters);
    if (r.piece < 0) return false;
    i = 1;
  }
  // The rest: [file][rank][x|:]file rank [=][promotion]
  std::string_view rest = t.substr(i);
  // The promotion at the end.
  if (!rest.empty() && rest.back() >= 'A' && rest.back() <= 'Z') {
    r.promotion = piece_of_letter(rest.back(), letters);
    if (r.promotion < 0 || r.promotion == king || r.piece != pawn) return false;
    rest.remove_suffix(1);
    if (!rest.empty() && rest.back() == '=') rest.remove_suffix(1);
  }
  if (rest.size() < 2 || !is_file(rest[rest.size() - 2]) || !is_rank(rest.back())) return false;
  r.to = (rest[rest.size() - 2] - 'a') + 8 * (8 - (rest.back() - '0'));
  rest.remove_suffix(2);
  if (!rest.empty() && (rest.back() == 'x' || rest.back() == ':')) rest.remove_suffix(1);
  if (!rest.empty() && is_file(rest.front())) {
    r.from_file = rest.front() - 'a';
    rest.remove_prefix(1);
  }
  if (!rest.empty() && is_rank(rest.front())) {
    r.from_rank_row = 8 - (rest.front() - '0');
    rest.remove_prefix(1);
  }
  return rest.empty();
}

bool fits(int32_t move, const san_request& r) {
  const engine_state& e = state();
  const int from = move_from(move);
  const int flags = move_flags(move);
  if (r.castle_short || r.castle_long) {
    return (flags & flag_castle) && (column_of(move_to(move)) == 6) == r.castle_short;
  }
  if (move_to(move) != r.to || e.board_piece[from] != r.piece) return false;
  if (r.piece == king && (flags & flag_castle)) return false;
  if (r.from_file >= 0 && column_of(from) != r.from_file) return false;
  if (r.from_rank_row >= 0 && row_of(from) != r.from_rank_row) return false;
  if (flags & flag_promotion) {
    // A promotion without its piece is a queen.
    return move_promotion(move) == (r.promotion >= 0 ? r.promotion : queen);
  }
  return r.promotion < 0;
}

}  // namespace

std::vector<int32_t> legal_moves() {
  const generated_moves_kept kept;
  return legal_moves_here();
}

std::string move_to_san(int32_t move, san_letters letters) {
  const generated_moves_kept kept;
  const std::vector<int32_t> legal = legal_moves_here();
  return san_body(move, legal, letters) + check_mark(move);
}

std::vector<int32_t> moves_from_san(std::string_view text, san_letters letters) {
  return read_san(text, letters).legal;
}

san_reading read_san(std::string_view text, san_letters letters) {
  san_reading reading;
  san_request request;
  if (!parse_request(text, letters, request)) return reading;
  reading.well_formed = true;
  reading.castling = request.castle_short || request.castle_long;
  reading.to = request.to;
  const generated_moves_kept kept;
  for (int32_t move : generated_moves_here()) {
    if (!fits(move, request)) continue;
    (playable(move) ? reading.legal : reading.refused).push_back(move);
  }
  return reading;
}

}  // namespace engine
