// move_announcer: what a played move did, said in full. After the piece's
// word the game says a capture ("Toma " and the piece; "Toma Peão en
// passant" for an en passant capture), castling ("roque pequeno" / "roque
// grande") and a promotion ("promove a " and the new piece); the player's
// accepted move is confirmed by its two squares ("e2 e4"). Also the words
// of a move for the questions of the prompt (board_questions.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/state.h"

namespace game {

// The two squares of a move as they are said and written: "e2 e4".
std::string move_squares(int32_t move);

// The text of a square (0 = a8 .. 63 = h1): "e4".
std::string square_name(int square);

// The catalogue key of the piece a move captured, "" when none: the piece on
// the destination, or a pawn for an en passant capture.
const char* captured_piece_key(const engine::undo_record& record);

// The catalogue keys that follow the piece's word for a played move: "XDTOMA"
// and the captured piece (and "XDENPASS" for an en passant capture),
// "XDROQPEQ" or "XDROQGRD", "XDPROMOV" and the new piece, in that order.
std::vector<const char*> move_extra_keys(const engine::undo_record& record);

// Writes and speaks move_extra_keys of the record: each group on a line of
// its own.
void announce_move_extras(const engine::undo_record& record);

// Writes the squares of the player's accepted move and ends the line, then
// speaks them.
void confirm_move(int32_t move);

}  // namespace game
