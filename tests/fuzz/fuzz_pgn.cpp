// Fuzz target: a file of games in PGN. Any bytes are read or refused with a
// reason; every game read is replayed, and a refused replay leaves the engine
// state exactly as it was.
#include <string>

#include "engine/fen.h"
#include "engine/pgn.h"
#include "engine/start.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(pgn) {
  engine::start_engine();
  engine::pgn_file file;
  std::string error;
  if (!engine::pgn_read(fuzz::text_of(data, size), &file, &error)) {
    fuzz::require(!error.empty(), "a refused file gives no reason");
    return;
  }
  for (const engine::pgn_game& game : file.games) {
    if (!game.error.empty()) continue;
    engine::start_engine();
    const std::string before = engine::position_fen();
    engine::pgn_stop stop;
    if (!engine::pgn_replay(game, &stop)) {
      fuzz::require(engine::position_fen() == before, "a refused replay changed the position");
    }
  }
}
