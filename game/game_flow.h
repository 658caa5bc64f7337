// game_flow: the questions that end or throw away a game, asked strictly,
// and what the game says about where it stands after such a question or a
// restore.
//
// A strict question takes S, s or Enter as yes and N, n or Esc as no; any
// other key buzzes and the question is asked again, so a reflex key never
// answers it. Keys the player types in a row as if at the move prompt
// ("d2d4" and Enter after a stray Esc) make a typed line, which the caller
// may take back to where it was meant to go.
#pragma once

#include <string>

namespace game {

// The answer to a strict question.
enum class strict_answer {
  yes,         // S, s, or Enter as the first key after the question
  no,          // N, n or Esc
  typed_line,  // printable keys refused in a row, then Enter
};

// Asks the catalogue question (written, spoken, the key echoed, the line
// ended) until it is answered. With typed null, an Enter after refused keys
// is refused too (and forgets them), so only a yes or a no comes back.
strict_answer ask_strictly(const char* question_key, std::string* typed);

// Says that the game goes on ("XDCONTIN") and its last move, as F2 does.
void say_game_goes_on();

// Says who is to move and whom the computer plays, on two lines: "Brancas
// jogam." and "O computador joga com as pretas." ("XDCOMPPA" when it is
// paused).
void say_turn_and_computer();

}  // namespace game
