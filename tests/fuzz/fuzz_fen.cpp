// Fuzz target: a FEN position. A refused one leaves a reason; an accepted one
// is searched one ply deep and written back as a FEN that is accepted again.
#include <string>

#include "engine/fen.h"
#include "engine/position.h"
#include "engine/start.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(fen) {
  engine::start_engine();
  std::string error;
  if (!engine::set_position_from_fen(fuzz::text_of(data, size), &error)) {
    fuzz::require(!error.empty(), "a refused FEN gives no reason");
    return;
  }
  engine::perft(2);
  const std::string written = engine::position_fen();
  fuzz::require(engine::set_position_from_fen(written, &error), "a written FEN is refused");
}
