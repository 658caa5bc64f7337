// move_input: moves as people type them, tried only after the coordinate
// notation of the prompt found no move ("e2e4" keeps its meaning):
//   - squares in either case, apart or joined by "-", "x" or ":" ("E2E4",
//     "e2-e4", "e2 e4", "e7e8=D");
//   - algebraic notation with the Portuguese piece letters (R rei, D dama,
//     T torre, B bispo, C cavalo) or the English ones (K, Q, R, B, N): "Cf3",
//     "Bxb5", "exd5", "e8=D", "O-O", "0-0-0". Both readings are tried: R is
//     the king or the rook, whichever can go there, and both when both can.
//   - the same in lower case ("nf3", "o-o", "e8=q"): a lower-case b, c or d is
//     a pawn's file when the text has a pawn move's shape ("bxc3", "bc3",
//     "b3"), else the piece ("cf3", "dh5", "bf4").
// It also tells the player why a move is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The legal moves a text names: none, one, or several when the text lacks
// what tells them apart (the player is then asked which).
std::vector<int32_t> read_typed_move(std::string_view text);

// Asks which of the moves was meant ("Qual lance: Cavalo b1 d2 ou Cavalo f3
// d2?", written and spoken) and reads the answer: its number in the list
// (1 the first), the square one of them leaves, or a move typed anew.
// Returns the text to play: the chosen move in coordinates, the answer
// itself when it is another move, or empty when nothing is to be played
// (no answer, or an answer refused aloud).
std::string ask_which_move(const std::vector<int32_t>& moves);

// After "Movimento ilegal.": says why the text names no legal move. The
// move is the candidate the text named when play_move refused it, else 0.
// The piece is pinned, the king would be in check, the king is in check
// and stays so, no piece can go to the square, no piece or not the
// player's piece on the square left, castling not possible; a text that is
// no move at all gets the hint of the coordinate notation.
void explain_refused_move(std::string_view text, int32_t move);

}  // namespace game
