// Engine start-up as the game does it, for torvelin-tool's commands: keys,
// start position, the default settings, the candidate list; the book closed.
#pragma once

#include "engine/board.h"
#include "engine/book.h"
#include "engine/state.h"

namespace tool {

inline void start_engine() {
  engine::close_book();
  engine::make_keys();
  engine::reset_position();
  engine::engine_state& e = engine::state();
  e.computer_side = engine::empty;
  e.time_limit_ms = engine::default_time_limit_ms;
  e.depth_limit = engine::default_depth_limit;
  e.game_started_at = engine::now_days();
  engine::generate_moves();
}

}  // namespace tool
