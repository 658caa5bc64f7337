// Fuzz target: the opponent's side file beside a saved game ("<name>.adv").
// It is read from a real file as a restore reads it; what it names is a
// level only when every line is PROGRAMA= or NIVEL=, and a level written
// back reads back the same.
#include <string>

#include "game/external_opponent.h"
#include "platform/regular_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(side_file) {
  const std::string text = fuzz::text_of(data, size);
  fuzz::scratch_file("partida.adv", data, size);
  const std::string svx = fuzz::scratch_folder() + "partida.svx";
  game::set_opponent(game::opponent_level::classic, "stockfish");
  game::opponent_level level = game::opponent_level::classic;
  const bool names_level = game::level_from_side_text(text, level);
  fuzz::require(!names_level || game::is_side_file_text(text), "a level from no side file");
  // A file beyond a side file's size is refused whatever it says.
  const bool fits = size <= platform::file_limit::opponent_side;
  const bool loaded = game::load_opponent_beside(svx);
  fuzz::require(loaded == (fits && names_level), "the file and its text say different things");
  if (!loaded) return;
  fuzz::require(game::current_level() == level, "the level loaded is not the text's");
  fuzz::require(game::opponent_program() == "stockfish", "a side file named the program");
  // Written back over the side file (it is one of this program's) and read
  // again: the same level.
  fuzz::require(game::save_opponent_beside(svx), "a side file of this program was not replaced");
  game::set_opponent(game::opponent_level::classic, "stockfish");
  fuzz::require(game::load_opponent_beside(svx) && game::current_level() == level,
                "a level written back reads back another");
  game::set_opponent(game::opponent_level::classic, "stockfish");
}
