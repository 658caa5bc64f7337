// The analysis of a game: every position scored by an engine (an outside
// UCI program, else the built-in search), each score turned into a winning
// chance, each move judged by the chance it threw away, and an accuracy
// figure per side. Pure of screen and speech: the front end gives the
// progress and interrupt hooks and says the result.
//
// The winning chance of a score seen from one side:
//   w = 2 / (1 + e^(-0.00368208 * cp)) - 1, mate for that side +1, against -1.
// A move's loss is the mover's chance before it less the mover's chance
// after it (never below 0): 0.10 an inaccuracy, 0.20 a mistake, 0.30 a
// blunder. A move's accuracy, with the loss in percent of the chance scale
// (loss% = loss * 50): 103.1668 * e^(-0.04354 * loss%) - 3.1669, clamped to
// 0..100; a side's accuracy is the mean over its moves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pgn.h"
#include "engine/uci_client.h"

namespace engine {

// A score as the analysis keeps it: an outside program's score line.
using position_score = uci_line_score;

// What a move is judged to be.
enum class move_judgement { good, inaccuracy, mistake, blunder };

// Losses at which a move becomes an inaccuracy, a mistake, a blunder.
inline constexpr double inaccuracy_loss = 0.10;
inline constexpr double mistake_loss = 0.20;
inline constexpr double blunder_loss = 0.30;

// The winning chance of a score, -1..1, for the side the score is seen from.
double winning_chance(const position_score& score);
// The judgement of a loss of winning chance.
move_judgement judge_loss(double loss);
// A move's accuracy, 0..100, from its loss of winning chance.
double move_accuracy(double loss);

// One move of the game as the analysis judged it.
struct judged_move {
  int ply = 0;                                      // its index in the game (0: the first move)
  int side = 0;                                     // who played it: white (0) or black (1)
  std::string fen_before;                           // the position before it
  std::string played;                               // the move, in UCI form
  std::string best;                                 // the engine's best move there, UCI ("" none)
  std::string played_san;                           // the move in algebraic notation (English)
  std::string best_san;                             // the best move so ("" none)
  std::string reply;                                // the best answer to it: what it allowed
  std::string reply_san;                            // that answer so ("" none)
  position_score best_score;                        // the score before it, mover's view
  double loss = 0;                                  // winning chance thrown away, 0..2
  move_judgement judgement = move_judgement::good;  // what the loss makes it
};

// One side's figures.
struct side_summary {
  int moves = 0;         // its moves analysed
  double accuracy = 0;   // mean move accuracy, 0..100 (0 with no move)
  int inaccuracies = 0;  // moves judged inaccuracies
  int mistakes = 0;      // moves judged mistakes
  int blunders = 0;      // moves judged blunders
};

// What the analysis of a game found.
struct game_analysis {
  int total_moves = 0;                 // half-moves of the game
  std::vector<position_score> scores;  // score of position i (0: the start) from White's view,
                                       // for every position scored
  std::vector<judged_move> moves;      // every move judged, in order (a prefix of the game)
  side_summary sides[2];               // White's and Black's figures
  bool interrupted = false;            // stopped by the interrupt hook before the end
  bool fell_back = false;              // the outside program failed on the way
  std::string engine_name;             // the engine that started ("built-in" when no program)
};

// How to analyse.
struct analysis_settings {
  std::string program = "stockfish";  // the outside program's name or path; "" the built-in
  int32_t movetime_ms = 300;          // thinking time per position (0: none, depth alone)
  int depth = 0;                      // plies per position (0: none, time alone)
};

// What the caller is told and asked while the analysis runs.
struct analysis_hooks {
  std::function<bool()> interrupted;                      // true stops the analysis
  std::function<void(int done, int total)> progress;      // after each position scored
  std::function<void(const std::string& why)> fell_back;  // once, when the program fails
};

// Analyses the game of the engine state, from its first position to the
// current one. The engine state is left exactly as it was. False when the
// game has no move to judge (out.total_moves 0).
bool analyse_game(const analysis_settings& settings, const analysis_hooks& hooks,
                  game_analysis& out);

// Scores the current position and the position after the move (UCI text),
// each for its side to move, as analyse_game scores them, with one start of
// the engine. False when the move is not legal here (after is then left as
// it was). The engine state is left as it was.
bool score_move(const analysis_settings& settings, const std::string& move, position_score& before,
                position_score& after);

// The moves judged inaccuracies or worse, in order.
std::vector<const judged_move*> turning_points(const game_analysis& analysis);

// A score from White's view as a PGN evaluation: "0.35", "-1.20", "#3", "#-3".
std::string eval_text(const position_score& white_view);
// Reads a comment's "[%eval ...]" command; false when it holds none or a
// broken one.
bool parse_eval_comment(std::string_view comment, position_score& white_view);

// The notes of an annotated PGN for the analysed moves: each move's
// "[%eval ...]" of the position after it, and for a move judged an
// inaccuracy or worse its glyph and the best move as a variation.
std::vector<pgn_move_note> analysis_notes(const game_analysis& analysis);

// The annotation glyph of a judgement: $6, $2, $4 (0 for a good move).
int judgement_nag(move_judgement judgement);
// The judgement a glyph names (good for any other glyph).
move_judgement nag_judgement(int nag);

// Bounds of a score as the analysis keeps it: an outside program's score
// is held within them (whatever it sent), so it can be turned to the other
// side's view and written back.
inline constexpr int max_score_cp = 100000;
inline constexpr int max_score_mate = 1000;
// A program's score held within those bounds.
position_score bounded_score(const position_score& score);

}  // namespace engine
