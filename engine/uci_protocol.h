// The UCI protocol's texts, both ways: reading "position" and "go" commands
// and "bestmove" answers, and writing moves, scores, "info" lines and the
// "position" command of the current game. Moves are in UCI's coordinate
// form: from and to squares, then q, r, b or n for a promotion ("e7e8q").
// Nothing here reads or writes a stream: the engine's UCI front end and the
// game's client of an outside engine do that.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/search.h"
#include "engine/uci_client.h"

namespace engine {

// A "position" command: "position startpos|fen FEN [moves M1 M2 ...]".
struct uci_position {
  bool startpos = true;            // the initial position, else fen
  std::string fen;                 // the FEN record when not startpos
  std::vector<std::string> moves;  // the moves played from it, in UCI form
};

// A "go" command. A value below 0 (times) or 0 (depth, movestogo) is absent.
struct uci_go {
  int depth = 0;          // "depth N": search N plies
  int32_t movetime = -1;  // "movetime MS": think exactly this long
  int32_t wtime = -1;     // "wtime MS": white's time left on the clock
  int32_t btime = -1;     // "btime MS": black's time left
  int32_t winc = 0;       // "winc MS": white's increment per move
  int32_t binc = 0;       // "binc MS": black's increment per move
  int movestogo = 0;      // "movestogo N": moves to the next time control
  bool infinite = false;  // "infinite": search until "stop"
};

// The words of a line, split on blanks and tabs.
std::vector<std::string> uci_words(std::string_view line);

// Reads a "position" command line; false, with the reason, when it is not
// one (the moves are only split here, not checked).
bool parse_uci_position(std::string_view line, uci_position& out, std::string* error);
// Reads a "go" command line; unknown words and their values are skipped,
// as the protocol asks. False when the line is not a "go" command.
bool parse_uci_go(std::string_view line, uci_go& out);

// Sets the engine's position to p: the start position or the FEN, then
// every move in turn. A game of any length is taken: past 200 plies the
// record keeps only the moves since the last capture or pawn move (at most
// 200), which the repetition and fifty-move counts need. On a bad FEN or a
// move that is not legal, false with the reason in *error; the position is
// then the one before the bad move.
bool apply_uci_position(const uci_position& p, std::string* error);

// The milliseconds to think for a "go" with the given side to move: the
// movetime when given; else, with a clock, the time left divided among the
// moves to go (30 when not told) plus most of the increment, and never more
// than the time left less a safety margin; else 0 (no time given).
int32_t uci_think_time(const uci_go& go, int side);

// A move in UCI form: "e2e4", "e7e8q" (q r b n).
std::string uci_move_text(int32_t move);
// The index in the candidate list at ply 0 of the move that a UCI move text
// names, or -1. Promotion letters q r b n (either case); a promotion
// without a letter is refused. Legality is left to play_move.
int find_uci_move(std::string_view text);

// A score of the built-in search as a record: centipawns, or moves to mate
// (negative when the side to move is mated) for scores beyond +-9000.
uci_line_score builtin_score(int score);
// The same score in UCI form: "cp N", or "mate N".
std::string uci_score(int score);
// An "info" line of a finished iteration: depth, score, nodes, nps, time
// and the principal variation pv_table[0][0 .. pv_length[0] - 1].
std::string uci_info_line(const iteration_report& r);

// The "position" command of the current game: "position startpos moves
// ..." when the game began at the initial position, else "position fen
// <the game's first position> moves ...". The engine state is unchanged.
std::string uci_position_command();

// Reads a "bestmove M [ponder P]" line: the move text M, or empty when the
// line is not a bestmove answer ("bestmove (none)" and "0000" give "none").
std::string parse_uci_bestmove(std::string_view line);

}  // namespace engine
