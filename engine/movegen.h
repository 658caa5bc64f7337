// Move generation and attack tests: the pseudo-legal moves of the side to
// move, captures alone for the capture search, and whether a square or a
// king is attacked.
#pragma once

namespace engine {

// True when a piece of the colour attacks the square.
bool square_attacked(int square, int colour);
// True when the colour's king is attacked; true also when it has no king.
bool king_in_check(int colour);

// Append the moves (or captures and promoting pushes) of the side to move to
// move_stack from ply_start[search_ply]; ply_start[search_ply + 1] ends
// them. Moves beyond the capacity of move_stack are dropped, and nothing is
// generated at search_ply 31 (the last ply the tables hold).
void generate_moves();
void generate_captures();

}  // namespace engine
