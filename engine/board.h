// Board, moves and rules: position keys, the start position, pseudo-legal
// move generation, making and taking back moves with the legality test,
// attack and check tests, repetition counting, position set-up from FEN and
// the 43,232-byte saved-game image of the engine state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/state.h"

namespace engine {

// The key generator: seed <- seed * 134775813 + 1 (mod 2^32).
void set_random_seed(uint32_t seed);
// A draw in 0..n-1: the upper 32 bits of the new seed times n.
uint32_t random_below(uint32_t n);
// One position key from 32 draws in 0..32767.
int32_t key_random();

// Seeds the generator with 0 and draws piece_keys, side_key and ep_keys.
void make_keys();
// Sets the start position; touches nothing but the position fields.
void reset_position();
// Recomputes position_key from the board, the side and ep_square.
void compute_key();

bool square_attacked(int square, int colour);
// True also when the colour has no king.
bool king_in_check(int colour);

// Append the moves (or captures and promoting pushes) of the side to move to
// move_stack from ply_start[search_ply]; ply_start[search_ply + 1] ends
// them. Moves beyond the capacity of move_stack are dropped, and nothing is
// generated at search_ply 31 (the last ply the tables hold).
void generate_moves();
void generate_captures();

// Makes a move; false (state unchanged) when it is illegal, when the game
// record is full or when search_ply is already at the last ply.
bool play_move(int32_t move);
// Takes back the last move made by play_move; call only when game_ply > 0.
void undo_move();
// Earlier positions since the last capture or pawn move with this key.
int count_repeats();
// True when the game has reached its longest length, 399 half-moves: the
// search keeps the last record for itself and finds no move from here, and
// play_move refuses any move once all 400 records are used. The game then
// ends as a draw.
bool record_full();

// Leaf positions reached from the current position in depth plies.
uint64_t perft(int depth);

// Sets up the position of a FEN record ("placement side castling ep
// [half-move-clock [move-number]]"): board, side, castling rights, en passant
// square and quiet_plies; clears the game record and regenerates the
// candidate list at ply 0. On a malformed or impossible record returns false
// with the reason in *error and changes nothing. Needs make_keys first.
bool set_position_from_fen(std::string_view fen, std::string* error);
// The FEN record of the current position; its move number counts from 1 at
// the start of the game record (raised after each black move).
std::string position_fen();

// The saved-game image: the engine state, 43,232 bytes, little-endian.
inline constexpr size_t state_image_size = 43232;
void save_state_image(uint8_t out[state_image_size]);
// Replaces the whole engine state with an image. The image is checked first
// (codes, squares, counts, the candidate list, the keys and the game record
// taken back move by move); on a bad image returns false with the reason in
// *error (when not null) and leaves the live state untouched.
bool load_state_image(const uint8_t* image, size_t size, std::string* error);

}  // namespace engine
