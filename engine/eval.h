// Static evaluation: material, piece-square tables, pawn structure (doubled,
// isolated, backward, passed), rooks on open files and the seventh rank, and
// king safety that fades as the opponent's pieces come off. Scores are in
// centipawns from the point of view of the side to move.
#pragma once

#include "engine/defs.h"

namespace engine {

// The score of the current position for the side to move.
int evaluate();

// Parts of the score of the colour us (white or black). They read the
// scratch tables filled by the last evaluate() (rearmost pawns and
// material), so call them after it.
template <int us>
int pawn_score(int sq);
template <int us>
int king_score(int sq);
template <int us>
int shelter(int f);  // f: file index 1..8

// Constants of the evaluation.
inline constexpr int doubled_pawn_penalty = 10;
inline constexpr int isolated_pawn_penalty = 20;
inline constexpr int backward_pawn_penalty = 8;
inline constexpr int passed_pawn_bonus = 20;  // per rank advanced
inline constexpr int rook_open_file_bonus = 15;
inline constexpr int rook_half_open_file_bonus = 10;
inline constexpr int rook_on_seventh_bonus = 20;
inline constexpr int king_safety_divisor = 3100;
inline constexpr int endgame_threshold = 1200;

// Piece-square tables by square from White's side (row 0 = rank 8).
extern const int material_value[6];
extern const int pawn_table[64];
extern const int knight_table[64];
extern const int bishop_table[64];
extern const int king_table[64];
extern const int king_endgame_table[64];
extern const int mirror[64];

}  // namespace engine
