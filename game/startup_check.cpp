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
  const std::string root = platform::data_root();
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    return (platform::current_console_options().data_dir.empty()
                ? "A pasta de dados do Torvelin n\xE3o existe: "
                : "A pasta de dados dada em --data n\xE3o existe: ") +
           platform::utf8_to_w1252(root);
  }
  const std::string unreadable = platform::unreadable_family_file();
  if (!unreadable.empty()) {
    return "N\xE3o consigo ler o arquivo de configura\xE7\xE3o " +
           platform::utf8_to_w1252(unreadable) + ".";
  }
  return speech::builtin_voice_problem();
}

[[noreturn]] void stop_at_startup(const std::string& problem,
                                  const platform::console_options& options) {
  std::fprintf(stderr, "torvelin: %s\n", platform::w1252_to_utf8(problem).c_str());
  if (platform::resolve_display_choice(options) == platform::display_choice::headless ||
      console::console_start(options) != 0) {
    std::exit(2);
  }
  const std::string closing = "Tecle algo para sair.";
  if (speech::builtin_voice_problem().empty()) {
    speech::speech_start(0, "");
    // Both lines in one text: a voice that drops a text given while it
    // still speaks would otherwise leave the closing line unsaid.
    console::console_output(problem + "\r\n" + closing + "\r\n");
    speech::speak_text(problem + " " + closing);
    console::wait_key();
  } else {
    speech::speech_log_open(options.speech_log_file);
    console::console_output(problem + "\r\n" + closing + "\r\n");
    speech::speech_log("espeak-ng " + problem + " " + closing);
    // The espeak-ng program, from an argument vector (never a shell), its
    // complaints kept off the console; stopped at the key if still talking.
    platform::child_process speaking;
    platform::child_start(speaking, {"espeak-ng", "-v", "pt-br", "--",
                                     platform::w1252_to_utf8(problem + " " + closing)});
    console::wait_key();
    platform::child_stop(speaking);
  }
  console::close_console_and_exit(2);
}

}  // namespace game
