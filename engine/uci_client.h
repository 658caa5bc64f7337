// Talking to an outside chess program by the UCI protocol: finding it,
// starting it, setting its options, and asking it for a move or for the
// scores of its best lines. One client for every use (the computer's
// opponent, the analysis of a game, the mining of puzzles); each use keeps
// its own uci_client record, so two programs can run side by side.
//
// The life of a uci_client:
//
//   stopped --uci_start: "uci" .. "uciok", the options, "isready" .. "readyok"--> ready
//   ready --uci_search: "position ...", "go ..." .. "bestmove M"--> ready
//   ready --uci_new_game: "ucinewgame", "isready" .. "readyok"--> ready
//   any --missing, crashed, silent past its deadline, broken answer--> failed
//   any --uci_stop: "quit", then the process is ended and reaped--> stopped
//
// Every wait has a deadline; the program never runs through a shell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"

namespace engine {

// Why the outside program could not give what was asked.
enum class uci_failure {
  none,          // it answered
  missing,       // no such program (not in PATH nor in /usr/games)
  cannot_start,  // found, but it could not be run
  no_handshake,  // it did not answer "uciok" / "readyok" in time
  silent,        // it gave no "bestmove" within the deadline
  ended,         // it ended (crashed, quit) while it was asked
  no_move,       // it answered "bestmove (none)" or "bestmove 0000"
};

// A UCI score, from the side to move's point of view.
struct uci_line_score {
  bool mate = false;  // value counts moves to mate (negative: being mated)
  int value = 0;      // centipawns, or moves to mate when mate
};

// One line of the program's search: the last "info" it gave for that line.
struct uci_line {
  int multipv = 1;              // the line's rank, 1 the best
  int depth = 0;                // plies searched
  uci_line_score score;         // its score
  bool bound = false;           // a lowerbound / upperbound score, not exact
  std::vector<std::string> pv;  // its moves in UCI form, the first is the move
};

// What a search came to.
struct uci_search_result {
  std::string bestmove;         // the "bestmove" answer's move, "" if none
  std::vector<uci_line> lines;  // the last exact line of each rank, best first
  bool interrupted = false;     // stopped early by the interrupt question
};

// A running outside program.
struct uci_client {
  platform::child_process child;            // the program and its pipes
  std::string path;                         // the program's path as started
  std::string id_name;                      // its "id name", empty when it gave none
  uci_failure failure = uci_failure::none;  // why the last request failed
  std::string detail;                       // that failure in English, for standard error
};

// The program's path: as given when it holds a '/' (if it can be run);
// else the first executable of that name in PATH, then in /usr/games
// (Debian's games folder, which root's PATH lacks). Empty when none.
std::string find_uci_program(const std::string& name);

// An option to set: "setoption name NAME value VALUE".
struct uci_option {
  std::string name;   // the option's name, e.g. "UCI_Elo"
  std::string value;  // its value, e.g. "1350"
};

// Starts the program (a name or a path), waits for its "uciok", sets the
// options, and waits for its "readyok": at most timeout_ms in all. False,
// with client.failure and detail set, when it cannot; nothing is left
// running then.
bool uci_start(uci_client& client, const std::string& program,
               const std::vector<uci_option>& options = {}, int32_t timeout_ms = 5000);

// Sends "setoption name NAME value VALUE"; false when the program is gone.
bool uci_set_option(uci_client& client, std::string_view name, std::string_view value);

// Sends "ucinewgame" and waits at most timeout_ms for "readyok".
bool uci_new_game(uci_client& client, int32_t timeout_ms = 5000);

// Sends the position command (as engine::uci_position_command() writes it)
// and the go command ("go movetime 1000", "go depth 12" ...), then reads
// the program's lines until its "bestmove", at most deadline_ms in all.
// interrupted, when given, is asked between reads (about every 50 ms): when
// it says yes, "stop" is sent and the answer that follows is taken, with
// result.interrupted set. False, with client.failure set, when no
// bestmove came or it named no move.
bool uci_search(uci_client& client, const std::string& position_command,
                const std::string& go_command, int32_t deadline_ms, uci_search_result& result,
                const std::function<bool()>& interrupted = {});

// Ends the program: "quit", a short wait, then it is stopped and reaped.
// Safe on a client that never started.
void uci_stop(uci_client& client);

// Whether the program still runs.
bool uci_running(uci_client& client);

// Reads an "info" line that carries a score ("info depth 12 multipv 2
// score cp -35 ... pv e2e4 e7e5"); false for any other line.
bool parse_uci_info(std::string_view line, uci_line& out);

// An English sentence for a failure, for standard error.
const char* uci_failure_text(uci_failure failure);

}  // namespace engine
