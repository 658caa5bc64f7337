// The position: position keys and their random generator, the start
// position, making and taking back moves with the legality test, repetition
// counting, the game record's limit, perft, and the check that the position
// fields describe a position the rules apply to.
#pragma once

#include <cstdint>
#include <string>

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
// Drops the game record's oldest moves so that at most keep remain; the
// dropped moves can no longer be taken back. With keep at least
// quiet_plies, the repetition count is unchanged (the fifty-move count is
// quiet_plies itself). For a front end that is given games longer than
// the record, as UCI is.
void keep_recent_record(int keep);

// Leaf positions reached from the current position in depth plies.
uint64_t perft(int depth);

// Largest half-move clock a position may carry: far beyond any game, low
// enough that counting on from it can never overflow.
inline constexpr int max_quiet_plies = 1000000;

// Checks the position fields of the live state: nullptr when they describe
// a position the rules can be applied to, else the reason.
const char* position_problem();

// Puts the reason in *error (when error is not null) and returns false: the
// refusal of a position set-up or a saved-game image.
bool refuse(std::string* error, const std::string& reason);

}  // namespace engine
