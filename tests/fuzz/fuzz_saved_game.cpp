// Fuzz target: a saved game (the 43,232-byte state image). A refused image
// leaves a reason; an accepted one saves and loads again and can be played on.
#include <string>
#include <vector>

#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/saved_image.h"
#include "engine/start.h"
#include "engine/state.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(saved_game) {
  engine::start_engine();
  std::string error;
  if (!engine::load_state_image(data, size, &error)) {
    fuzz::require(!error.empty(), "a refused saved game gives no reason");
    return;
  }
  std::vector<uint8_t> again(engine::state_image_size);
  engine::save_state_image(again.data());
  fuzz::require(engine::load_state_image(again.data(), again.size(), &error),
                "a loaded game, saved again, is refused");
  engine::state().search_ply = 0;
  engine::generate_moves();
  const engine::engine_state& st = engine::state();
  for (int i = st.ply_start[0]; i < st.ply_start[1]; ++i) {
    if (engine::play_move(st.move_stack[i].move)) {
      engine::undo_move();
      break;
    }
  }
}
