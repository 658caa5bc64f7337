// puzzle_mode: chess puzzles by ear, reached from the game menu with the
// letter E. The game in progress waits: its position comes back when the
// player leaves with Esc.
//
// Each puzzle sets a position and says whose move it is; the player types a
// move (any notation the game reads) or picks it with the board cursor. All
// the questions of the move prompt (F2 to F7) answer about the puzzle's
// position. A right move is answered "Correto" and the opponent's reply is
// announced like any computer move; a wrong move "Não é esse lance", the
// position staying; the second wrong move brings the offer of a hint. The
// first fault of a puzzle (a wrong move, a hint, the solution) lowers the
// player's rating; a puzzle solved without one raises it (engine/puzzles.h
// has the update). A finished puzzle is followed by the next.
//
// | typed line | what it does                                         |
// |------------|------------------------------------------------------|
// | D          | a hint: the piece to move, then the square it leaves |
// | S          | the solution, played out and announced               |
// | P          | the next puzzle                                      |
// | T          | whose move it is and the puzzle's themes             |
// | F          | the next theme filter (all, mate in 1, 2, 3 ...)     |
// | C          | the rating, the puzzles solved, the streak           |
// | Esc, F1, F9, F11 | leave / the list of these keys                 |
//
// Puzzles come from the player's personal list first (puzzle_progress.h),
// then from the shipped set (<data root>/puzzles/puzzles.txt), the one
// nearest the player's rating among those not yet done.
#pragma once

namespace game {

// Runs the puzzle mode until the player leaves it (Esc) or no puzzle is
// left; the game's position and flow are then as they were.
void run_puzzle_mode();

}  // namespace game
