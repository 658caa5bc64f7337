// ndjson: the lines of the lichess streams. A stream is NDJSON: one JSON
// object a line, empty lines as keep-alives. The line splitter cuts the bytes
// as they arrive into whole lines; parse_event reads one line into a board
// event (the event stream's gameStart, gameFinish and challenges; the game
// stream's gameFull, gameState, chatLine and opponentGone).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// A line longer than this is no event of the API: it is dropped whole.
inline constexpr size_t max_line_bytes = 64 * 1024;

// The bytes of a stream that do not yet end a line.
struct line_splitter {
  std::string pending;    // bytes after the last line end
  bool overlong = false;  // the line being read passed max_line_bytes
};

// Adds bytes and returns the lines they complete: without the line end (LF,
// a CR before it removed), empty lines (keep-alives) left out.
std::vector<std::string> split_lines(line_splitter& splitter, std::string_view bytes);

// What a line of a stream says.
enum class event_kind {
  game_start,      // event stream: a game of the player began
  game_finish,     // event stream: a game of the player ended
  challenge,       // event stream: a challenge to or from the player
  challenge_gone,  // event stream: a challenge was cancelled or declined
  game_full,       // game stream: the whole game (first line)
  game_state,      // game stream: the game after a move or a change
  chat_line,       // game stream: a line of the chat
  opponent_gone,   // game stream: the opponent left, or came back
  other,           // a line of another type, read and passed over
};

// One event; the fields its kind does not use stay empty.
struct board_event {
  event_kind kind = event_kind::other;  // what the line says
  std::string game_id;                  // game_start, game_finish, game_full
  std::string color;                    // game_start: the player's side ("white", "black")
  std::string opponent;                 // game_start: the opponent's name
  int opponent_ai_level = 0;            // game_start: lichess's computer level, 0 for a person
  std::string challenge_id;             // challenge events
  std::string challenger;               // challenge: who challenges
  std::string dest_user;                // challenge: who is challenged
  int clock_limit_s = -1;               // challenge: clock minutes in seconds, -1 without a clock
  int clock_increment_s = 0;            // challenge: seconds added a move
  bool rated = false;                   // game_start, challenge, game_full
  std::string white_name;               // game_full: White's name
  std::string black_name;               // game_full: Black's name
  std::string initial_fen;              // game_full: "startpos" or a FEN
  std::string moves;                    // game_full, game_state: every move in UCI, by blanks
  int64_t white_ms = -1;                // game_full, game_state: White's clock, -1 unknown
  int64_t black_ms = -1;                // game_full, game_state: Black's clock, -1 unknown
  std::string status;                   // game_full, game_state: "started", "mate" ...
  std::string winner;                   // game_state: "white", "black" or empty
  bool white_offers_draw = false;       // game_state: wdraw
  bool black_offers_draw = false;       // game_state: bdraw
  std::string chat_user;                // chat_line: who wrote
  std::string chat_text;                // chat_line: the text (UTF-8)
  std::string chat_room;                // chat_line: "player" or "spectator"
  bool gone = false;                    // opponent_gone: left (true) or back
  int claim_win_in_s = -1;              // opponent_gone: seconds until a claim, -1 none
};

// Reads a line; false (event untouched) when it is no JSON object with a
// string "type". A field of the wrong kind is left empty.
bool parse_event(std::string_view line, board_event& event);

// The moves of a moves field: the blank-separated words.
std::vector<std::string> move_words(std::string_view moves);

}  // namespace online
