// start: the engine started as the game starts it (see start.h).
#include "engine/start.h"

#include "engine/book.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/state.h"

namespace engine {

void start_engine() {
  close_book();
  set_search_output(nullptr);
  make_keys();
  reset_position();
  engine_state& e = state();
  e.computer_side = empty;
  e.time_limit_ms = default_time_limit_ms;
  e.depth_limit = default_depth_limit;
  e.game_started_at = now_days();
  generate_moves();
}

}  // namespace engine
