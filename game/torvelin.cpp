// torvelin: the program entry. Reads the console options, checks that the
// game can start, starts the console and plays the game.
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "game/startup_check.h"
#include "game/turn_loop.h"
#include "platform/cmdline.h"
#include "platform/config.h"

int main(int argc, char** argv) {
  config_start();
  std::vector<std::string> args(argv + 1, argv + argc);
  console_options options;
  const int code = parse_program_options(args, options, stdout, stderr);
  if (code >= 0) return code;
  apply_console_options(options);
  const std::string problem = game::startup_problem();
  if (!problem.empty()) game::stop_at_startup(problem, options);
  const int started = console_start(options);
  if (started != 0) return started;
  game::play_game();
}
