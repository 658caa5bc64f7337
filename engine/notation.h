// Move notation: reading and writing moves in coordinate notation ("e2e4",
// "e7e8d"). Reading accepts the English and Portuguese initials of the
// promotion piece; writing uses the Portuguese initials in lower case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The index in the engine's move stack of the candidate move (indices
// 0 .. ply_start[1] - 1) that the text names, or -1. Only the first move of
// the text is read; play_move decides legality.
int find_move_by_text(std::string_view text);

// Plays the candidate move the text names when play_move accepts it, then
// readies the next turn (search_ply 0, the candidate list regenerated);
// false, the position unchanged, when the text names no candidate or the
// move leaves its king in check.
bool play_move_text(std::string_view text);

// The text of a move: 4 characters, 5 for a promotion.
std::string move_text(int32_t move);

}  // namespace engine
