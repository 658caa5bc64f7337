// startup_check: the checks before start-up and the clear failure (see
// startup_check.h).
#include "game/startup_check.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/child_process.h"
#include "platform/config.h"
#include "platform/text.h"
#include "speech/speaker.h"
#include "speech/speech_log.h"

namespace game {

std::string startup_problem() {
  const std::string root = data_root();
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    return (current_console_options().data_dir.empty()
                ? "A pasta de dados do Torvelin n\xE3o existe: "
                : "A pasta de dados dada em --data n\xE3o existe: ") +
           utf8_to_w1252(root);
  }
  const std::string unreadable = unreadable_family_file();
  if (!unreadable.empty()) {
    return "N\xE3o consigo ler o arquivo de configura\xE7\xE3o " + utf8_to_w1252(unreadable) + ".";
  }
  return builtin_voice_problem();
}

[[noreturn]] void stop_at_startup(const std::string& problem, const console_options& options) {
  std::fprintf(stderr, "torvelin: %s\n", w1252_to_utf8(problem).c_str());
  if (resolve_display_choice(options) == display_choice::headless || console_start(options) != 0) {
    std::exit(2);
  }
  const std::string closing = "Tecle algo para sair.";
  if (builtin_voice_problem().empty()) {
    speech_start(0, "");
    writeln_spoken(problem);
    writeln_spoken(closing);
    wait_key();
  } else {
    speech_log_open(options.speech_log_file);
    console_output(problem + "\r\n" + closing + "\r\n");
    speech_log("espeak-ng " + problem);
    // The espeak-ng program, from an argument vector (never a shell), its
    // complaints kept off the console; stopped at the key if still talking.
    child_process speaking;
    child_start(speaking,
                {"espeak-ng", "-v", "pt-br", "--", w1252_to_utf8(problem + " " + closing)});
    wait_key();
    child_stop(speaking);
  }
  close_console_and_exit(2);
}

}  // namespace game
