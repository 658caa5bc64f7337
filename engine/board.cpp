// Board, moves and rules: the operations on the one engine state.
#include "engine/board.h"

#include <cstring>

#include "platform/byte_order.h"
#include "platform/text.h"

namespace engine {

namespace {

// The state of the key generator (shared with the opening book's draws).
struct random_state {
  uint32_t seed;  // last value of the linear congruential sequence
};
random_state generator{0};

constexpr int capture_base = 1000000;  // ordering score base of captures and promotions
// Largest half-move clock a position may carry: far beyond any game, low
// enough that counting on from it can never overflow.
constexpr int max_quiet_plies = 1000000;

// Appends one move at the end of the current ply's list, unless move_stack is full.
inline void append_move(engine_state& e, int from, int to, int promotion, int flags, int score) {
  // The current ply's list ends at ply_start[search_ply + 1], so this reference is both the write
  // position and, after the increment, the new end of the list.
  int32_t& end = e.ply_start[e.search_ply + 1];
  // When the stack is full the move is dropped without any signal, so the caller sees a shorter
  // list.
  if (end >= move_stack_size) return;
  e.move_stack[end].move = make_move(from, to, promotion, flags);
  e.move_stack[end].score = score;
  ++end;
}

// The four promotions of one pawn move, knight first.
void push_promotions(engine_state& e, int from, int to, int flags) {
  // Loops over the piece codes from knight to queen, so those codes are taken to be consecutive;
  // the score rises with the code, so the queen promotion sorts first among the four.
  for (int p = knight; p <= queen; ++p) {
    append_move(e, from, to, p, flags | flag_promotion, capture_base + 10 * p);
  }
}

inline void push_move(engine_state& e, int from, int to, int flags) {
  // A pawn move that reaches row 0 (white) or row 7 (black) is expanded into promotions in place
  // of one plain move; square 0 lies on row 0 because white pawns move by −8.
  if ((flags & flag_pawn) != 0 && (e.side_to_move == white ? to <= 7 : to >= 56)) {
    push_promotions(e, from, to, flags);
    return;
  }
  // Captures rank by victim first and attacker second; since position_fen indexes "pnbrqk" by
  // piece code, pawn is 0 and queen is 4, so pawn takes queen scores 1000040 and queen takes pawn
  // scores 999996. Quiet moves take their from/to cutoff_history count instead.
  int score = e.board_colour[to] != empty
                  ? capture_base + 10 * e.board_piece[to] - e.board_piece[from]
                  : e.cutoff_history[from][to];
  append_move(e, from, to, 0, flags, score);
}

// Pushes the en passant captures of the side to move.
inline void push_en_passant(engine_state& e) {
  int ep = e.ep_square;
  // An ep_square of −1 means no double step was just played.
  if (ep == -1) return;
  const int side = e.side_to_move;
  if (side == white) {
    // The white pawns that can take onto ep stand one row below it, at ep + 7 or ep + 9; the
    // column test stops ep + 7 from reaching the h-file pawn of the next row when ep is on the
    // a-file.
    if (column_of(ep) != 0 && e.board_colour[ep + 7] == white && e.board_piece[ep + 7] == pawn) {
      push_move(e, ep + 7, ep, flag_capture | flag_en_passant | flag_pawn);
    }
    if (column_of(ep) != 7 && e.board_colour[ep + 9] == white && e.board_piece[ep + 9] == pawn) {
      push_move(e, ep + 9, ep, flag_capture | flag_en_passant | flag_pawn);
    }
  } else {
    // The mirror case for black: its capturing pawns stand at ep − 9 and ep − 7, one row above the
    // target.
    if (column_of(ep) != 0 && e.board_colour[ep - 9] == black && e.board_piece[ep - 9] == pawn) {
      push_move(e, ep - 9, ep, flag_capture | flag_en_passant | flag_pawn);
    }
    if (column_of(ep) != 7 && e.board_colour[ep - 7] == black && e.board_piece[ep - 7] == pawn) {
      push_move(e, ep - 7, ep, flag_capture | flag_en_passant | flag_pawn);
    }
  }
}

// The move walk shared by both generators.
template <bool captures_only>
void generate(engine_state& e) {
  // The list end is written at ply_start[search_ply + 1], so generation stops one ply before the
  // array's last slot.
  if (e.search_ply >= max_plies - 1) return;
  // The new list starts empty, at the end of the parent ply's list.
  e.ply_start[e.search_ply + 1] = e.ply_start[e.search_ply];
  const int side = e.side_to_move;
  const int xside = e.other_side;
  for (int s = 0; s < square_count; ++s) {
    if (e.board_colour[s] != side) continue;
    const int piece = e.board_piece[s];
    if (piece == pawn) {
      if (side == white) {
        // No bounds test is needed on s − 9 or s − 8: a white pawn is never on row 0, since
        // position_problem refuses it and a pawn reaching that row is promoted.
        if (column_of(s) != 0 && e.board_colour[s - 9] == black) push_move(e, s, s - 9, 17);
        if (column_of(s) != 7 && e.board_colour[s - 7] == black) push_move(e, s, s - 7, 17);
        // In capture mode the only quiet pawn pushes kept are those from row 1 onto row 0, that
        // is, promotions.
        if (captures_only) {
          if (s <= 15 && e.board_colour[s - 8] == empty) push_move(e, s, s - 8, flag_pawn);
        } else if (e.board_colour[s - 8] == empty) {
          push_move(e, s, s - 8, flag_pawn);
          // The double step from row 6 (squares 48 to 63) is only tried inside the branch where
          // the single step is empty, so both squares passed over are free.
          if (s >= 48 && e.board_colour[s - 16] == empty) push_move(e, s, s - 16, 24);
        }
      } else {
        if (column_of(s) != 0 && e.board_colour[s + 7] == white) push_move(e, s, s + 7, 17);
        if (column_of(s) != 7 && e.board_colour[s + 9] == white) push_move(e, s, s + 9, 17);
        if (captures_only) {
          if (s >= 48 && e.board_colour[s + 8] == empty) push_move(e, s, s + 8, flag_pawn);
        } else if (e.board_colour[s + 8] == empty) {
          push_move(e, s, s + 8, flag_pawn);
          if (s <= 15 && e.board_colour[s + 16] == empty) push_move(e, s, s + 16, 24);
        }
      }
      continue;
    }
    // Each direction is an offset on the 120-entry mailbox; mailbox_120 gives back the 64-square
    // index, or −1 off the board, which ends the ray.
    const int count = direction_count[piece];
    const bool slider = slides[piece];
    for (int j = 0; j < count; ++j) {
      const int d = directions[piece][j];
      int n = s;
      for (;;) {
        n = mailbox_120[mailbox_index[n] + d];
        if (n == -1) break;
        // A ray stops at the first occupied square, taking it only if it holds an enemy piece.
        if (e.board_colour[n] != empty) {
          if (e.board_colour[n] == xside) push_move(e, s, n, flag_capture);
          break;
        }
        if (!captures_only) push_move(e, s, n, 0);
        // Non-sliders take just one step along each direction.
        if (!slider) break;
      }
    }
  }
  // Castling is pushed on the rights alone; play_move later checks the empty squares, the rook
  // path and the attacked squares.
  if (!captures_only) {
    if (side == white) {
      if (e.castle_rights & 1) push_move(e, 60, 62, flag_castle);
      if (e.castle_rights & 2) push_move(e, 60, 58, flag_castle);
    } else {
      if (e.castle_rights & 4) push_move(e, 4, 6, flag_castle);
      if (e.castle_rights & 8) push_move(e, 4, 2, flag_castle);
    }
  }
  // En passant captures are added in both modes.
  push_en_passant(e);
}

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

}  // namespace

void set_random_seed(uint32_t seed) {
  generator.seed = seed;
}

uint32_t random_below(uint32_t n) {
  // A 32-bit linear congruential step, which wraps modulo 2^32 through unsigned arithmetic.
  generator.seed = generator.seed * 134775813u + 1u;
  // Takes the high 32 bits of seed × n, so the result lies in [0, n); for example, a seed of
  // 0x80000000 with n = 10 gives 5. With n = 0 it returns 0.
  return static_cast<uint32_t>((static_cast<uint64_t>(generator.seed) * n) >> 32);
}

int32_t key_random() {
  uint32_t k = 0;
  // Each of the 32 rounds shifts the key left one bit and XORs in a fresh draw below 32768.
  for (int i = 0; i < 32; ++i) k = (k << 1) ^ random_below(32768);
  return static_cast<int32_t>(k);
}

void make_keys() {
  engine_state& e = state();
  // Reseeding with 0 makes the keys the same on every run. The order of the loops fixes which key
  // each draw becomes, so reordering them changes all the keys.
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
  // 15 sets all four castling bits; position_problem names them 1 and 2 for white king and queen
  // side, 4 and 8 for black.
  e.castle_rights = 15;
  e.ep_square = -1;
  e.quiet_plies = 0;
  e.search_ply = 0;
  e.game_ply = 0;
  // The key is built from piece_keys, side_key and ep_keys as they stand, so they must already
  // hold their values.
  compute_key();
  e.ply_start[0] = 0;
}

// Rebuilds the key from scratch on each call; it XORs one key per occupied square, side_key when
// black is to move, and the key of any en passant square.
void compute_key() {
  engine_state& e = state();
  int32_t key = 0;
  for (int sq = 0; sq < square_count; ++sq) {
    if (e.board_colour[sq] != empty) key ^= e.piece_keys[e.board_colour[sq]][e.board_piece[sq]][sq];
  }
  if (e.side_to_move == black) key ^= e.side_key;
  if (e.ep_square != -1) key ^= e.ep_keys[e.ep_square];
  e.position_key = key;
}

// Looks outward from the square for each kind of attacker of colour k; the
// same answer as walking every piece of colour k toward it, in fewer steps.
bool square_attacked(int sq, int k) {
  const engine_state& e = state();
  const int col = column_of(sq);
  if (k == white) {
    // A white pawn attacks diagonally toward lower square numbers, so an attacker of sq stands at
    // sq + 9 (one column right) or sq + 7 (one column left); the column and range tests stop
    // wrapping and indexing off the board.
    if (col != 7 && sq + 9 < square_count && piece_at(e, sq + 9, white, pawn)) return true;
    if (col != 0 && sq + 7 < square_count && piece_at(e, sq + 7, white, pawn)) return true;
  } else {
    if (col != 7 && sq - 7 >= 0 && piece_at(e, sq - 7, black, pawn)) return true;
    if (col != 0 && sq - 9 >= 0 && piece_at(e, sq - 9, black, pawn)) return true;
  }
  // Works on mailbox indices so that knight jumps and rays can step off the board and come back as
  // −1.
  const int from = mailbox_index[sq];
  for (int j = 0; j < 8; ++j) {
    const int n = mailbox_120[from + directions[knight][j]];
    if (n != -1 && piece_at(e, n, k, knight)) return true;
  }
  for (int j = 0; j < 8; ++j) {
    const int d = directions[king][j];
    // Of the king's eight offsets, the four diagonals pair with bishops and the rest with rooks;
    // queens count on both.
    const bool diagonal = d == -11 || d == -9 || d == 9 || d == 11;
    const int slider = diagonal ? bishop : rook;
    int n = mailbox_120[from + d];
    if (n == -1) continue;
    // The adjacent square alone may hold an attacking king. Past it, only the queen or the
    // matching slider can attack along the ray.
    if (e.board_colour[n] != empty) {
      if (e.board_colour[n] == k &&
          (e.board_piece[n] == king || e.board_piece[n] == queen || e.board_piece[n] == slider)) {
        return true;
      }
      continue;
    }
    for (;;) {
      n = mailbox_120[mailbox_index[n] + d];
      if (n == -1) break;
      if (e.board_colour[n] != empty) {
        if (e.board_colour[n] == k && (e.board_piece[n] == queen || e.board_piece[n] == slider)) {
          return true;
        }
        break;
      }
    }
  }
  return false;
}

bool king_in_check(int k) {
  const engine_state& e = state();
  for (int sq = 0; sq < square_count; ++sq) {
    // Scans for the king of colour k and tests its square against the other colour, written 1 − k,
    // so the colours are 0 and 1.
    if (e.board_piece[sq] == king && e.board_colour[sq] == k) return square_attacked(sq, 1 - k);
  }
  // A side without a king counts as in check, so play_move refuses every move for it.
  return true;
}

void generate_moves() {
  generate<false>(state());
}

void generate_captures() {
  generate<true>(state());
}

// Makes the move on the board and returns true, or leaves the state as it was and returns false if
// the move is refused.
bool play_move(int32_t m) {
  engine_state& e = state();
  // Refuses the move when the game record or the ply stack has no room.
  if (e.game_ply >= game_record_size || e.search_ply >= max_plies - 1) return false;
  const int from = move_from(m);
  const int to = move_to(m);
  const int flags = move_flags(m);
  const int side = e.side_to_move;
  const int xside = e.other_side;

  // Castling is refused out of check, through an attacked square or over an occupied one. For
  // example, e1 to g1 (60 to 62) needs 61 and 62 empty and not attacked by the other side.
  if (flags & flag_castle) {
    if (king_in_check(side)) return false;
    int rook_from;
    int rook_to;
    switch (to) {
      case 62:
        if (!is_empty(e, 61) || !is_empty(e, 62) || square_attacked(61, xside) ||
            square_attacked(62, xside)) {
          return false;
        }
        rook_from = 63;
        rook_to = 61;
        break;
      case 58:
        if (!is_empty(e, 57) || !is_empty(e, 58) || !is_empty(e, 59) ||
            square_attacked(58, xside) || square_attacked(59, xside)) {
          return false;
        }
        rook_from = 56;
        rook_to = 59;
        break;
      case 6:
        if (!is_empty(e, 5) || !is_empty(e, 6) || square_attacked(5, xside) ||
            square_attacked(6, xside)) {
          return false;
        }
        rook_from = 7;
        rook_to = 5;
        break;
      case 2:
        if (!is_empty(e, 1) || !is_empty(e, 2) || !is_empty(e, 3) || square_attacked(2, xside) ||
            square_attacked(3, xside)) {
          return false;
        }
        rook_from = 0;
        rook_to = 3;
        break;
      default:
        return false;
    }
    // The rook is moved before the undo record is written. Any later refusal goes through
    // undo_move, which moves it back because the flag is set.
    move_piece(e, rook_from, rook_to);
  }

  // The slot at game_ply keeps what undo_move needs, including the key from before the move;
  // count_repeats compares against these stored keys.
  undo_record& r = e.game_record[e.game_ply];
  r.move = m;
  // For quiet moves and en passant the destination is empty, so captured holds the empty code and
  // the taken pawn is restored through the flag instead.
  r.captured = e.board_piece[to];
  r.castle_rights = e.castle_rights;
  r.ep_square = e.ep_square;
  r.quiet_plies = e.quiet_plies;
  r.position_key = e.position_key;
  ++e.search_ply;
  ++e.game_ply;

  // Clears every right that castle_keep_mask drops for the source or the destination square, so a
  // king or rook leaving home, or a rook being captured on its home square, removes rights.
  e.castle_rights &= castle_keep_mask[from] & castle_keep_mask[to];
  if (flags & flag_double_step) {
    // The en passant square is the one passed over, for example a white pawn from e2 (52) to e4
    // (36) gives 44.
    e.ep_square = side == white ? to + 8 : to - 8;
  } else {
    e.ep_square = -1;
  }
  // Captures and pawn moves reset the half-move clock; count_repeats relies on this.
  if (flags & (flag_capture | flag_pawn)) {
    e.quiet_plies = 0;
  } else {
    ++e.quiet_plies;
  }
  e.board_colour[to] = side;
  // The piece is read from the source square before that square is cleared.
  e.board_piece[to] = (flags & flag_promotion) ? move_promotion(m) : e.board_piece[from];
  e.board_colour[from] = empty;
  e.board_piece[from] = empty;
  if (flags & flag_en_passant) {
    const int victim = side == white ? to + 8 : to - 8;
    e.board_colour[victim] = empty;
    e.board_piece[victim] = empty;
  }
  // The sides are swapped before the legality test so that undo_move, which reads other_side as
  // the mover, can take the move back.
  e.side_to_move = xside;
  e.other_side = side;
  // The move is refused if it leaves the mover's own king attacked.
  if (king_in_check(side)) {
    undo_move();
    return false;
  }
  // Only legal moves pay for the full key rebuild; a refused move gets its old key back from the
  // record.
  compute_key();
  return true;
}

// Reverses the last play_move using game_record[game_ply − 1]; calls must pair with successful
// play_move calls in reverse order.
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
  // The moved piece is read from the destination square before that square is overwritten below. A
  // promotion goes back to being a pawn.
  e.board_piece[from] = (flags & flag_promotion) ? pawn : e.board_piece[to];
  if (r.captured == empty) {
    e.board_colour[to] = empty;
    e.board_piece[to] = empty;
  } else {
    // After the swap above, other_side is the opponent, which owns the captured piece.
    e.board_colour[to] = e.other_side;
    e.board_piece[to] = r.captured;
  }
  // Puts the rook back from its castling square to its corner, reversing the rook move made in
  // play_move.
  if (flags & flag_castle) {
    switch (to) {
      case 62:
        move_piece(e, 61, 63);
        break;
      case 58:
        move_piece(e, 59, 56);
        break;
      case 6:
        move_piece(e, 5, 7);
        break;
      case 2:
        move_piece(e, 3, 0);
        break;
      default:
        break;
    }
  }
  // The pawn taken en passant is put back on the square behind the destination.
  if (flags & flag_en_passant) {
    const int victim = side == white ? to + 8 : to - 8;
    e.board_colour[victim] = e.other_side;
    e.board_piece[victim] = pawn;
  }
}

