// torvelin: the program entry. Reads the console options (and a start
// position given with --fen, refused with exit code 2 and the reason in
// Portuguese when it is not a valid FEN), checks that the game can start, starts the console and
// plays the game.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "engine/fen.h"
#include "engine/position.h"
#include "game/fen_words.h"
#include "game/startup_check.h"
#include "game/turn_loop.h"
#include "platform/cmdline.h"
#include "platform/config.h"
#include "platform/temporary_files.h"
#include "platform/text.h"
#include "speech/speaker.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails with an error the game reports
  // ("Erro ao gravar") instead of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  platform::config_start();
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::console_options options;
  const int code = platform::parse_program_options(args, options, stdout, stderr);
  if (code >= 0) return code;
  if (!options.fen.empty()) {
    engine::make_keys();
    std::string why;
    if (!engine::set_position_from_fen(options.fen, &why)) {
      std::fprintf(stderr, "torvelin: FEN inválida: %s\n",
                   platform::w1252_to_utf8(game::fen_reason_words(why)).c_str());
      return 2;
    }
    game::set_start_position(options.fen);
  }
  platform::apply_console_options(options);
  speech::speech_start_early();
  // Writes of the player's settings killed midway left their temporary files.
  platform::remove_stale_temporaries(platform::user_config_folder());
  const std::string problem = game::startup_problem();
  if (!problem.empty()) game::stop_at_startup(problem, options);
  const int started = console::console_start(options);
  if (started != 0) return started;
  game::play_game();
}
