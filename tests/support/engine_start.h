// The engine started as the game starts it (no book, initial position,
// default limits), for the tests and the fuzz targets; no test framework.
#pragma once

#include "engine/board.h"
#include "engine/book.h"
#include "engine/search.h"
#include "engine/state.h"

namespace engine_test {

inline void start_engine() {
  engine::close_book();
  engine::set_search_output(nullptr);
  engine::make_keys();
  engine::reset_position();
  engine::engine_state& e = engine::state();
  e.computer_side = engine::empty;
  e.time_limit_ms = engine::default_time_limit_ms;
  e.depth_limit = engine::default_depth_limit;
  engine::generate_moves();
}

}  // namespace engine_test