// Counts how many earlier positions, among those since the last capture or pawn move, have the
// current key. For example, with game_ply 10 and a clock of 4, records 6 to 9 are scanned.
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

// Leaves one slot spare in the record.
bool record_full() {
  return state().game_ply >= game_record_size - 1;
}

// Counts the legal move paths of the given depth. Refused moves are skipped, and at depth 1 each
// legal move counts as 1 without recursing.
uint64_t perft(int depth) {
  if (depth <= 0) return 1;
  engine_state& e = state();
  // When the ply stack is full the subtree counts as 0 nodes.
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

}  // namespace engine

// ---------------------------------------------------------------------------
// Position checks, FEN set-up and the saved-game image.

namespace engine {

namespace {

// Spare copies of the state used while a FEN record or an image is checked
// on the live state; the live state is put back from them on failure.
struct scratch_state {
  // Held at namespace scope rather than on the stack, as each member is a whole engine_state.
  engine_state backup;   // the live state before the attempt
  engine_state decoded;  // the state read from an image
};
scratch_state scratch;

// Checks the position fields of the live state; nullptr when they describe a
// position the rules can be applied to, else the reason.
const char* position_problem() {
  const engine_state& e = state();
  int kings[2] = {0, 0};
  for (int sq = 0; sq < square_count; ++sq) {
    const int c = e.board_colour[sq];
    const int p = e.board_piece[sq];
    if (c == empty && p == empty) continue;
    // An empty square must hold the empty code in both arrays; any other square needs a real
    // colour and a piece from pawn to king.
    if ((c != white && c != black) || p < pawn || p > king) return "a square holds an invalid code";
    if (p == king) ++kings[c];
    if (p == pawn && (row_of(sq) == 0 || row_of(sq) == 7))
      return "a pawn stands on the first or last rank";
  }
  if (kings[white] != 1 || kings[black] != 1) return "each side needs exactly one king";
  if ((e.side_to_move != white && e.side_to_move != black) || e.other_side != 1 - e.side_to_move) {
    return "invalid side to move";
  }
  if (e.castle_rights < 0 || e.castle_rights > 15) return "invalid castling rights";
  // Each castling bit requires the king and the matching rook on their home squares (e1 is 60, h1
  // is 63, a8 is 0).
  if ((e.castle_rights & 3) && !piece_at(e, 60, white, king)) {
    return "white castling needs the white king on e1";
  }
  if ((e.castle_rights & 1) && !piece_at(e, 63, white, rook)) {
    return "white king-side castling needs a white rook on h1";
  }
  if ((e.castle_rights & 2) && !piece_at(e, 56, white, rook)) {
    return "white queen-side castling needs a white rook on a1";
  }
  if ((e.castle_rights & 12) && !piece_at(e, 4, black, king)) {
    return "black castling needs the black king on e8";
  }
  if ((e.castle_rights & 4) && !piece_at(e, 7, black, rook)) {
    return "black king-side castling needs a black rook on h8";
  }
  if ((e.castle_rights & 8) && !piece_at(e, 0, black, rook)) {
    return "black queen-side castling needs a black rook on a8";
  }
  const int ep = e.ep_square;
  // For white to move, black must just have double-stepped: for example, d7 to d5 gives ep d6
  // (19), with the pawn on 27 and d7 (11) empty.
  if (ep != -1) {
    bool ok;
    if (e.side_to_move == white) {
      ok = ep >= 16 && ep <= 23 && e.board_colour[ep] == empty && e.board_colour[ep - 8] == empty &&
           piece_at(e, ep + 8, black, pawn);
    } else {
      ok = ep >= 40 && ep <= 47 && e.board_colour[ep] == empty && e.board_colour[ep + 8] == empty &&
           piece_at(e, ep - 8, white, pawn);
    }
    if (!ok) return "the en passant square does not follow a pawn's double step";
  }
  // The limit keeps ++quiet_plies in play_move from overflowing.
  if (e.quiet_plies < 0 || e.quiet_plies > max_quiet_plies) return "half-move clock out of range";
  // The side that just moved may not be left in check; this also fails when that side's king is
  // missing.
  if (king_in_check(e.other_side)) return "the side that is not to move is in check";
  return nullptr;
}

// Checks only the form of a move code (squares, flag combination, promotion piece), not whether
// the move fits any position.
bool valid_move_code(int32_t m) {
  const int from = move_from(m);
  const int to = move_to(m);
  const int promotion = move_promotion(m);
  const int flags = move_flags(m);
  // A from square equal to the to square is refused for every flag combination.
  if (from > 63 || to > 63 || from == to) return false;
  switch (flags) {
    case 0:
    case flag_capture:
    case flag_pawn:
    case flag_pawn | flag_capture:
    case flag_pawn | flag_double_step:
      return promotion == 0;
    case flag_pawn | flag_capture | flag_en_passant:
      // Lands on rank 6 or 3, so the captured pawn's square is on the board.
      return promotion == 0 && (row_of(to) == 2 || row_of(to) == 5);
    case flag_castle:
      return promotion == 0 &&
             ((from == 60 && (to == 62 || to == 58)) || (from == 4 && (to == 6 || to == 2)));
    case flag_pawn | flag_promotion:
    case flag_pawn | flag_capture | flag_promotion:
      return promotion >= knight && promotion <= queen;
    default:
      return false;
  }
}

// Stores the reason only when the caller passed somewhere to put it; always returns false so
// callers can return its result.
bool fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Reads a decimal number of at most 9 digits.
bool read_number(std::string_view text, int* value) {
  // Nine digits cap the value at 999999999, which fits in an int without overflow; an empty string
  // is refused.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

int piece_of_letter(char c) {
  switch (c) {
    case 'p':
      return pawn;
    case 'n':
      return knight;
    case 'b':
      return bishop;
    case 'r':
      return rook;
    case 'q':
      return queen;
    case 'k':
      return king;
    default:
      return -1;
  }
}

}  // namespace

// Parses the fields into local arrays, then puts them into the live state and checks the result,
// restoring the old state if the check fails.
bool set_position_from_fen(std::string_view fen, std::string* error) {
  std::string_view fields[7];
  int field_count = 0;
  size_t i = 0;
  while (i < fen.size()) {
    while (i < fen.size() && (fen[i] == ' ' || fen[i] == '\t' || fen[i] == '\r' || fen[i] == '\n'))
      ++i;
    if (i >= fen.size()) break;
    size_t start = i;
    while (i < fen.size() && fen[i] != ' ' && fen[i] != '\t' && fen[i] != '\r' && fen[i] != '\n')
      ++i;
    // A seventh field is still stored so the count can pass 6; an eighth returns here at once.
    if (field_count == 7) return fail(error, "FEN has more than 6 fields");
    fields[field_count++] = fen.substr(start, i - start);
  }
  if (field_count < 4) {
    return fail(error, "FEN needs at least 4 fields (placement, side, castling, en passant)");
  }
  if (field_count > 6) return fail(error, "FEN has more than 6 fields");

  int colours[64];
  int pieces[64];
  int sq = 0;
  int rank = 0;
  int file = 0;
  bool previous_digit = false;
  // Squares fill from index 0 (a8) onward, row by row, matching the board numbering.
  for (char c : fields[0]) {
    // Any character other than a digit or a slash ends a run of digits, so "44" is refused while
    // "4p3" is accepted.
    if (c != '/' && (c < '1' || c > '8')) previous_digit = false;
    if (c == '/') {
      previous_digit = false;
      // A slash must close a rank of exactly 8 squares.
      if (file != 8)
        return fail(error, "FEN rank " + std::to_string(8 - rank) + " does not hold 8 squares");
      ++rank;
      file = 0;
      if (rank > 7) return fail(error, "FEN placement has more than 8 ranks");
      continue;
    }
    if (c >= '1' && c <= '8') {
      if (previous_digit)
        return fail(error, "FEN rank " + std::to_string(8 - rank) + " has two digits in a row");
      previous_digit = true;
      int n = c - '0';
      if (file + n > 8)
        return fail(error, "FEN rank " + std::to_string(8 - rank) + " holds more than 8 squares");
      for (int k = 0; k < n; ++k) {
        colours[sq] = empty;
        pieces[sq] = empty;
        ++sq;
      }
      file += n;
      continue;
    }
    const bool upper = c >= 'A' && c <= 'Z';
    const int p = piece_of_letter(lower_char(c));
    if (p < 0)
      return fail(error, std::string("FEN placement has an unknown character '") + c + "'");
    if (file >= 8)
      return fail(error, "FEN rank " + std::to_string(8 - rank) + " holds more than 8 squares");
    colours[sq] = upper ? white : black;
    pieces[sq] = p;
    ++sq;
    ++file;
  }
  // Requires 8 ranks of 8 squares, so sq has reached 64 and every entry of colours and pieces is
  // set.
  if (rank != 7 || file != 8)
    return fail(error, "FEN placement must describe 8 ranks of 8 squares");

  int side;
  if (fields[1] == "w") {
    side = white;
  } else if (fields[1] == "b") {
    side = black;
  } else {
    return fail(error, "FEN side to move must be 'w' or 'b'");
  }

  int castle = 0;
  if (fields[2] != "-") {
    for (char c : fields[2]) {
      // Letters may come in any order, but each at most once; "KQkq" gives 15.
      int bit = c == 'K' ? 1 : c == 'Q' ? 2 : c == 'k' ? 4 : c == 'q' ? 8 : 0;
      if (bit == 0 || (castle & bit))
        return fail(error, "FEN castling field must be '-' or letters of KQkq, each once");
      castle |= bit;
    }
  }

  int ep = -1;
  if (fields[3] != "-") {
    std::string_view f = fields[3];
    if (f.size() != 2 || f[0] < 'a' || f[0] > 'h' || f[1] < '1' || f[1] > '8') {
      return fail(error, "FEN en passant field must be '-' or a square such as e3");
    }
    // The rank digit maps to a row counted from the top: e3 gives 4 + 8 × 5 = 44.
    ep = (f[0] - 'a') + 8 * (8 - (f[1] - '0'));
  }

  int quiet = 0;
  if (field_count >= 5 && (!read_number(fields[4], &quiet) || quiet > 9999)) {
    return fail(error, "FEN half-move clock must be a number from 0 to 9999");
  }
  int move_number = 1;
  if (field_count >= 6 && !read_number(fields[5], &move_number)) {
    return fail(error, "FEN move number must be a whole number");
  }

  engine_state& e = state();
  // Keeps the live state so that a refused position can be put back in full.
  std::memcpy(&scratch.backup, &e, sizeof e);
  for (int s = 0; s < square_count; ++s) {
    e.board_colour[s] = colours[s];
    e.board_piece[s] = pieces[s];
  }
  e.side_to_move = side;
  e.other_side = 1 - side;
  e.castle_rights = castle;
  e.ep_square = ep;
  e.quiet_plies = quiet;
  if (const char* problem = position_problem()) {
    std::memcpy(&e, &scratch.backup, sizeof e);
    return fail(error, std::string("FEN position refused: ") + problem);
  }
  e.search_ply = 0;
  e.game_ply = 0;
  // The game record starts empty, so take-backs and repetition counts cannot reach moves from
  // before the position was set.
  std::memset(e.game_record, 0, sizeof e.game_record);
  e.ply_start[0] = 0;
  compute_key();
  // Leaves the candidate list of the new position in ply 0's slots.
  generate_moves();
  return true;
}

// Writes rows 0 to 7 as ranks 8 down to 1.
std::string position_fen() {
  const engine_state& e = state();
  std::string fen;
  for (int row = 0; row < 8; ++row) {
    int gap = 0;
    for (int col = 0; col < 8; ++col) {
      const int sq = row * 8 + col;
      if (e.board_colour[sq] == empty) {
        ++gap;
        continue;
      }
      // Runs of empty squares are written as one digit before the next piece and at the end of the
      // row.
      if (gap != 0) fen += static_cast<char>('0' + gap);
      gap = 0;
      const char letter = "pnbrqk"[e.board_piece[sq]];
      fen += e.board_colour[sq] == white ? upper_char(letter) : letter;
    }
    if (gap != 0) fen += static_cast<char>('0' + gap);
    if (row != 7) fen += '/';
  }
  fen += e.side_to_move == white ? " w " : " b ";
  if (e.castle_rights == 0) fen += '-';
  if (e.castle_rights & 1) fen += 'K';
  if (e.castle_rights & 2) fen += 'Q';
  if (e.castle_rights & 4) fen += 'k';
  if (e.castle_rights & 8) fen += 'q';
  if (e.ep_square == -1) {
    fen += " -";
  } else {
    fen += ' ';
    fen += static_cast<char>('a' + column_of(e.ep_square));
    fen += static_cast<char>('0' + 8 - row_of(e.ep_square));
  }
  // The move number grows after each black move: a game begun with black to
  // move has one black move more than white's among its plies.
  const bool started_black = (e.side_to_move == black) != (e.game_ply % 2 == 1);
  fen += ' ' + std::to_string(e.quiet_plies) + ' ' +
         std::to_string(1 + (e.game_ply + (started_black ? 1 : 0)) / 2);
  return fen;
}

// Offsets of the saved-game image.
namespace {
// Each 32-bit value takes 4 bytes, little-endian; for example, at_board_piece is 4 + 64 × 4 = 260.
constexpr size_t at_board_colour = 4;
constexpr size_t at_board_piece = 260;
constexpr size_t at_side_to_move = 516;  // then 8 more integers up to computer_side
constexpr size_t at_last_reply_text = 552;
constexpr size_t at_game_started_at = 564;
constexpr size_t at_move_stack = 576;
constexpr size_t at_ply_start = 9536;
constexpr size_t at_cutoff_history = 9664;
constexpr size_t at_game_record = 26048;
constexpr size_t at_time_limit_ms = 35648;
constexpr size_t at_depth_limit = 35652;
constexpr size_t at_search_started_at = 35656;
constexpr size_t at_node_count = 35668;
constexpr size_t at_pv_table = 35672;
constexpr size_t at_pv_length = 39768;
constexpr size_t at_following_pv = 39896;
constexpr size_t at_piece_keys = 39900;
constexpr size_t at_side_key = 42972;
constexpr size_t at_ep_keys = 42976;
// The layout must end exactly at state_image_size.
static_assert(at_ep_keys + 4 * square_count == state_image_size);

void put32(uint8_t* out, size_t at, int32_t v) {
  write_le32(out + at, static_cast<uint32_t>(v));
}

int32_t get32(const uint8_t* in, size_t at) {
  return static_cast<int32_t>(read_le32(in + at));
}

void put_array(uint8_t* out, size_t at, const int32_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) put32(out, at + 4 * i, values[i]);
}

void get_array(const uint8_t* in, size_t at, int32_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) values[i] = get32(in, at + 4 * i);
}

// The nine integers from side_to_move to computer_side, in image order.
int32_t* header_field(engine_state& e, int index) {
  // The order of this array is the order of the nine integers in the image; save and load both go
  // through it.
  int32_t* fields[9] = {&e.side_to_move, &e.other_side,  &e.castle_rights,
                        &e.ep_square,    &e.quiet_plies, &e.position_key,
                        &e.search_ply,   &e.game_ply,    &e.computer_side};
  return fields[index];
}

// Checks what can be checked on the decoded record alone.
const char* image_field_problem(const engine_state& d) {
  // live_image_problem works with ply 0's list at ply_start[1] and steps search_ply itself, so the
  // saved ply must be 0.
  if (d.search_ply != 0) return "the search ply is not 0";
  if (d.game_ply < 0 || d.game_ply > game_record_size) return "the move count is out of range";
  if (d.computer_side != white && d.computer_side != black && d.computer_side != empty) {
    return "the computer's side is invalid";
  }
  if (d.last_reply_text[0] > 10) return "the last reply text is too long";
  // The saved candidate list must start at 0 and fit in move_stack before its moves are read.
  if (d.ply_start[0] != 0 || d.ply_start[1] < 0 || d.ply_start[1] > move_stack_size) {
    return "the candidate list is out of range";
  }
  for (int i = 0; i < d.ply_start[1]; ++i) {
    if (!valid_move_code(d.move_stack[i].move)) return "the candidate list holds an invalid move";
  }
  if (d.following_pv > 1) return "the principal-variation flag is invalid";
  for (int i = 0; i < max_plies; ++i) {
    if (d.pv_length[i] < 0 || d.pv_length[i] > max_plies) {
      return "a principal-variation length is out of range";
    }
  }
  // Only the first game_ply records are checked; later slots are decoded but not tested.
  for (int i = 0; i < d.game_ply; ++i) {
    const undo_record& r = d.game_record[i];
    if (!valid_move_code(r.move)) return "the game record holds an invalid move";
    if (!((r.captured >= pawn && r.captured <= queen) || r.captured == empty)) {
      return "the game record holds an invalid captured piece";
    }
    if (r.castle_rights < 0 || r.castle_rights > 15 || r.ep_square < -1 || r.ep_square > 63 ||
        r.quiet_plies < 0 || r.quiet_plies > max_quiet_plies) {
      return "the game record holds invalid rights or counts";
    }
  }
  return nullptr;
}

// Checks the decoded record once it is the live state: the position, the
// key, the candidate list, and every recorded move taken back and replayed.
const char* live_image_problem(const engine_state& d) {
  engine_state& e = state();
  if (const char* problem = position_problem()) return problem;
  const int32_t key = e.position_key;
  compute_key();
  if (e.position_key != key) return "the position key does not match the position";
  generate_moves();
  const int count = e.ply_start[1];
  // The saved list must equal, move for move, what generate_moves makes for this position; the
  // scores are not compared.
  if (count != d.ply_start[1]) return "the candidate list does not match the position";
  for (int i = 0; i < count; ++i) {
    if (e.move_stack[i].move != d.move_stack[i].move) {
      return "the candidate list does not match the position";
    }
  }
  // Walks the record backward: it takes each move back, checks the earlier position, then replays
  // the move and compares the rights, clock and key with those seen before the take-back.
  for (int n = e.game_ply; n > 0; --n) {
    // Holds the state after move n so it can be compared once the move is replayed.
    const undo_record after{0, 0, e.castle_rights, e.ep_square, e.quiet_plies, e.position_key};
    const int32_t move = e.game_record[n - 1].move;
    // undo_move lowers search_ply, so it is set to 1 first; the step leaves it at 0, and
    // generation then writes ply 0's list.
    e.search_ply = 1;
    undo_move();
    if (const char* problem = position_problem()) return problem;
    const int32_t before_key = e.position_key;
    compute_key();
    if (e.position_key != before_key) return "the game record does not match the position";
    generate_moves();
    bool found = false;
    for (int j = 0; j < e.ply_start[1] && !found; ++j) found = e.move_stack[j].move == move;
    if (!found || !play_move(move) || e.castle_rights != after.castle_rights ||
        e.ep_square != after.ep_square || e.quiet_plies != after.quiet_plies ||
        e.position_key != after.position_key) {
      return "the game record does not match the position";
    }
    // Takes the replayed move back again so the next round starts one move earlier.
    e.search_ply = 1;
    undo_move();
  }
  return nullptr;
}

}  // namespace

