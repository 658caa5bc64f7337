// online_lobby: the way into online play on lichess. The game menu's "O"
// opens it: the player's token (online/token_store.h: from
// --lichess-token-file, else the stored one, else asked for and kept; typed
// or pasted with Shift+Insert, shown as "*", never spoken: the speech says
// "<token>"; a token lichess refuses is said, forgotten and asked for again),
// then the online menu: seek a game by time control (casual or rated),
// challenge a named player, challenge lichess's computer at a level of 1 to
// 8, or answer a challenge received. The game itself is online_game.h; after
// it, or on Esc, the player is back in the local game.
//
// TALVEK.INI, section LICHESS: URL (the server, default
// https://lichess.org), ESPERALIMITE (milliseconds held after a 429, default
// 60000), RECONEXAO (the first back-off of a dropped stream in milliseconds,
// default 1000), CHAT (S: incoming chat lines are read; default N).
#pragma once

#include "online/lichess_client.h"

namespace game {

// Runs online play from the game menu and comes back to the local game.
void play_online();

// The client settings of TALVEK.INI's section LICHESS.
online::client_settings online_settings();

}  // namespace game
