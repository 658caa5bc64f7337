// game_settings: the game's own keys of the family file TALVEK.INI.
//
//   [XADREZ] COMPUTADOR=pretas|brancas|nenhum   the side the computer plays
//            from the first move; new game and undo keep it. Absent (or
//            any other value): every game starts with the computer paused.
//
// The keys are read from the family file in use only (the user's own copy
// or, when there is none, the shipped one): a user's file that lacks a key
// keeps the game as it was before the key existed.
#pragma once

namespace game {

// Whether COMPUTADOR names a side or "nenhum".
bool partner_chosen();

// The computer's side from COMPUTADOR: engine::white, engine::black, or
// engine::empty for "nenhum" and when absent.
int partner_side();

}  // namespace game