void save_state_image(uint8_t out[state_image_size]) {
  engine_state& e = state();
  // Zeroing first gives fixed bytes in the image's gaps, such as the three bytes after the
  // following_pv flag.
  std::memset(out, 0, state_image_size);
  put32(out, 0, e.reserved);
  put_array(out, at_board_colour, e.board_colour, square_count);
  put_array(out, at_board_piece, e.board_piece, square_count);
  for (int i = 0; i < 9; ++i) put32(out, at_side_to_move + 4 * i, *header_field(e, i));
  std::memcpy(out + at_last_reply_text, e.last_reply_text, sizeof e.last_reply_text);
  encode_extended(e.game_started_at, out + at_game_started_at);
  for (int i = 0; i < move_stack_size; ++i) {
    put32(out, at_move_stack + 8 * i, e.move_stack[i].move);
    put32(out, at_move_stack + 8 * i + 4, e.move_stack[i].score);
  }
  put_array(out, at_ply_start, e.ply_start, max_plies);
  put_array(out, at_cutoff_history, &e.cutoff_history[0][0], 64 * 64);
  for (int i = 0; i < game_record_size; ++i) {
    const undo_record& r = e.game_record[i];
    const int32_t values[6] = {r.move,      r.captured,    r.castle_rights,
                               r.ep_square, r.quiet_plies, r.position_key};
    put_array(out, at_game_record + 24 * i, values, 6);
  }
  put32(out, at_time_limit_ms, e.time_limit_ms);
  put32(out, at_depth_limit, e.depth_limit);
  encode_extended(e.search_started_at, out + at_search_started_at);
  put32(out, at_node_count, e.node_count);
  put_array(out, at_pv_table, &e.pv_table[0][0], max_plies * max_plies);
  put_array(out, at_pv_length, e.pv_length, max_plies);
  // Only one byte is written for following_pv; image_field_problem accepts 0 or 1.
  out[at_following_pv] = e.following_pv;
  put_array(out, at_piece_keys, &e.piece_keys[0][0][0], 2 * 6 * square_count);
  put32(out, at_side_key, e.side_key);
  put_array(out, at_ep_keys, e.ep_keys, square_count);
}

