// The position: keys, the start position, make and undo, repetitions,
// perft and the position check, on the one engine state.
#include "engine/position.h"

#include <cstring>

#include "engine/movegen.h"
#include "engine/state.h"

namespace engine {

namespace {

// The state of the key generator (shared with the opening book's draws).
struct random_state {
  uint32_t seed;  // last value of the linear congruential sequence
};
random_state generator{0};

inline bool is_empty(const engine_state& e, int sq) {
  return e.board_colour[sq] == empty;
}

inline bool piece_at(const engine_state& e, int sq, int colour, int piece) {
  return e.board_colour[sq] == colour && e.board_piece[sq] == piece;
}

// Moves the rook of a castling (colour and piece copied, origin emptied).
inline void move_piece(engine_state& e, int from, int to) {
  e.board_colour[to] = e.board_colour[from];
  e.board_piece[to] = e.board_piece[from];
  e.board_colour[from] = empty;
  e.board_piece[from] = empty;
}

// A piece that castling rights need on its square.
struct castling_piece {
  int rights;           // the rights that need it
  int square;           // its square
  int colour;           // its colour
  int piece;            // its piece code
  const char* missing;  // the problem when it is not there
};

// The pieces castling rights need, in the order they are checked.
constexpr castling_piece castling_pieces[] = {
    {castle_white, sq_e1, white, king, "white castling needs the white king on e1"},
    {castle_white_king_side, sq_h1, white, rook,
     "white king-side castling needs a white rook on h1"},
    {castle_white_queen_side, sq_a1, white, rook,
     "white queen-side castling needs a white rook on a1"},
    {castle_black, sq_e8, black, king, "black castling needs the black king on e8"},
    {castle_black_king_side, sq_h8, black, rook,
     "black king-side castling needs a black rook on h8"},
    {castle_black_queen_side, sq_a8, black, rook,
     "black queen-side castling needs a black rook on a8"},
};

// True when the castling may be played by the side whose opponent is xside:
// the squares between king and rook are empty, and neither the square the
// king passes over nor the one it lands on is attacked.
bool castling_path_clear(const engine_state& e, const castling_move& c, int xside) {
  const int step = c.rook_from > c.king_from ? 1 : -1;
  for (int sq = c.king_from + step; sq != c.rook_from; sq += step) {
    if (!is_empty(e, sq)) return false;
  }
  return !square_attacked(c.rook_to, xside) && !square_attacked(c.king_to, xside);
}

}  // namespace

void set_random_seed(uint32_t seed) {
  generator.seed = seed;
}

uint32_t random_below(uint32_t n) {
  generator.seed = generator.seed * 134775813u + 1u;
  return static_cast<uint32_t>((static_cast<uint64_t>(generator.seed) * n) >> 32);
}

int32_t key_random() {
  uint32_t k = 0;
  for (int i = 0; i < 32; ++i) k = (k << 1) ^ random_below(32768);
  return static_cast<int32_t>(k);
}

void make_keys() {
  engine_state& e = state();
  set_random_seed(0);
  for (int c = 0; c < 2; ++c) {
    for (int p = 0; p < 6; ++p) {
      for (int sq = 0; sq < square_count; ++sq) e.piece_keys[c][p][sq] = key_random();
    }
  }
  e.side_key = key_random();
  for (int sq = 0; sq < square_count; ++sq) e.ep_keys[sq] = key_random();
}

void reset_position() {
  engine_state& e = state();
  for (int sq = 0; sq < square_count; ++sq) {
    e.board_colour[sq] = start_colour[sq];
    e.board_piece[sq] = start_piece[sq];
  }
  e.side_to_move = white;
  e.other_side = black;
  e.castle_rights = castle_all;
  e.ep_square = no_square;
  e.quiet_plies = 0;
  e.search_ply = 0;
  e.game_ply = 0;
  compute_key();
  e.ply_start[0] = 0;
}

void compute_key() {
  engine_state& e = state();
  int32_t key = 0;
  for (int sq = 0; sq < square_count; ++sq) {
    if (e.board_colour[sq] != empty) key ^= e.piece_keys[e.board_colour[sq]][e.board_piece[sq]][sq];
  }
  if (e.side_to_move == black) key ^= e.side_key;
  if (e.ep_square != no_square) key ^= e.ep_keys[e.ep_square];
  e.position_key = key;
}

bool play_move(int32_t m) {
  engine_state& e = state();
  if (e.game_ply >= game_record_size || e.search_ply >= max_plies - 1) return false;
  const int from = move_from(m);
  const int to = move_to(m);
  const int flags = move_flags(m);
  const int side = e.side_to_move;
  const int xside = e.other_side;

  if (flags & flag_castle) {
    if (king_in_check(side)) return false;
    const castling_move* c = castling_to(to);
    if (c == nullptr || !castling_path_clear(e, *c, xside)) return false;
    move_piece(e, c->rook_from, c->rook_to);
  }

  undo_record& r = e.game_record[e.game_ply];
  r.move = m;
  r.captured = e.board_piece[to];
  r.castle_rights = e.castle_rights;
  r.ep_square = e.ep_square;
  r.quiet_plies = e.quiet_plies;
  r.position_key = e.position_key;
  ++e.search_ply;
  ++e.game_ply;

  e.castle_rights &= castle_keep_mask[from] & castle_keep_mask[to];
  // The en passant square is the one the pawn passed over; the pawn taken
  // en passant stands one step behind the capturing pawn's target.
  const int behind_target = to - pawn_push(side);
  e.ep_square = (flags & flag_double_step) ? behind_target : no_square;
  if (flags & (flag_capture | flag_pawn)) {
    e.quiet_plies = 0;
  } else {
    ++e.quiet_plies;
  }
  e.board_colour[to] = side;
  e.board_piece[to] = (flags & flag_promotion) ? move_promotion(m) : e.board_piece[from];
  e.board_colour[from] = empty;
  e.board_piece[from] = empty;
  if (flags & flag_en_passant) {
    e.board_colour[behind_target] = empty;
    e.board_piece[behind_target] = empty;
  }
  e.side_to_move = xside;
  e.other_side = side;
  if (king_in_check(side)) {
    undo_move();
    return false;
  }
  compute_key();
  return true;
}

void undo_move() {
  engine_state& e = state();
  const int side = e.other_side;  // the side that made the move
  e.side_to_move = side;
  e.other_side = 1 - side;
  --e.search_ply;
  --e.game_ply;
  const undo_record& r = e.game_record[e.game_ply];
  e.castle_rights = r.castle_rights;
  e.ep_square = r.ep_square;
  e.quiet_plies = r.quiet_plies;
  e.position_key = r.position_key;
  const int from = move_from(r.move);
  const int to = move_to(r.move);
  const int flags = move_flags(r.move);
  e.board_colour[from] = side;
  e.board_piece[from] = (flags & flag_promotion) ? pawn : e.board_piece[to];
  if (r.captured == empty) {
    e.board_colour[to] = empty;
    e.board_piece[to] = empty;
  } else {
    e.board_colour[to] = e.other_side;
    e.board_piece[to] = r.captured;
  }
  if (flags & flag_castle) {
    if (const castling_move* c = castling_to(to)) move_piece(e, c->rook_to, c->rook_from);
  }
  if (flags & flag_en_passant) {
    const int victim = to - pawn_push(side);
    e.board_colour[victim] = e.other_side;
    e.board_piece[victim] = pawn;
  }
}

int count_repeats() {
  const engine_state& e = state();
  int first = e.game_ply - e.quiet_plies;
  if (first < 0) first = 0;
  int count = 0;
  for (int i = first; i < e.game_ply; ++i) {
    if (e.game_record[i].position_key == e.position_key) ++count;
  }
  return count;
}

bool record_full() {
  return state().game_ply >= game_record_size - 1;
}

void keep_recent_record(int keep) {
  engine_state& e = state();
  if (keep < 0) keep = 0;
  if (e.game_ply <= keep) return;
  const int drop = e.game_ply - keep;
  std::memmove(e.game_record, e.game_record + drop,
               sizeof(undo_record) * static_cast<size_t>(keep));
  e.game_ply = keep;
}

uint64_t perft(int depth) {
  if (depth <= 0) return 1;
  engine_state& e = state();
  if (e.search_ply >= max_plies - 1) return 0;
  generate_moves();
  const int begin = e.ply_start[e.search_ply];
  const int end = e.ply_start[e.search_ply + 1];
  uint64_t nodes = 0;
  for (int i = begin; i < end; ++i) {
    if (!play_move(e.move_stack[i].move)) continue;
    nodes += depth == 1 ? 1 : perft(depth - 1);
    undo_move();
  }
  return nodes;
}

const char* position_problem() {
  const engine_state& e = state();
  int kings[2] = {0, 0};
  for (int sq = 0; sq < square_count; ++sq) {
    const int c = e.board_colour[sq];
    const int p = e.board_piece[sq];
    if (c == empty && p == empty) continue;
    if ((c != white && c != black) || p < pawn || p > king) return "a square holds an invalid code";
    if (p == king) ++kings[c];
    if (p == pawn && (row_of(sq) == 0 || row_of(sq) == 7))
      return "a pawn stands on the first or last rank";
  }
  if (kings[white] != 1 || kings[black] != 1) return "each side needs exactly one king";
  if ((e.side_to_move != white && e.side_to_move != black) || e.other_side != 1 - e.side_to_move) {
    return "invalid side to move";
  }
  const int rights = e.castle_rights;
  if (rights < 0 || rights > castle_all) return "invalid castling rights";
  for (const castling_piece& c : castling_pieces) {
    if ((rights & c.rights) && !piece_at(e, c.square, c.colour, c.piece)) return c.missing;
  }
  const int ep = e.ep_square;
  if (ep != no_square) {
    // The opponent's pawn has just passed over ep from its second rank:
    // ep lies on the side to move's sixth rank, empty, as is the square
    // the pawn came from, and the pawn stands one step further on.
    const int side = e.side_to_move;
    const int first = side == white ? sq_a6 : sq_a3;
    const bool ok = ep >= first && ep <= first + 7 && e.board_colour[ep] == empty &&
                    e.board_colour[ep + pawn_push(side)] == empty &&
                    piece_at(e, ep - pawn_push(side), 1 - side, pawn);
    if (!ok) return "the en passant square does not follow a pawn's double step";
  }
  if (e.quiet_plies < 0 || e.quiet_plies > max_quiet_plies) return "half-move clock out of range";
  if (king_in_check(e.other_side)) return "the side that is not to move is in check";
  return nullptr;
}

bool refuse(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

}  // namespace engine
