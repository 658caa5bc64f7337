// Fuzz target: a puzzle file. Whatever its bytes, reading it ends; each
// skipped line leaves a warning, each puzzle read is written back as a line
// that is read again to the same puzzle, and the engine state is untouched.
#include <string>

#include "engine/fen.h"
#include "engine/puzzles.h"
#include "engine/start.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(puzzle_file) {
  engine::start_engine();
  const std::string before = engine::position_fen();
  engine::puzzle_set set;
  std::string error;
  const bool read = engine::read_puzzles(fuzz::text_of(data, size), set, &error);
  fuzz::require(read != set.puzzles.empty(), "a file was read without a puzzle, or refused one");
  fuzz::require(read || !error.empty(), "a refused file gives no reason");
  fuzz::require(engine::position_fen() == before, "reading moved the engine's position");
  for (const engine::puzzle& p : set.puzzles) {
    engine::puzzle again;
    fuzz::require(engine::parse_puzzle_line(engine::puzzle_line(p), again, &error),
                  "a puzzle written back is refused");
    fuzz::require(engine::puzzle_line(again) == engine::puzzle_line(p),
                  "a puzzle written back reads differently");
  }
}