bool load_state_image(const uint8_t* in, size_t size, std::string* error) {
  // Only an image of the exact size is read.
  if (in == nullptr || size != state_image_size) {
    return fail(error, "a saved game has " + std::to_string(state_image_size) + " bytes, not " +
                           std::to_string(size));
  }
  // Decoding goes into scratch.decoded so that the live state is untouched until the field checks
  // pass.
  engine_state& d = scratch.decoded;
  std::memset(&d, 0, sizeof d);
  d.reserved = get32(in, 0);
  get_array(in, at_board_colour, d.board_colour, square_count);
  get_array(in, at_board_piece, d.board_piece, square_count);
  for (int i = 0; i < 9; ++i) *header_field(d, i) = get32(in, at_side_to_move + 4 * i);
  std::memcpy(d.last_reply_text, in + at_last_reply_text, sizeof d.last_reply_text);
  if (!decode_extended(in + at_game_started_at, &d.game_started_at) ||
      !decode_extended(in + at_search_started_at, &d.search_started_at)) {
    return fail(error, "a date-time of the saved game is invalid");
  }
  for (int i = 0; i < move_stack_size; ++i) {
    d.move_stack[i].move = get32(in, at_move_stack + 8 * i);
    d.move_stack[i].score = get32(in, at_move_stack + 8 * i + 4);
  }
  get_array(in, at_ply_start, d.ply_start, max_plies);
  get_array(in, at_cutoff_history, &d.cutoff_history[0][0], 64 * 64);
  for (int i = 0; i < game_record_size; ++i) {
    int32_t v[6];
    get_array(in, at_game_record + 24 * i, v, 6);
    d.game_record[i] = undo_record{v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  d.time_limit_ms = get32(in, at_time_limit_ms);
  d.depth_limit = get32(in, at_depth_limit);
  d.node_count = get32(in, at_node_count);
  get_array(in, at_pv_table, &d.pv_table[0][0], max_plies * max_plies);
  get_array(in, at_pv_length, d.pv_length, max_plies);
  d.following_pv = in[at_following_pv];
  get_array(in, at_piece_keys, &d.piece_keys[0][0][0], 2 * 6 * square_count);
  d.side_key = get32(in, at_side_key);
  get_array(in, at_ep_keys, d.ep_keys, square_count);

  // Checks that need no position run first, before the live state is changed.
  if (const char* problem = image_field_problem(d)) return fail(error, problem);
  engine_state& e = state();
  std::memcpy(&scratch.backup, &e, sizeof e);
  // position_problem and the move functions act on the live state, so the image has to be
  // installed before it can be checked.
  std::memcpy(&e, &d, sizeof e);
  const char* problem = live_image_problem(d);
  // d is not changed by the check, so copying it back gives the image as decoded; on failure the
  // state from before the load is restored.
  std::memcpy(&e, problem == nullptr ? &d : &scratch.backup, sizeof e);
  if (problem != nullptr) return fail(error, std::string("not a valid saved game: ") + problem);
  return true;
}

}  // namespace engine
