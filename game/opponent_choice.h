// opponent_choice: the player's choice of opponent at the move prompt
// (Shift+F12). The chooser lists every opponent that can play on this
// machine, weakest first (opponent_ladder of external_opponent.h): the
// built-in engine always, the outside program's levels when it is found.
// Each entry has its name, one line on whom it suits and, where measured,
// its approximate rating. The list opens on the opponent in use; Enter
// takes the choice and keeps it in the user's own TALVEK.INI ([TORVELIN]
// NIVEL, created when missing, every other key and comment kept); Esc
// leaves the opponent as it was.
#pragma once

#include <string>

#include "game/external_opponent.h"

namespace game {

// The chooser: Shift+F12 at the move prompt.
void choose_opponent();

// The text of a rung's entry: "clube: jogador de clube (cerca de 1850)".
std::string ladder_entry_text(const ladder_rung& rung);

// Writes NIVEL for the level into the user's TALVEK.INI; false, with the
// reason, when the file cannot be written.
bool save_opponent_choice(opponent_level level, std::string* error = nullptr);

}  // namespace game
