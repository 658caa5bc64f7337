// torvelin-tool speak: says a text through the speech services, as the game
// would (numbers, marks and pauses included). Without a display option it
// runs headless and plays on the sound device in real time; --audio-capture
// records instead, --speech-log lists what was said. --voice chooses the
// voice; "--" ends the options, so that "speak -- -5" says minus five. A
// voice that cannot start is told on standard error in Portuguese and the
// built-in voice speaks instead.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/text_streams.h"
#include "game/messages.h"
#include "game/voice_choice.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/text.h"
#include "speech/speaker.h"
#include "speech/speech_log.h"
#include "tools/tool_registry.h"

namespace {

int run_speak(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  int speed = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<long>(i), args.end());
      break;
    }
    if (args[i] == "--speed") {
      char* end = nullptr;
      const long v = i + 1 < args.size() ? std::strtol(args[i + 1].c_str(), &end, 10) : 0;
      if (i + 1 >= args.size() || *end != '\0' || v < 1 || v > 5) {
        std::fprintf(stderr, "speak: --speed takes a step from 1 to 5\n");
        return 2;
      }
      speed = static_cast<int>(v);
      ++i;
    } else {
      rest.push_back(args[i]);
    }
  }
  platform::console_options options;
  std::string error;
  if (platform::parse_console_options(rest, true, false, options, error) != 0) {
    std::fprintf(stderr, "speak: %s\n", error.c_str());
    return 2;
  }
  std::string text;
  for (const std::string& word : options.rest) text += (text.empty() ? "" : " ") + word;
  if (text.empty()) {
    std::fprintf(stderr, "speak: no text given\n");
    return 2;
  }
  const bool headless_default =
      options.display == platform::display_choice::automatic && options.keys_file.empty();
  if (headless_default) options.display = platform::display_choice::headless;
  platform::apply_console_options(options);
  speech::speech_start_early();
  if (console::console_start(options) != 0) return 2;
  if (headless_default && !options.no_sound && options.audio_capture_file.empty()) {
    // Nothing to see: play on the sound device in real time (the headless
    // display turns the virtual clock on when it opens).
    console::ensure_console();
    platform::clock_set_virtual(false);
    platform::audio_start(platform::audio_backend::sdl);
  }
  speech::speech_start(speed, "");
  // A voice asked for that cannot start: why, in the player's words, written
  // and said by the built-in voice before the text.
  const std::string failure =
      game::message_text(game::voice_failure_key(speech::speech_voice_failure().reason));
  if (!failure.empty()) {
    std::fprintf(stderr, "speak: %s\n", platform::w1252_to_utf8(failure).c_str());
    speech::speak_text(failure);
  }
  speech::speak_text(platform::utf8_to_w1252(text));
  speech::speech_end();
  speech::speech_log_close();
  platform::audio_end();
  console::console_shutdown();
  return 0;
}

TOOL_COMMAND("speak", "speak [--speed N] [--voice V] [console options] [--] TEXT", run_speak);

}  // namespace
