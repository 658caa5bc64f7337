// Chess puzzles: the puzzle file (one puzzle a line), the judgement of a
// position with one clearly winning move, the mining of puzzles from a
// position with an outside UCI program, the check of a puzzle against that
// program, the puzzle rating, and the choice of a puzzle for a player.
//
// A puzzle file holds lines of five fields separated by ';':
//
//   ID;FEN;MOVES;THEMES;RATING
//   t0001;6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1;a1a8;mate1 endgame;900
//
// MOVES are UCI moves, the solver's first, then the reply, and so on,
// always ending on a solver's move; THEMES are words among puzzle_themes;
// RATING is the puzzle's difficulty on the player's rating scale. Lines
// that start with '#' are comments; "# depth N" records the fixed depth
// at which the puzzles were verified. Blank lines are skipped.
//
// Reading and checking use the engine state for the legality of the moves
// and leave it exactly as it was (make_keys must have been called).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/uci_client.h"

namespace engine {

// One puzzle.
struct puzzle {
  std::string id;                   // short name, unique in its file ("t0001")
  std::string fen;                  // the position, the solver to move
  std::vector<std::string> moves;   // UCI moves: solver, reply, solver ... solver
  std::vector<std::string> themes;  // words of puzzle_themes
  int rating = 1500;                // the difficulty on the player's rating scale
};

// The theme words a puzzle may carry.
inline constexpr const char* puzzle_themes[] = {"mate1",     "mate2",   "mate3",   "material",
                                                "promotion", "endgame", "personal"};

// Longest puzzle line read; longer lines are refused.
inline constexpr size_t puzzle_max_line = 1024;
// Most puzzles read from one file; the rest is ignored with a warning.
inline constexpr size_t puzzle_max_count = 100000;

// A file of puzzles as read.
struct puzzle_set {
  std::vector<puzzle> puzzles;        // the good lines, in file order
  std::vector<std::string> warnings;  // one line per skipped line: "line N: reason"
  int depth = 0;                      // the "# depth N" comment's N, 0 when absent
};

// Reads one puzzle line (no line end). False, with the reason in English in
// *error, when a field is missing or malformed, the position is impossible,
// a move is not legal in turn, or the moves do not end on a solver's move.
bool parse_puzzle_line(std::string_view line, puzzle& out, std::string* error);

// The line of a puzzle, as parse_puzzle_line reads it (no line end).
std::string puzzle_line(const puzzle& p);

// Reads a whole puzzle file: bad lines are skipped with a warning each.
// False, with the reason in *error, when the file holds no puzzle at all.
bool read_puzzles(std::string_view bytes, puzzle_set& set, std::string* error);

// Plays a UCI move on the live position and readies the next turn; false,
// the position unchanged, when it is no legal move.
bool play_uci_move(std::string_view move);

// The rules that make a position a puzzle.
inline constexpr int winning_cp = 200;     // a win of material: at least this many centipawns
inline constexpr int only_move_gap = 150;  // the second move is at least this much worse
inline constexpr int longest_mate = 3;     // mates in more moves are not puzzles

// A score as centipawns for comparison: a mate in N for the side to move
// counts 100000 - N, being mated in N counts -100000 + N.
int comparable_score(const uci_line_score& s);

// Whether the lines (best first, MultiPV 2) show one clearly winning move:
// the best mates in at most longest_mate moves and the second does not
// mate; or the best wins at least winning_cp and the second best is
// neither a win itself nor less than only_move_gap worse. A position with a
// single legal move (one line) is no puzzle.
bool one_winning_move(const std::vector<uci_line>& lines);

// The settings of mining.
struct mining_settings {
  int scan_depth = 8;           // the cheap first look at every position
  int depth = 14;               // the fixed depth of the deep verification
  int most_solver_moves = 3;    // longest solution, in the solver's moves
  int32_t deadline_ms = 60000;  // longest wait for one search
};

// What mining a position came to.
enum class mining_outcome {
  puzzle,          // a puzzle was made
  not_a_puzzle,    // the position has no single clearly winning line
  program_failed,  // the outside program failed (see the client's failure)
};

// The cheap look: one search at scan_depth with MultiPV 2 (the client must
// have been started with MultiPV 2). True when the position may be a puzzle.
mining_outcome scan_position(uci_client& client, const std::string& fen,
                             const mining_settings& settings);

// The deep verification: from the position, at the fixed depth, the solver's
// move must be the one clear win at every turn; the reply is the program's
// best. A mate is followed to the end; a win of material as long as the
// solver's move stays the only win (most_solver_moves at most). The themes
// and the rating are set from the line found; the id is left empty.
mining_outcome make_puzzle(uci_client& client, const std::string& fen,
                           const mining_settings& settings, puzzle& out);

// Checks a puzzle against the program at the depth: every solver's move is
// still the one clear win (the last move of a mate: any mate). False, with
// the reason in *why, when it is not, or when the program fails.
bool check_puzzle(uci_client& client, const puzzle& p, int depth, std::string* why);

// Whether a move (UCI) is accepted at step `index` of the solution: the
// move written there, or any move that mates at once. The position is the
// puzzle's after the moves before index.
bool solution_accepts(const puzzle& p, size_t index, std::string_view move);

// The rating a player's rating becomes after a puzzle: the Elo update
// r + k (s - e), e = 1 / (1 + 10^((puzzle - r) / 400)), s = 1 when solved,
// else 0; never below puzzle_rating_floor.
inline constexpr int puzzle_rating_k = 32;
inline constexpr int puzzle_rating_floor = 100;
inline constexpr int puzzle_rating_start = 1500;
int updated_rating(int player, int puzzle_rating, bool solved);

// The index of the puzzle to offer: among those not in `done` (by id) and
// carrying the theme (empty: any), the one whose rating is nearest to the
// player's, the ties broken by `seed`; -1 when none is left.
int pick_puzzle(const std::vector<puzzle>& puzzles, int player_rating, std::string_view theme,
                const std::vector<std::string>& done, uint32_t seed);

}  // namespace engine
