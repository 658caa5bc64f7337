// voice_choice: the voice chooser of the move prompt (see voice_choice.h).
#include "game/voice_choice.h"

#include <cstdio>
#include <iterator>

#include "console/screen.h"
#include "dialogs/option_chooser.h"
#include "game/messages.h"
#include "platform/config.h"
#include "platform/profile.h"
#include "speech/speaker.h"

namespace game {

namespace {

// One voice of the list: its --voice word and its spoken name (Windows-1252).
struct voice_entry {
  const char* word;  // "builtin", "portugues", "espeak", "speechd"
  const char* name;  // shown and spoken
};

constexpr voice_entry voices[] = {
    {"builtin", "Voz interna"},
    {"portugues", "Voz portuguesa (MBROLA)"},
    {"espeak", "eSpeak NG"},
    {"speechd", "Speech Dispatcher"},
};

constexpr int voice_count = static_cast<int>(std::size(voices));

// Says an entry in its own voice (the built-in one when it cannot start).
void say_in_own_voice(const dialogs::option_entry& entry) {
  if (entry.number < 1 || entry.number > voice_count) return;
  // Each entry reached switches the live voice, so choose_voice must put back the voice it saved
  // when the list is left without a choice.
  speech::speech_use_voice(voices[entry.number - 1].word);
  speech::speak_text(entry.text);
}

void say_line(const std::string& text) {
  console::console_output(text);
  console::console_output("\r\n");
  speech::speak_text(text);
}

}  // namespace

// Every failure reason has its own catalogue key; none falls through to "", which
// announce_voice_failure takes as nothing to tell.
const char* voice_failure_key(speech::engine_failure reason) {
  switch (reason) {
    case speech::engine_failure::program_missing:
      return "XDVZPGM";
    case speech::engine_failure::voice_data_missing:
      return "XDVZDAD";
    case speech::engine_failure::program_failed:
      return "XDVZFAL";
    case speech::engine_failure::no_speech_dispatcher:
      return "XDVZSPD";
    case speech::engine_failure::espeak_missing:
      return "XDVZESP";
    case speech::engine_failure::none:
      break;
  }
  return "";
}

bool announce_voice_failure() {
  const char* key = voice_failure_key(speech::speech_voice_failure().reason);
  if (*key == '\0') return false;
  announce(key, 1);
  return true;
}

bool save_voice_choice(const std::string& word, std::string* error) {
  const std::string path = platform::user_profile_path();
  // The built-in voice writes only SAPI=N, so TIPOSAPI keeps whatever value it had.
  if (word == "builtin") return platform::profile_write(path, "TRADUTOR", "SAPI", "N", error);
  // Any other word, "espeak" included, maps to "4".
  const char* type = word == "portugues" ? "3" : word == "speechd" ? "5" : "4";
  // The && stops after a failed first write, so TIPOSAPI is only written once SAPI is, and error
  // holds the first failure's reason.
  return platform::profile_write(path, "TRADUTOR", "SAPI", "S", error) &&
         platform::profile_write(path, "SERVFALA", "TIPOSAPI", type, error);
}

void choose_voice() {
  // This is saved before the list opens, because browsing changes the voice in use.
  const std::string before = speech::speech_voice_word();
  if (console::cursor_column() != 1) console::console_output("\r\n");
  say_line("Escolha a voz:");
  dialogs::reserve_lines(voice_count);
  dialogs::open_option_box(0, console::cursor_row(), 30, 5, voice_count);
  for (int i = 0; i < voice_count; ++i) {
    dialogs::add_option("", voices[i].name);
    // The list opens on the voice in use; for example, "espeak" is the third entry, so the start
    // is 3.
    if (before == voices[i].word) dialogs::set_option_start(i + 1);
  }
  dialogs::set_option_speaker(say_in_own_voice);
  const int chosen = dialogs::run_option_box();
  // Esc, or any number outside 1..voice_count, restores the voice from before.
  if (chosen < 1 || chosen > voice_count) {
    speech::speech_use_voice(before);
    return;
  }
  const std::string word = voices[chosen - 1].word;
  std::string why;
  // The switch is tried before saving, so a voice that cannot start is never written.
  if (!speech::speech_use_voice(word, &why)) {
    if (!announce_voice_failure()) say_line("Esta voz n\xE3o come\xE7ou.");
    return;
  }
  // By this point the new voice already speaks, so a failed write only loses the choice for later
  // runs.
  if (!save_voice_choice(word, &why)) {
    std::fprintf(stderr, "torvelin: the choice of voice was not saved: %s\n", why.c_str());
    say_line("A voz muda agora, mas a escolha n\xE3o foi gravada.");
    return;
  }
  say_line("Voz escolhida.");
}

}  // namespace game
