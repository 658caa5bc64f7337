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
  for (int f = 0; f < 10; ++f) {
    t.rearmost_pawn[white][f] = 0;
    t.rearmost_pawn[black][f] = 7;
  }
  t.piece_material[white] = t.piece_material[black] = 0;
  t.pawn_material[white] = t.pawn_material[black] = 0;

  for (int sq = 0; sq < square_count; ++sq) {
    const int c = e.board_colour[sq];
    if (c == empty) continue;
    const int p = e.board_piece[sq];
    if (p == pawn) {
      const int f = column_of(sq) + 1;
      const int r = row_of(sq);
      t.pawn_material[c] += 100;
      if (c == white) {
        if (r > t.rearmost_pawn[white][f]) t.rearmost_pawn[white][f] = r;
      } else {
        if (r < t.rearmost_pawn[black][f]) t.rearmost_pawn[black][f] = r;
      }
    } else {
      t.piece_material[c] += material_value[p];
    }
  }

  int score[2];
  score[white] = t.piece_material[white] + t.pawn_material[white];
  score[black] = t.piece_material[black] + t.pawn_material[black];

  for (int sq = 0; sq < square_count; ++sq) {
    const int c = e.board_colour[sq];
    if (c == empty) continue;
    const int f = column_of(sq) + 1;
    const int r = row_of(sq);
    switch (e.board_piece[sq]) {
      case pawn:
        score[c] += c == white ? white_pawn_score(sq) : black_pawn_score(sq);
        break;
      case knight:
        score[c] += c == white ? knight_table[sq] : knight_table[mirror[sq]];
        break;
      case bishop:
        score[c] += c == white ? bishop_table[sq] : bishop_table[mirror[sq]];
        break;
      case rook:
        if (c == white) {
          if (t.rearmost_pawn[white][f] == 0) {
            score[white] +=
                t.rearmost_pawn[black][f] == 7 ? rook_open_file_bonus : rook_half_open_file_bonus;
          }
          if (r == 1) score[white] += rook_on_seventh_bonus;
        } else {
          if (t.rearmost_pawn[black][f] == 7) {
            score[black] +=
                t.rearmost_pawn[white][f] == 0 ? rook_open_file_bonus : rook_half_open_file_bonus;
          }
          if (r == 6) score[black] += rook_on_seventh_bonus;
        }
        break;
      case king:
        if (c == white) {
          score[white] += t.piece_material[black] <= endgame_threshold ? king_endgame_table[sq]
                                                                       : white_king_score(sq);
        } else {
          score[black] += t.piece_material[white] <= endgame_threshold
                              ? king_endgame_table[mirror[sq]]
                              : black_king_score(sq);
        }
        break;
      default:
        break;
    }
  }
  return e.side_to_move == white ? score[white] - score[black] : score[black] - score[white];
}

int white_pawn_score(int sq) {
  const eval_scratch& t = scratch;
  const int f = column_of(sq) + 1;
  const int r = row_of(sq);
  int s = pawn_table[sq];
  if (t.rearmost_pawn[white][f] > r) s -= doubled_pawn_penalty;
  if (t.rearmost_pawn[white][f - 1] == 0 && t.rearmost_pawn[white][f + 1] == 0) {
    s -= isolated_pawn_penalty;
  } else if (t.rearmost_pawn[white][f - 1] < r && t.rearmost_pawn[white][f + 1] < r) {
    s -= backward_pawn_penalty;
  }
  if (t.rearmost_pawn[black][f - 1] >= r && t.rearmost_pawn[black][f] >= r &&
      t.rearmost_pawn[black][f + 1] >= r) {
    s += (7 - r) * passed_pawn_bonus;
  }
  return s;
}

int black_pawn_score(int sq) {
  const eval_scratch& t = scratch;
  const int f = column_of(sq) + 1;
  const int r = row_of(sq);
  int s = pawn_table[mirror[sq]];
  if (t.rearmost_pawn[black][f] < r) s -= doubled_pawn_penalty;
  if (t.rearmost_pawn[black][f - 1] == 7 && t.rearmost_pawn[black][f + 1] == 7) {
    s -= isolated_pawn_penalty;
  } else if (t.rearmost_pawn[black][f - 1] > r && t.rearmost_pawn[black][f + 1] > r) {
    s -= backward_pawn_penalty;
  }
  if (t.rearmost_pawn[white][f - 1] <= r && t.rearmost_pawn[white][f] <= r &&
      t.rearmost_pawn[white][f + 1] <= r) {
    s += r * passed_pawn_bonus;
  }
  return s;
}

int white_king_score(int sq) {
  const eval_scratch& t = scratch;
  const int col = column_of(sq);
  int s = king_table[sq];
  if (col < 3) {
    s += white_shelter(1) + white_shelter(2) + white_shelter(3) / 2;
  } else if (col > 4) {
    s += white_shelter(8) + white_shelter(7) + white_shelter(6) / 2;
  } else {
    for (int i = col; i <= col + 2; ++i) {
      if (t.rearmost_pawn[white][i] == 0 && t.rearmost_pawn[black][i] == 7) s -= 10;
    }
  }
  return s * t.piece_material[black] / king_safety_divisor;
}

int black_king_score(int sq) {
  const eval_scratch& t = scratch;
  const int col = column_of(sq);
  int s = king_table[mirror[sq]];
  if (col < 3) {
    s += black_shelter(1) + black_shelter(2) + black_shelter(3) / 2;
  } else if (col > 4) {
    s += black_shelter(8) + black_shelter(7) + black_shelter(6) / 2;
  } else {
    for (int i = col; i <= col + 2; ++i) {
      if (t.rearmost_pawn[white][i] == 0 && t.rearmost_pawn[black][i] == 7) s -= 10;
    }
  }
  return s * t.piece_material[white] / king_safety_divisor;
}

int white_shelter(int f) {
  const eval_scratch& t = scratch;
  int s = 0;
  switch (t.rearmost_pawn[white][f]) {
    case 6:
      break;
    case 5:
      s -= 10;
      break;
    case 0:
      s -= 25;
      break;
    default:
      s -= 20;
      break;
  }
  switch (t.rearmost_pawn[black][f]) {
    case 7:
      s -= 15;
      break;
    case 5:
      s -= 10;
      break;
    case 4:
      s -= 5;
      break;
    default:
      break;
  }
  return s;
}

int black_shelter(int f) {
  const eval_scratch& t = scratch;
  int s = 0;
  switch (t.rearmost_pawn[black][f]) {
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
  switch (t.rearmost_pawn[white][f]) {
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

}  // namespace engine
