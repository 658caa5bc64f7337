// Move generation and attack tests over the board arrays of the engine state.
#include "engine/movegen.h"

#include "engine/state.h"

namespace engine {

namespace {

constexpr int capture_base = 1000000;  // ordering score base of captures and promotions

// Appends one move at the end of the current ply's list, unless move_stack is full.
inline void append_move(engine_state& e, int from, int to, int promotion, int flags, int score) {
  int32_t& end = e.ply_start[e.search_ply + 1];
  if (end >= move_stack_size) return;
  e.move_stack[end].move = make_move(from, to, promotion, flags);
  e.move_stack[end].score = score;
  ++end;
}

// The four promotions of one pawn move, knight first.
void push_promotions(engine_state& e, int from, int to, int flags) {
  for (int p = knight; p <= queen; ++p) {
    append_move(e, from, to, p, flags | flag_promotion, capture_base + 10 * p);
  }
}

// Appends a move scored for ordering: captures by victim and attacker, quiet
// moves by their history score; a pawn reaching the last rank promotes.
inline void push_move(engine_state& e, int from, int to, int flags) {
  if ((flags & flag_pawn) != 0 && (e.side_to_move == white ? to <= sq_h8 : to >= sq_a1)) {
    push_promotions(e, from, to, flags);
    return;
  }
  int score = e.board_colour[to] != empty
                  ? capture_base + 10 * e.board_piece[to] - e.board_piece[from]
                  : e.cutoff_history[from][to];
  append_move(e, from, to, 0, flags, score);
}

inline bool on_board(int sq) {
  return sq >= 0 && sq < square_count;
}

inline bool piece_at(const engine_state& e, int sq, int colour, int piece) {
  return e.board_colour[sq] == colour && e.board_piece[sq] == piece;
}

// Pushes the en passant captures of the side to move, from the side of
// column a first.
inline void push_en_passant(engine_state& e) {
  const int ep = e.ep_square;
  if (ep == no_square) return;
  const int side = e.side_to_move;
  const int taken = ep - pawn_push(side);  // the square of the pawn taken
  constexpr int flags = flag_capture | flag_en_passant | flag_pawn;
  if (column_of(ep) != 0 && piece_at(e, taken - 1, side, pawn)) {
    push_move(e, taken - 1, ep, flags);
  }
  if (column_of(ep) != 7 && piece_at(e, taken + 1, side, pawn)) {
    push_move(e, taken + 1, ep, flags);
  }
}

// Pushes the moves of the side's pawn on s: captures toward column a, then
// toward column h, then the push and the double step (with captures_only,
// only a push that promotes).
template <bool captures_only>
void push_pawn_moves(engine_state& e, int side, int s) {
  const int them = 1 - side;
  const int ahead = s + pawn_push(side);
  const bool on_seventh = side == white ? s <= sq_h7 : s >= sq_a2;
  const bool on_second = side == white ? s >= sq_a2 : s <= sq_h7;
  if (column_of(s) != 0 && e.board_colour[ahead - 1] == them) {
    push_move(e, s, ahead - 1, flag_pawn | flag_capture);
  }
  if (column_of(s) != 7 && e.board_colour[ahead + 1] == them) {
    push_move(e, s, ahead + 1, flag_pawn | flag_capture);
  }
  if (captures_only) {
    if (on_seventh && e.board_colour[ahead] == empty) push_move(e, s, ahead, flag_pawn);
  } else if (e.board_colour[ahead] == empty) {
    push_move(e, s, ahead, flag_pawn);
    const int two_ahead = ahead + pawn_push(side);
    if (on_second && e.board_colour[two_ahead] == empty) {
      push_move(e, s, two_ahead, flag_pawn | flag_double_step);
    }
  }
}

// The move walk shared by both generators.
template <bool captures_only>
void generate(engine_state& e) {
  if (e.search_ply >= max_plies - 1) return;
  e.ply_start[e.search_ply + 1] = e.ply_start[e.search_ply];
  const int side = e.side_to_move;
  const int xside = e.other_side;
  for (int s = 0; s < square_count; ++s) {
    if (e.board_colour[s] != side) continue;
    const int piece = e.board_piece[s];
    if (piece == pawn) {
      push_pawn_moves<captures_only>(e, side, s);
      continue;
    }
    const int count = direction_count[piece];
    const bool slider = slides[piece];
    for (int j = 0; j < count; ++j) {
      const int d = directions[piece][j];
      int n = s;
      for (;;) {
        n = mailbox_120[mailbox_index[n] + d];
        if (n == -1) break;
        if (e.board_colour[n] != empty) {
          if (e.board_colour[n] == xside) push_move(e, s, n, flag_capture);
          break;
        }
        if (!captures_only) push_move(e, s, n, 0);
        if (!slider) break;
      }
    }
  }
  if (!captures_only) {
    // Castling is pushed on the rights alone; play_move tests the squares.
    for (int i = 0; i < 2; ++i) {
      const castling_move& c = castling_moves[2 * side + i];
      if (e.castle_rights & c.right) push_move(e, c.king_from, c.king_to, flag_castle);
    }
  }
  push_en_passant(e);
}

}  // namespace

// Looks outward from the square for each kind of attacker of colour k; the
// same answer as walking every piece of colour k toward it, in fewer steps.
bool square_attacked(int sq, int k) {
  const engine_state& e = state();
  const int col = column_of(sq);
  // A pawn of colour k attacks sq from one step behind it, beside.
  const int behind = sq - pawn_push(k);
  if (col != 7 && on_board(behind + 1) && piece_at(e, behind + 1, k, pawn)) return true;
  if (col != 0 && on_board(behind - 1) && piece_at(e, behind - 1, k, pawn)) return true;
  const int from = mailbox_index[sq];
  for (int j = 0; j < 8; ++j) {
    const int n = mailbox_120[from + directions[knight][j]];
    if (n != -1 && piece_at(e, n, k, knight)) return true;
  }
  for (int j = 0; j < 8; ++j) {
    const int d = directions[king][j];
    const bool diagonal = d == -11 || d == -9 || d == 9 || d == 11;
    const int slider = diagonal ? bishop : rook;
    int n = mailbox_120[from + d];
    if (n == -1) continue;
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
    if (e.board_piece[sq] == king && e.board_colour[sq] == k) return square_attacked(sq, 1 - k);
  }
  return true;
}

void generate_moves() {
  generate<false>(state());
}

void generate_captures() {
  generate<true>(state());
}

}  // namespace engine
