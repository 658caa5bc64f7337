// Squares and moves in coordinate notation found in running text ("e4",
// "e2e4", "e2-e4", "e7e8d"), so that every voice reads them as letter names
// and numbers instead of words ("e" is otherwise the conjunction).
#pragma once

#include <string>
#include <string_view>

namespace tts {

// The square or move that starts at pos, as its file letters, rank digits and
// promotion letter in order ("e2-e4" -> "e2e4", "e7e8d" -> "e7e8d"); length is
// set to the characters it takes in text. Empty (length 0) when none starts
// there. A square is a file a-h followed by a rank 1-8; a move is two squares,
// joined directly or by "-", optionally followed by the letter of the piece a
// pawn is promoted to (d t b c, or q r n; either case, given in lower case).
// Files in lower case only, standing alone: no letter or digit directly
// before or after it.
std::string chess_notation_at(std::string_view text, size_t pos, size_t& length);

}  // namespace tts
