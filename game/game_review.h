// game_review: the game reviewed aloud. The menu's A analyses the game on
// the board (one restored from a .svx or .pgn file too) with the program
// the opponent uses (TALVEK.INI [TORVELIN] PROGRAMA), or with the built-in
// search when it is missing or fails on the way. While it works the screen
// shows "Lance N de M" and a bar, and the voice says it every tenth of the
// way; Esc stops it and keeps what is done. Then comes the summary, one
// paragraph ("Brancas: precisão 84, duas imprecisões, um erro grave.
// Pretas: ..."), the count of turning points, and the review walk:
//
// | key              | in the review                                        |
// |------------------|------------------------------------------------------|
// | Right, Left      | the next, the previous move                          |
// | Home, End        | the start, the last move                             |
// | Page Down, Up    | the next, the previous inaccuracy, mistake or blunder|
// | a number, Enter  | White's move of that number                          |
// | Enter, Space     | the position looked at, said again                   |
// | F2 ... F7        | the prompt's questions, for the position looked at   |
// | Up, Down         | the board cursor on the position looked at           |
// | A                | learning from the player's mistakes                  |
// | F11              | these keys                                           |
// | Esc              | back to the game as it was                           |
//
// At each position the move that led to it is said as a move announcement
// with its judgement, the better move, the answer it allowed, and the
// engine's score in words ("brancas melhor, mais um peão e meio").
//
// Learning from the mistakes: for each mistake and blunder of the player's
// side (the side the computer does not play; White when it plays neither)
// the position before it is set and the player types a better move; one
// whose winning chance is within 0.05 of the best counts as found. H gives
// the piece to move, R the answer, Esc ends; the count found is said.
//
// Settings: TALVEK.INI [ANALISE] TEMPO (milliseconds per position, default
// 300) and PROFUNDIDADE (plies per position; absent or 0: the time alone).
//
// A game saved as PGN after its analysis carries the annotations.
#pragma once

#include <string>
#include <vector>

#include "engine/analysis.h"
#include "engine/pgn.h"

namespace game {

// The menu's A: analyse the game, say the summary, walk it.
void analyse_and_review();

// The annotations of the last analysis when it is of the game on the board
// (the same moves); empty otherwise.
std::vector<engine::pgn_move_note> review_notes_for_current_game();

// The analysis settings of TALVEK.INI (and the opponent's program).
engine::analysis_settings review_settings();

// A score from White's view in words, Windows-1252: "igual", "brancas
// melhor, mais um peão e meio", "mate em 3 para as pretas", "xeque-mate".
std::string score_words(const engine::position_score& white_view);

// The catalogue key of a judgement's word ("" for a good move).
const char* judgement_key(engine::move_judgement judgement);

// The summary paragraph of an analysis, Windows-1252.
std::string summary_text(const engine::game_analysis& analysis);

// Whether a move (UCI) in the position of fen counts as found against the
// best one: its winning chance within 0.05 of the best's, by the same
// engine settings. False when the move is not legal there.
bool move_counts_as_found(const std::string& fen, const std::string& move,
                          const engine::analysis_settings& settings);

}  // namespace game
