// online_game: playing people online, on lichess. The game menu's "O" opens
// it: the player's token (online/token_store.h; asked for once, pasted or
// typed, never shown or spoken), then a menu of its own: seek a game by time
// control, challenge a named player, challenge lichess's computer at a level
// of 1 to 8, or answer a challenge received (announced as it comes:
// "Desafio de fulano, 10 mais 5, casual").
//
// During the game the board and the prompt are the local game's: the
// player's moves are typed or picked as there and sent in UCI; a move lichess
// refuses is said and taken back. The opponent's moves are announced as the
// computer's are. The position lichess sends is the truth: after a dropped
// stream it is replayed and only what is new is announced. Shift+F4 reads
// both clocks; 60, 30 and 10 seconds left on the player's clock are said.
// F9 (or Esc) opens the game's own menu: draw (offer or accept, decline),
// resign, abort, claim the victory when the opponent left, chat on or off.
// The end is said with its reason; the game then stays on the board as a
// local game with the computer paused, to be saved (PGN) or looked over.
//
// TALVEK.INI, section LICHESS: URL (the server, default
// https://lichess.org), ESPERA429 (milliseconds held after a 429, default
// 60000), RECONEXAO (the first back-off of a dropped stream in milliseconds,
// default 1000), CHAT (S: incoming chat lines are read; default N).
#pragma once

#include <string>

#include "online/lichess_client.h"

namespace game {

// Runs online play from the game menu and comes back to the local game.
void play_online();

// The client settings of TALVEK.INI's section LICHESS.
online::client_settings online_settings();

// "10 mais 5, casual": the words of a time control and its kind. A time
// control without a clock (limit_s < 0) is "sem relógio".
std::string time_control_words(int limit_s, int increment_s, bool rated);

// The catalogue key of the words of a final status of lichess ("mate" ...),
// "XDONOUTR" for one it does not know.
const char* end_reason_key(const std::string& status);

}  // namespace game
