// Fuzz target: an opening book file. The book is asked for a move at the
// start and along the moves it gives, for a few half-moves.
#include <string>

#include "engine/book.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/start.h"
#include "engine/state.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(book) {
  engine::start_engine();
  const std::string path = fuzz::scratch_file("book.txt", data, size);
  if (!engine::open_book(path.c_str())) return;
  for (int ply = 0; ply < 6; ++ply) {
    const int32_t move = engine::choose_book_move();
    if (move == -1) break;
    fuzz::require(engine::play_move(move), "the book gave a move that cannot be played");
    engine::state().search_ply = 0;
    engine::generate_moves();
  }
  engine::close_book();
}
