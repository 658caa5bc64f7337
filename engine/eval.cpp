// Static evaluation of the current position.
#include "engine/eval.h"

#include "engine/state.h"

namespace engine {

namespace {

// Scratch tables rebuilt on every call of evaluate().
struct eval_scratch {
  // By colour and file index column + 1 (0 and 9 are guard files): the row of
  // the least advanced pawn; white 0 and black 7 when the file has none.
  int rearmost_pawn[2][10];
  int piece_material[2];  // material of the pieces other than pawns
  int pawn_material[2];   // 100 per pawn
};
eval_scratch scratch;

// How far a row lies from the colour's own back rank: 0 there, 7 on the
// far rank. A file without pawns of the colour has its rearmost pawn at 7.
constexpr int advance(int colour, int row) {
  return colour == white ? 7 - row : row;
}
constexpr int no_pawn_row(int colour) {
  return colour == white ? 0 : 7;
}

// The colour's own square in the tables drawn from White's side.
constexpr int table_square(int colour, int sq) {
  return colour == white ? sq : mirror[sq];
}

// How far the colour's rearmost pawn on file index f has advanced (7 when
// the file has none).
template <int us>
int rearmost(int f) {
  return advance(us, scratch.rearmost_pawn[us][f]);
}

// How far from the colour's back rank the opponent's rearmost pawn on file
// index f stands (0 when the file has none): no opponent's pawn on the file
// stands nearer to that rank.
template <int us>
int enemy_rearmost(int f) {
  return advance(us, scratch.rearmost_pawn[1 - us][f]);
}

// The score of the colour's piece on sq, beyond its material.
template <int us>
int piece_score(int piece, int sq) {
  constexpr int them = 1 - us;
  const eval_scratch& t = scratch;
  const int f = column_of(sq) + 1;
  switch (piece) {
    case pawn:
      return pawn_score<us>(sq);
    case knight:
      return knight_table[table_square(us, sq)];
    case bishop:
      return bishop_table[table_square(us, sq)];
    case rook: {
      int s = 0;
      if (rearmost<us>(f) == 7) {
        s += rearmost<them>(f) == 7 ? rook_open_file_bonus : rook_half_open_file_bonus;
      }
      if (advance(us, row_of(sq)) == 6) s += rook_on_seventh_bonus;
      return s;
    }
    case king:
      return t.piece_material[them] <= endgame_threshold ? king_endgame_table[table_square(us, sq)]
                                                         : king_score<us>(sq);
    default:
      return 0;
  }
}

}  // namespace

const int material_value[6] = {100, 300, 300, 500, 900, 0};

// clang-format off
const int pawn_table[64] = {
   0,  0,  0,   0,   0,  0,  0,  0,
   5, 10, 15,  20,  20, 15, 10,  5,
   4,  8, 12,  16,  16, 12,  8,  4,
   3,  6,  9,  12,  12,  9,  6,  3,
   2,  4,  6,   8,   8,  6,  4,  2,
   1,  2,  3, -10, -10,  3,  2,  1,
   0,  0,  0, -40, -40,  0,  0,  0,
   0,  0,  0,   0,   0,  0,  0,  0,
};

const int knight_table[64] = {
  -10, -10, -10, -10, -10, -10, -10, -10,
  -10,   0,   0,   0,   0,   0,   0, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,   0,   5,  10,  10,   5,   0, -10,
  -10,   0,   5,  10,  10,   5,   0, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,   0,   0,   0,   0,   0,   0, -10,
  -10, -30, -10, -10, -10, -10, -30, -10,
};

const int bishop_table[64] = {
  -10, -10, -10, -10, -10, -10, -10, -10,
  -10,   0,   0,   0,   0,   0,   0, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,   0,   5,  10,  10,   5,   0, -10,
  -10,   0,   5,  10,  10,   5,   0, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,   0,   0,   0,   0,   0,   0, -10,
  -10, -10, -20, -10, -10, -20, -10, -10,
};

const int king_table[64] = {
  -40, -40, -40, -40, -40, -40, -40, -40,
  -40, -40, -40, -40, -40, -40, -40, -40,
  -40, -40, -40, -40, -40, -40, -40, -40,
  -40, -40, -40, -40, -40, -40, -40, -40,
  -40, -40, -40, -40, -40, -40, -40, -40,
  -40, -40, -40, -40, -40, -40, -40, -40,
  -20, -20, -20, -20, -20, -20, -20, -20,
    0,  20,  40, -20,   0, -20,  40,  20,
};

const int king_endgame_table[64] = {
   0, 10, 20, 30, 30, 20, 10,  0,
  10, 20, 30, 40, 40, 30, 20, 10,
  20, 30, 40, 50, 50, 40, 30, 20,
  30, 40, 50, 60, 60, 50, 40, 30,
  30, 40, 50, 60, 60, 50, 40, 30,
  20, 30, 40, 50, 50, 40, 30, 20,
  10, 20, 30, 40, 40, 30, 20, 10,
   0, 10, 20, 30, 30, 20, 10,  0,
};

const int mirror[64] = {
  56, 57, 58, 59, 60, 61, 62, 63,
  48, 49, 50, 51, 52, 53, 54, 55,
  40, 41, 42, 43, 44, 45, 46, 47,
  32, 33, 34, 35, 36, 37, 38, 39,
  24, 25, 26, 27, 28, 29, 30, 31,
  16, 17, 18, 19, 20, 21, 22, 23,
   8,  9, 10, 11, 12, 13, 14, 15,
   0,  1,  2,  3,  4,  5,  6,  7,
};
// clang-format on

int evaluate() {
  const engine_state& e = state();
  eval_scratch& t = scratch;
  for (int c = white; c <= black; ++c) {
    for (int f = 0; f < 10; ++f) t.rearmost_pawn[c][f] = no_pawn_row(c);
    t.piece_material[c] = 0;
    t.pawn_material[c] = 0;
  }

  for (int sq = 0; sq < square_count; ++sq) {
    const int c = e.board_colour[sq];
    if (c == empty) continue;
    const int p = e.board_piece[sq];
    if (p == pawn) {
      const int f = column_of(sq) + 1;
      const int r = row_of(sq);
      t.pawn_material[c] += 100;
      if (advance(c, r) < advance(c, t.rearmost_pawn[c][f])) t.rearmost_pawn[c][f] = r;
    } else {
      t.piece_material[c] += material_value[p];
    }
  }

  int score[2];
  for (int c = white; c <= black; ++c) score[c] = t.piece_material[c] + t.pawn_material[c];
  for (int sq = 0; sq < square_count; ++sq) {
    const int c = e.board_colour[sq];
    if (c == empty) continue;
    const int p = e.board_piece[sq];
    score[c] += c == white ? piece_score<white>(p, sq) : piece_score<black>(p, sq);
  }
  const int us = e.side_to_move == white ? white : black;
  return score[us] - score[1 - us];
}

template <int us>
int pawn_score(int sq) {
  const int f = column_of(sq) + 1;
  const int r = advance(us, row_of(sq));
  int s = pawn_table[table_square(us, sq)];
  if (rearmost<us>(f) < r) s -= doubled_pawn_penalty;
  if (rearmost<us>(f - 1) == 7 && rearmost<us>(f + 1) == 7) {
    s -= isolated_pawn_penalty;
  } else if (rearmost<us>(f - 1) > r && rearmost<us>(f + 1) > r) {
    s -= backward_pawn_penalty;
  }
  if (enemy_rearmost<us>(f - 1) <= r && enemy_rearmost<us>(f) <= r &&
      enemy_rearmost<us>(f + 1) <= r) {
    s += r * passed_pawn_bonus;
  }
  return s;
}

template <int us>
int king_score(int sq) {
  constexpr int them = 1 - us;
  const eval_scratch& t = scratch;
  const int col = column_of(sq);
  int s = king_table[table_square(us, sq)];
  if (col < 3) {
    s += shelter<us>(1) + shelter<us>(2) + shelter<us>(3) / 2;
  } else if (col > 4) {
    s += shelter<us>(8) + shelter<us>(7) + shelter<us>(6) / 2;
  } else {
    for (int i = col; i <= col + 2; ++i) {
      if (t.rearmost_pawn[white][i] == 0 && t.rearmost_pawn[black][i] == 7) s -= 10;
    }
  }
  return s * t.piece_material[them] / king_safety_divisor;
}

template <int us>
int shelter(int f) {
  int s = 0;
  // Our pawn on the file: unmoved, one step on, none, further on.
  switch (rearmost<us>(f)) {
    case 1:
      break;
    case 2:
      s -= 10;
      break;
    case 7:
      s -= 25;
      break;
    default:
      s -= 20;
      break;
  }
  // The opponent's pawn on the file: none, on our third rank, on our fourth.
  switch (enemy_rearmost<us>(f)) {
    case 0:
      s -= 15;
      break;
    case 2:
      s -= 10;
      break;
    case 3:
      s -= 5;
      break;
    default:
      break;
  }
  return s;
}

template int pawn_score<white>(int);
template int pawn_score<black>(int);
template int king_score<white>(int);
template int king_score<black>(int);
template int shelter<white>(int);
template int shelter<black>(int);

}  // namespace engine
