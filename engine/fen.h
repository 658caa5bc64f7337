// FEN: the position set up from a FEN record, and the FEN record of the
// current position.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Sets up the position of a FEN record ("placement side castling ep
// [half-move-clock [move-number]]"): board, side, castling rights, en passant
// square and quiet_plies; clears the game record and regenerates the
// candidate list at ply 0. On a malformed or impossible record returns false
// with the reason in *error and changes nothing. Needs make_keys first.
// Refused besides: a move number below 1 or above max_fen_move_number, and
// a side with more than 8 pawns or with more pieces beyond its starting ones
// than its missing pawns could have been promoted to.
inline constexpr int max_fen_move_number = 999999;
bool set_position_from_fen(std::string_view fen, std::string* error);
// The FEN record of the current position; its move number counts from 1 at
// the start of the game record (raised after each black move).
std::string position_fen();

}  // namespace engine
