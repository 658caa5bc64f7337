// move_input: moves as people type them, tried only after the coordinate
// notation of the prompt found no move ("e2e4" keeps its meaning):
//   - squares in either case, apart or joined by "-", "x" or ":" ("E2E4",
//     "e2-e4", "e2 e4", "e7e8=D");
//   - algebraic notation with the Portuguese piece letters (R rei, D dama,
//     T torre, B bispo, C cavalo) or the English ones (K, Q, R, B, N): "Cf3",
//     "Bxb5", "exd5", "e8=D", "O-O", "0-0-0". The Portuguese reading comes
//     first, so R is the rook only when no king move fits.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace game {

// The legal moves a text names: none, one, or several when the text lacks
// what tells them apart (the player is then asked which).
std::vector<int32_t> read_typed_move(std::string_view text);

// Asks which of the moves was meant: "Qual lance: Cavalo b1 d2 ou Cavalo f3
// d2?", written and spoken.
void ask_which_move(const std::vector<int32_t>& moves);

}  // namespace game
