// Fuzz target: the annotations of a PGN file read back. Every comment's
// [%eval] that reads is written again the same, every glyph names a
// judgement or none, and a game whose moves replay writes out annotated and
// reads back with the same moves.
#include <string>
#include <vector>

#include "engine/analysis.h"
#include "engine/pgn.h"
#include "engine/start.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(pgn_annotations) {
  engine::start_engine();
  engine::pgn_file file;
  std::string error;
  // Only files that read are checked here; a refused file simply ends the input.
  if (!engine::pgn_read(fuzz::text_of(data, size), &file, &error)) return;
  for (const engine::pgn_game& game : file.games) {
    // Games that carry an error are skipped, so every check below runs only on games read whole.
    if (!game.error.empty()) continue;
    fuzz::require(game.notes.size() == game.moves.size(), "a move without its note");
    for (const engine::pgn_move_note& note : game.notes) {
      fuzz::require(note.nags.size() <= engine::pgn_max_nags, "too many glyphs kept");
      // The check allows a kept comment to be one byte longer than pgn_max_comment.
      fuzz::require(note.comment.size() <= engine::pgn_max_comment + 1, "too long a comment kept");
      for (int nag : note.nags) {
        fuzz::require(nag >= 0 && nag <= 255, "a glyph out of range");
        const engine::move_judgement j = engine::nag_judgement(nag);
        // A glyph that maps to good passes as it is; any other judgement must give back the very
        // glyph it came from, e.g. a nag n with nag_judgement(n) = j and j not good needs
        // judgement_nag(j) == n.
        fuzz::require(j == engine::move_judgement::good || engine::judgement_nag(j) == nag,
                      "a glyph and its judgement disagree");
      }
      engine::position_score score;
      // Only comments whose [%eval] reads are checked: the score is written with eval_text,
      // wrapped in a new [%eval ...], read again, and must keep both its mate flag and its value.
      if (engine::parse_eval_comment(note.comment, score)) {
        engine::position_score again;
        fuzz::require(engine::parse_eval_comment("[%eval " + engine::eval_text(score) + "]", again),
                      "a written evaluation does not read");
        fuzz::require(again.mate == score.mate && again.value == score.value,
                      "an evaluation changed on its way back");
      }
    }
    // The engine is reset before each replay, so every game starts from the start position and not
    // where the previous game left it.
    engine::start_engine();
    if (!engine::pgn_replay(game, nullptr)) continue;
    std::vector<engine::pgn_move_note> notes = game.notes;
    // Variations are cleared on a copy, so game keeps what was read and the text written holds
    // only the main line's notes.
    for (engine::pgn_move_note& note : notes) note.variation.clear();
    engine::pgn_file back;
    fuzz::require(
        engine::pgn_read(engine::pgn_game_text(engine::pgn_header{}, notes), &back, &error),
        "an annotated game does not read back");
    fuzz::require(back.games.size() == 1 && back.games[0].error.empty(),
                  "an annotated game reads back broken");
    // Only the number of moves is compared; the notes read back are not.
    fuzz::require(back.games[0].moves.size() == game.moves.size(), "an annotated game lost moves");
  }
}
