// torvelin: the program entry. Reads the console options, starts the
// console and plays the game.
#include <csignal>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "game/turn_loop.h"
#include "platform/cmdline.h"
#include "platform/config.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails with an error the game reports
  // ("Erro ao gravar") instead of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  config_start();
  std::vector<std::string> args(argv + 1, argv + argc);
  console_options options;
  const int code = parse_program_options(args, options, stdout, stderr);
  if (code >= 0) return code;
  const int started = console_start(options);
  if (started != 0) return started;
  game::play_game();
}
