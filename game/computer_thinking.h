// computer_thinking: what the player hears and can do while the computer
// thinks. A soft tick every few seconds says it still thinks (the speech
// services' soft_tick), and Ctrl+F12 makes it play at once the best move it
// has found (the search's interrupt hook, asked at every time check).
//
// The ticks run on the program clock. On the virtual clock (headless runs)
// nothing else moves that clock during a search, so while the computer
// thinks it follows the search's own elapsed time: a key script's <Wait:N>
// and the ticks then fall where a player would meet them.
#pragma once

#include <cstdint>

namespace game {

// The program milliseconds between two ticks.
inline constexpr int64_t thinking_tick_ms = 3000;

// Runs the built-in engine's search for the side to move (find_move with no
// output) with the ticks and the key; the answer is in pv_table[0][0]. Keys
// typed during the search other than Ctrl+F12 are dropped, as the computer's
// move drops them.
void think_with_ticks();

}  // namespace game
