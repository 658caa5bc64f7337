// voice_choice: the voice chooser of the move prompt (see voice_choice.h).
#include "game/voice_choice.h"

#include <cstdio>
#include <vector>

#include "console/screen.h"
#include "dialogs/option_chooser.h"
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

// The chooser's state while it is open: the words of the listed voices.
struct chooser_state {
  std::vector<std::string> listed;  // the word of entry 1, 2 ...
};

chooser_state& st() {
  static chooser_state s;
  return s;
}

// Says an entry in its own voice.
void say_in_own_voice(const dialogs::option_entry& entry) {
  const chooser_state& s = st();
  if (entry.number < 1 || entry.number > static_cast<int>(s.listed.size())) return;
  speech::speech_use_voice(s.listed[entry.number - 1]);
  speech::speak_text(entry.text);
}

void say_line(const std::string& text) {
  console::console_output(text);
  console::console_output("\r\n");
  speech::speak_text(text);
}

}  // namespace

bool save_voice_choice(const std::string& word, std::string* error) {
  const std::string path = platform::user_profile_path();
  if (word == "builtin") return platform::profile_write(path, "TRADUTOR", "SAPI", "N", error);
  const char* type = word == "portugues" ? "3" : word == "speechd" ? "5" : "4";
  return platform::profile_write(path, "TRADUTOR", "SAPI", "S", error) &&
         platform::profile_write(path, "SERVFALA", "TIPOSAPI", type, error);
}

void choose_voice() {
  chooser_state& s = st();
  const std::string before = speech::speech_voice_word();
  if (console::cursor_column() != 1) console::console_output("\r\n");
  say_line("Escolha a voz:");
  s.listed.clear();
  for (const voice_entry& v : voices)
    if (speech::speech_use_voice(v.word)) s.listed.push_back(v.word);
  speech::speech_use_voice(before);
  dialogs::reserve_lines(static_cast<int>(s.listed.size()));
  dialogs::open_option_box(0, console::cursor_row(), 30, 5, static_cast<int>(s.listed.size()));
  for (size_t i = 0; i < s.listed.size(); ++i) {
    for (const voice_entry& v : voices)
      if (s.listed[i] == v.word) dialogs::add_option("", v.name);
    if (s.listed[i] == before) dialogs::set_option_start(static_cast<int>(i) + 1);
  }
  dialogs::set_option_speaker(say_in_own_voice);
  const int chosen = dialogs::run_option_box();
  if (chosen < 1 || chosen > static_cast<int>(s.listed.size())) {
    speech::speech_use_voice(before);
    return;
  }
  const std::string word = s.listed[chosen - 1];
  std::string why;
  if (!speech::speech_use_voice(word, &why)) {
    say_line("Esta voz n\xE3o come\xE7ou.");
    return;
  }
  if (!save_voice_choice(word, &why)) {
    std::fprintf(stderr, "torvelin: the choice of voice was not saved: %s\n", why.c_str());
    say_line("A voz muda agora, mas a escolha n\xE3o foi gravada.");
    return;
  }
  say_line("Voz escolhida.");
}

}  // namespace game
