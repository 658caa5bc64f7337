// online_game: one game on lichess, played from the local game's board and
// prompt (online_lobby.h starts it).
//
// The player's moves are typed or picked as in the local game and sent in
// UCI; a move lichess refuses is said and taken back. The opponent's moves
// are announced as the computer's are. The position lichess sends is the
// truth: after a dropped stream it is replayed and only what is new is
// announced; the drop and the return are each said once. Shift+F4 reads
// both clocks; 60, 30 and 10 seconds left on the player's clock are said.
// F9 (or Esc, or the letter alone and Enter) gives the game's own menu:
// draw (E offers or accepts, R declines), A resigns, B aborts, V claims the
// victory when the opponent left, M turns the chat on or off (incoming lines
// are then read). A move typed while the opponent thinks is kept and played
// once the opponent's move has come. The end is said with its reason; the
// game then stays on the board as a local game with the computer paused, to
// be saved (PGN) or looked over.
//
// While a game or a wait is on, the news of the client's threads is taken
// every 40 ms of real time; challenges received are announced as they come
// ("Desafio de fulano, 10 mais 5, casual") and kept for the lobby.
#pragma once

#include <string>
#include <vector>

#include "online/lichess_client.h"
#include "online/ndjson.h"

namespace game {

// The player's name on lichess (challenges from the player are not theirs
// to answer; chat lines of the player are not read back).
void set_online_player(const std::string& username);
// Whether incoming chat lines are read (TALVEK.INI's CHAT; M toggles it).
void set_online_chat(bool on);
// The challenges received and not yet answered.
std::vector<online::board_event>& received_challenges();

// Opens the event stream and waits (at most 10 s) until lichess answers it;
// false (said) when it does not.
bool open_online_events();

// Handles the news that came, waiting up to wait_ms for the first; false
// when none came.
bool take_online_news(int wait_ms);
// Waits for the reply of a request, handling other news meanwhile; Esc
// (when esc_cancels) cuts the request. The request's time-out bounds it.
online::reply wait_online_reply(int id, bool esc_cancels);
// Says why a request failed (token refused, 429, no connection, lichess's
// reason); true, saying nothing, when it did not.
bool online_reply_ok(const online::reply& r);

// Waits for the game that a request (a seek, a challenge, an acceptance;
// 0: none) starts; Esc cancels. False (said) when it failed, was declined,
// cancelled, or did not start within 10 minutes.
bool wait_for_online_game(int request, online::board_event& start);

// Plays the game that started, to its end.
void play_online_game(const online::board_event& start);

// "10 mais 5, casual": the words of a time control and its kind. A time
// control without a clock (limit_s < 0) is "sem relógio".
std::string time_control_words(int limit_s, int increment_s, bool rated);

// The catalogue key of the words of a final status of lichess ("mate" ...),
// "XDONOUTR" for one it does not know.
const char* end_reason_key(const std::string& status);

}  // namespace game
