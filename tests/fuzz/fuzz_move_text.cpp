// Fuzz target: the move text a player types, looked up in three positions
// (start, a middle game with castling and en passant, a promotion) and
// played when it names a candidate.
#include <string>

#include "engine/fen.h"
#include "engine/notation.h"
#include "engine/position.h"
#include "engine/start.h"
#include "engine/state.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(move_text) {
  const char* const positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/ppp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 0 10",
      "8/P6k/8/8/8/8/6Kp/8 w - - 0 50",
  };
  const std::string text = fuzz::text_of(data, size);
  for (const char* fen : positions) {
    engine::start_engine();
    std::string error;
    fuzz::require(engine::set_position_from_fen(fen, &error), "a fixed position is refused");
    const int index = engine::find_move_by_text(text);
    if (index < 0) continue;
    if (engine::play_move(engine::state().move_stack[index].move)) engine::undo_move();
  }
}
