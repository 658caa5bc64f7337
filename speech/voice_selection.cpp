// voice_selection: the voice chosen and the settings of an engine (see
// voice_selection.h).
#include "speech/voice_selection.h"

#include <algorithm>

#include "platform/cmdline.h"
#include "platform/config.h"
#include "speech/engines.h"
#include "speech/setting_values.h"

namespace speech {

namespace {

// The voice chosen for the rest of the run.
struct voice_selection_state {
  bool voice_chosen = false;  // voice_word was set by set_voice_override
  std::string voice_word;     // "builtin", "portugues", "espeak", "speechd" or ""
};

voice_selection_state& st() {
  static voice_selection_state s;
  return s;
}

}  // namespace

// A rate above 10 becomes 0 before the clamp, except for type 4. Rate 15 is 0 for type 3 but stays
// 15 for type 4, and rate 25 for type 4 is held at 20.
engine_settings engine_settings_for(int type) {
  engine_settings e;
  e.voice = leading_integer(platform::read_family_setting("SERVFALA", "VOZ"));
  e.rate = leading_integer(platform::read_family_setting("SERVFALA", "VELOCIDADE"));
  e.pitch = std::clamp(leading_integer(platform::read_family_setting("SERVFALA", "TOM")), -10, 10);
  if (type != engine_espeak_voice && e.rate > 10) e.rate = 0;
  e.rate = std::clamp(e.rate, -10, 20);
  return e;
}

int voice_engine_type(const std::string& word) {
  if (word == "builtin") return 0;
  if (word == "portugues") return engine_portuguese_voice;
  if (word == "espeak") return engine_espeak_voice;
  if (word == "speechd") return engine_speechd_voice;
  return -1;
}

void set_voice_override(const std::string& word) {
  voice_selection_state& s = st();
  // An empty word clears the choice, so --voice and the configuration decide again.
  s.voice_chosen = !word.empty();
  s.voice_word = word;
}

// type is always set from "TIPOSAPI" first, even when the answer is false. A named engine replaces
// it. An empty or unknown word falls back to the "SAPI" flag with the configured type.
bool engine_wanted(int& type) {
  voice_selection_state& s = st();
  const std::string word =
      s.voice_chosen ? s.voice_word : platform::current_console_options().voice;
  type = leading_integer(platform::read_family_setting("SERVFALA", "TIPOSAPI"));
  if (word == "builtin") return false;
  const int chosen = voice_engine_type(word);
  if (chosen > 0) {
    type = chosen;
    return true;
  }
  return flag_on(platform::read_family_setting("TRADUTOR", "SAPI"));
}

}  // namespace speech
