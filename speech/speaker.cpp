// speaker: the speech services. Reads the speech keys of the family
// configuration, starts the built-in synthesizer, and speaks texts,
// characters, message sounds and signals through the wave playback, every
// wait ending at a key press (the key stays queued).
#include "speech/speaker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>

#include "console/braille_display.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "platform/cmdline.h"
#include "platform/date_time.h"
#include "platform/display.h"
#include "platform/text.h"
#include "platform/tone.h"
#include "speech/engines.h"
#include "speech/letter_to_sound.h"
#include "speech/number_words.h"
#include "speech/setting_values.h"
#include "speech/speech_log.h"
#include "speech/time_words.h"
#include "speech/voice_selection.h"
#include "speech/wave_player.h"

namespace speech {

namespace {

// The speech state (one for the program).
struct speech_state {
  int engine_type = 4;                // "TIPOSAPI" last used to start an engine
  bool engine_active = false;         // an installed engine was started
  bool engine_speech_pending = true;  // engine speech not yet waited for
  int speed = 3;                      // the speed step 1..5
  int pause_full_stop = 250;          // ms after a full stop
  int pause_comma = 150;              // ms after a comma or a dash
  int pause_colon = 200;              // ms after a colon, semicolon or parenthesis
  std::string sound_folder;           // message-key sounds ("" or ending in "/")
  std::string letters_folder;         // message keys beginning with "_" (ends in "/")
  bool echo_typed = true;             // the line editor speaks typed characters
  bool stop_requested = false;        // set by stop_speech; ends speak_text
  std::string phonemes;               // phoneme string of the phrase being spoken
  std::vector<uint8_t> click_sound;   // header + 64 random bytes + 192 of silence
  std::string database;               // diphone database of the speed step
  int cuts_seen = 0;                  // the wave playback's cut count last seen
  bool engine_failure_told = false;   // an engine that failed while speaking was reported
  bool engine_end_action = false;     // end_engine_in_use is registered with the console
  bool engine_forced = false;         // force_engine_active: the path without an engine
  voice_start_failure failure;        // the engine that could not start at the last start
};

speech_state& st() {
  static speech_state s = [] {
    speech_state v;
    v.click_sound.assign(44 + 256, 128);
    std::random_device rd;
    std::mt19937 gen(rd());
    std::uniform_int_distribution<int> pick(0, 59);
    for (int i = 0; i < 64; ++i) v.click_sound[44 + i] = static_cast<uint8_t>(128 + pick(gen));
    make_wave_header(v.click_sound.data(), 256, 11025, 1, 8);
    return v;
  }();
  return s;
}

// The ranges of the synthesizer's settings: samples at 11025 Hz (one second
// at most) and milliseconds of punctuation pauses (five seconds at most).
constexpr int max_cut_samples = 11025;
constexpr int max_gap_samples = 11025;
constexpr int max_pause_ms = 5000;

// The soft tick: a low tone, short enough not to cover speech.
constexpr int soft_tick_hz = 440;
constexpr int soft_tick_ms = 40;

std::string with_slash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool file_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_phrase_char(uint8_t c) {
  return c == ' ' || platform::is_letter(c);
}

// The synthesizer settings of speed step n.
void load_synth_settings(int n) {
  speech_state& s = st();
  const std::string d = std::to_string(n);
  auto key = [&](const char* name) {
    return platform::read_family_setting("SINTETIZADOR", name + d);
  };
  s.database = key("DIFONES").substr(0, 8);
  const int cut = std::clamp(leading_integer(key("CORTEFON")), -max_cut_samples, max_cut_samples);
  const int keep = integer_in(key("SOBRAFON"), 0, 0, max_cut_samples);
  const int gap = integer_in(key("INTERPAL"), 0, 0, max_gap_samples);
  synth_set_cut(cut, keep, gap);
  wave_flags().compress = flag_on(key("CORTAFALA"));
  wave_flags().speed_up = flag_on(key("RAPIDINHO"));
  s.pause_full_stop = integer_in(key("PAUSAPONTO"), 250, 0, max_pause_ms);
  s.pause_comma = integer_in(key("PAUSAVIRG"), 150, 0, max_pause_ms);
  s.pause_colon = integer_in(key("PAUSADOISPONTOS"), 200, 0, max_pause_ms);
}

// The folders and database of the built-in synthesizer (after load_synth_settings).
synth_settings builtin_synth_settings() {
  synth_settings settings;
  settings.letters_folder =
      platform::read_user_setting("TRADUTOR", "dirLetras", platform::data_root() + "/som/letras");
  settings.diphone_folder =
      platform::read_user_setting("TRADUTOR", "DIRDIFONES", platform::data_root() + "/som/difones");
  settings.database_name = st().database;
  return settings;
}

// The speed step of the configuration: VELOCIDADE of TRADUTOR, 3 outside 1..5.
int configured_speed() {
  const int speed = leading_integer(platform::read_family_setting("TRADUTOR", "VELOCIDADE"));
  return speed < 1 || speed > 5 ? 3 : speed;
}

// A number of a time or a date, logged as it is said.
void log_number(int value) {
  if (!console::key_available()) speech_log_sound("number " + std::to_string(value));
}

void log_tone(int frequency, int64_t ms) {
  speech_log("tone " + std::to_string(frequency) + " " + std::to_string(ms));
}

local_clock console_clock() {
  uint16_t y, mo, d, wd, h, mi, sec, hs;
  platform::current_date(y, mo, d, wd);
  platform::current_time(h, mi, sec, hs);
  return local_clock{y, mo, d, h, mi};
}

void play_image_vector(const std::vector<uint8_t>& image) {
  play_image_and_wait(image);
}

// Silence of ms in 50 ms steps (whole steps only); it ends at the first key
// pending.
void pause_until_key(int ms) {
  for (int i = 0; i < ms / 50 && !console::key_available(); ++i) console::pause_ms(50);
}

// A punctuation pause of ms, logged.
void speak_pause(int ms) {
  if (ms / 50 <= 0) return;
  speech_log("pause " + std::to_string(ms));
  pause_until_key(ms);
}

// Says the mark at rest[p] and pauses after it.
void speak_punctuation(const std::string& rest, size_t p) {
  speech_state& s = st();
  if (console::key_available()) return;
  wait_speech();
  const uint8_t mark = static_cast<uint8_t>(rest[p]);
  speak_char(mark);
  const bool space_after = p + 1 < rest.size() && rest[p + 1] == ' ';
  switch (mark) {
    case '(':
    case ')':
    case ':':
    case ';':
      speak_pause(s.pause_colon);
      break;
    case ',':
    case '-':
      if (space_after) speak_pause(s.pause_comma);
      break;
    case '.':
      if (space_after) speak_pause(s.pause_full_stop);
      break;
    default:
      break;
  }
}

// Says a phrase with the synthesizer ("WWW" alone is spelled).
void speak_phrase(const std::string& phrase) {
  speech_state& s = st();
  if (platform::upper_text(phrase) == "WWW") {
    spell(phrase);
    return;
  }
  const size_t first = phrase.find_first_not_of(' ');
  if (first != std::string::npos && !console::key_available()) {
    const size_t last = phrase.find_last_not_of(' ');
    speech_log_sound("phrase " + phrase.substr(first, last - first + 1));
  }
  s.phonemes = phrase_to_phonemes(phrase.substr(0, 999));
  synth_speak(s.phonemes);
}

void speak_text_builtin(const std::string& text) {
  speech_state& s = st();
  const std::string rest = chess_notation_as_letter_names(text) + " ";
  size_t p = 0;
  s.stop_requested = false;
  uint8_t last_mark = ' ';
  int count = 0;
  while (!s.stop_requested && p < rest.size()) {
    if (console::key_available()) {
      stop_speech();
      // The rest of the text is not said: speech was cut between two sounds.
      if (p > 0) speech_log_stop();
      break;
    }
    while (p < rest.size() && rest[p] == '0') {
      speak_sound("_zero");
      ++p;
    }
    if (p >= rest.size()) break;
    const uint8_t c = static_cast<uint8_t>(rest[p]);
    if (c >= '1' && c <= '9') {
      size_t q = p;
      while (q < rest.size() &&
             (platform::is_digit(static_cast<uint8_t>(rest[q])) || rest[q] == '-'))
        ++q;
      const std::string run = rest.substr(p, q - p);
      if (run.find('-') != std::string::npos || run.size() >= 7) {
        spell(run);
      } else {
        const int value = std::atoi(run.c_str());
        if (!console::key_available()) speech_log_sound("number " + std::to_string(value));
        speak_number_words(number_words(value), false);
      }
      p = q;
    } else if (is_phrase_char(c)) {
      size_t q = p;
      while (q < rest.size() && is_phrase_char(static_cast<uint8_t>(rest[q]))) ++q;
      speak_phrase(rest.substr(p, q - p));
      p = q;
      if (p + 1 < rest.size() && rest[p] == '-' &&
          platform::is_letter(static_cast<uint8_t>(rest[p + 1])))
        ++p;
    } else {
      bool as_space = false;
      if (c == last_mark) {
        if (++count > 3) {
          click();
          as_space = true;
        }
      } else {
        last_mark = c;
        count = 0;
      }
      if (c == '-') {
        const uint8_t second = rest.size() - p < 3 ? ' ' : static_cast<uint8_t>(rest[p + 1]);
        if (second == ' ' || second == '-')
          speak_punctuation(rest, p);
        else if (platform::is_digit(second))
          speak_sound("_MENOS");
        else
          speak_char('-');
      } else if (rest.compare(p, 3, "://") == 0) {
        spell(rest.substr(p, 1));
      } else if (!as_space) {
        switch (c) {
          case '\t':
          case ' ':
            break;
          case '(':
          case ')':
          case ',':
          case '.':
          case ':':
          case ';':
            speak_punctuation(rest, p);
            break;
          default:
            if (!console::key_available()) speak_char(c);
            break;
        }
      }
      ++p;
    }
  }
}

// Silences and ends the engine in use, if any; the built-in voice speaks
// from then on. Also run at program end: a program that ends without
// speech_end (a quit request, a key script run out) still ends its engine,
// so no synthesizer process outlives it.
void end_engine_in_use() {
  speech_state& s = st();
  if (!s.engine_active) return;
  engine_stop();
  engine_end();
  s.engine_active = false;
}

// Starts the engine of the type with the SERVFALA settings; a failure is
// kept for speech_voice_failure.
bool start_engine(int type) {
  speech_state& s = st();
  const engine_settings e = engine_settings_for(type);
  s.engine_active = engine_start(e.voice, e.rate, e.pitch, s.speed, type);
  s.engine_type = type;
  s.failure = {};
  if (!s.engine_active) s.failure = {type, engine_start_failure(), engine_start_error()};
  return s.engine_active;
}

// One line on standard error, text in Windows-1252.
void tell_stderr(const std::string& line) {
  const std::string utf8 = "torvelin: " + platform::w1252_to_utf8(line) + "\n";
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

// An engine that failed while speaking: reported once, and the built-in
// voice speaks from now on.
void drop_failed_engine() {
  speech_state& s = st();
  if (!s.engine_failure_told) {
    tell_stderr(engine_name(s.engine_type) + " stopped working; the built-in voice speaks");
    s.engine_failure_told = true;
  }
  end_engine_in_use();
}

}  // namespace

// ---------------------------------------------------------------------------
// The speech wait.

void wait_speech() {
  while (is_speaking()) wave_wait();
}

// ---------------------------------------------------------------------------
// Start and end.

void speech_start_early() {
  int type = 0;
  if (engine_wanted(type)) engine_start_early(type);
}

void speech_start(int speed, const std::string& sound_folder) {
  speech_state& s = st();
  const std::string& log_file = platform::current_console_options().speech_log_file;
  if (!speech_log_is_open() && !log_file.empty()) speech_log_open(log_file);
  if (speed < 1) speed = configured_speed();
  if (speed < 1 || speed > 5) speed = 3;
  s.speed = speed;
  load_synth_settings(speed);

  synth_set_sink(play_image_vector);
  synth_set_key_pending(console::key_available);
  number_set_player(play_image_vector);
  time_words_set_sound_player(speak_sound);
  time_words_set_number_observer(log_number);
  time_words_set_clock(console_clock);
  platform::set_tone_observer(log_tone);

  const int result = synth_start(builtin_synth_settings());
  if (result != synth_ready) {
    std::ostream& out = console::console_output_stream();
    out << "Erro de inicializa\xE7\xE3o: " << result << '\n';
    out << "Banco de dados de voz: " << s.database << '\n' << std::flush;
    synth_end();
    char line[256];
    console::console_read_line(line, sizeof line);
    console::close_console_and_exit();
  }
  s.sound_folder = with_slash(sound_folder);
  s.letters_folder = with_slash(
      platform::read_user_setting("TRADUTOR", "DIRLETRAS", platform::data_root() + "/som/letras/"));
  load_synth_settings(speed);
  s.engine_active = false;
  s.engine_forced = false;
  s.failure = {};
  if (!s.engine_end_action) {
    console::add_console_end_action(end_engine_in_use);
    s.engine_end_action = true;
  }
  int type = 4;
  if (engine_wanted(type)) {
    if (!start_engine(type)) {
      tell_stderr(engine_name(type) + " could not start: " + engine_start_error() +
                  "; the built-in voice speaks");
    }
  }
}

std::string builtin_voice_problem() {
  load_synth_settings(configured_speed());
  const synth_settings settings = builtin_synth_settings();
  const int result = synth_start(settings);
  synth_end();
  const std::string folder = with_slash(settings.diphone_folder);
  const std::string base = folder + settings.database_name;
  // Files that are there but refused (a pipe, a device, too large) are
  // named as such, not as missing.
  const auto present = [](const std::string& a, const std::string& b) {
    struct stat st;
    return ::stat(a.c_str(), &st) == 0 && ::stat(b.c_str(), &st) == 0;
  };
  const std::string refused = " n\xE3o \xE9 um arquivo comum de tamanho aceit\xE1vel.";
  if (result == synth_no_database) {
    if (present(base + ".IND", base + ".DIF")) {
      return "A voz embutida n\xE3o p\xF4"
             "de ser lida: " +
             base + ".IND ou " + base + ".DIF" + refused;
    }
    return "A voz embutida n\xE3o foi encontrada: falta " + base + ".IND ou " + base + ".DIF.";
  }
  if (result != synth_ready) {
    if (present(folder + "regras.rgr", folder + "portug.exc")) {
      return "A voz embutida n\xE3o p\xF4"
             "de ler as regras de pron\xFAncia: regras.rgr ou "
             "portug.exc (em " +
             folder + ")" + refused;
    }
    return "A voz embutida est\xE1 sem as regras de pron\xFAncia: falta regras.rgr ou portug.exc "
           "em " +
           folder + ".";
  }
  return "";
}

void speech_end() {
  speech_state& s = st();
  wait_speech();
  stop_speech();
  if (s.engine_active) engine_end();
  s.engine_active = false;
  synth_end();
  // The folders belong to this start: until the next one, message sounds are
  // looked for where they are before any start.
  s.sound_folder.clear();
  s.letters_folder.clear();
}

// ---------------------------------------------------------------------------
// Speaking.

void speak_text(const std::string& text) {
  speech_state& s = st();
  // What is said is also shown on the braille display.
  console::show_on_braille(text);
  if (s.engine_active) {
    wait_speech();
    if (!console::key_available()) {
      const std::string said = engine_text(engine_type(), text);
      speech_log_sound("engine " + said);
      s.engine_speech_pending = true;
      if (!s.engine_forced && !engine_speak(said)) {
        drop_failed_engine();
        speak_text_builtin(text);
      }
    }
    return;
  }
  speak_text_builtin(text);
}

std::string char_sound_path(uint8_t ch) {
  return synth_letters_folder() + "_" + std::to_string(ch) + ".wav";
}

std::string message_sound_path(const std::string& key) {
  const speech_state& s = st();
  if (!key.empty() && key[0] == '_') return s.letters_folder + key + ".wav";
  return s.sound_folder + key + ".wav";
}

void speak_char(uint8_t ch) {
  wait_engine_speech();
  if (console::key_available()) return;
  const std::string path = char_sound_path(ch);
  speech_log_sound("char " + std::to_string(ch) + (file_exists(path) ? "" : " (missing)"));
  wave_play_file(path);
}

void spell(const std::string& text) {
  for (char c : text) {
    if (console::key_available()) break;
    speak_char(static_cast<uint8_t>(c));
  }
}

void speak_sound(const std::string& key) {
  wait_engine_speech();
  if (console::key_available()) return;
  const std::string path = message_sound_path(key);
  speech_log_sound("sound " + base_name(path) + (file_exists(path) ? "" : " (missing)"));
  wave_play_file(path);
}

bool sound_exists(const std::string& key) {
  return file_exists(message_sound_path(key));
}

void speak_dtmf(const std::string& text) {
  const bool speed_up = wave_flags().speed_up;
  wave_flags().speed_up = false;
  for (char raw : text) {
    const uint8_t c = platform::upper_char(static_cast<uint8_t>(raw));
    if (platform::is_digit(c) || c == '*' || c == '#') {
      const std::string path =
          synth_letters_folder() + "dtmf_" + static_cast<char>(c == '*' ? 'X' : c) + ".wav";
      if (!console::key_available())
        speech_log_sound("sound " + base_name(path) + (file_exists(path) ? "" : " (missing)"));
      wave_play_file(path);
      wait_speech();
      pause_until_key(100);
    } else if (c == ',') {
      pause_until_key(1000);
    }
  }
  wave_flags().speed_up = speed_up;
}

void click() {
  speech_state& s = st();
  wait_engine_speech();
  if (!console::key_available()) speech_log_sound("click");
  const bool compress = wave_flags().compress;
  wave_flags().compress = false;
  wave_play_image(s.click_sound.data(), s.click_sound.size());
  wave_flags().compress = compress;
  wait_speech();
}

void buzz() {
  wait_engine_speech();
  flush_keys();
  std::vector<uint8_t> image(44 + 512);
  static const uint8_t pattern[8] = {128, 112, 96, 80, 64, 80, 96, 112};
  for (int i = 0; i < 512; ++i) image[44 + i] = pattern[i % 8];
  image[44 + 511] = 128;
  make_wave_header(image.data(), 512, 11025, 1, 8);
  speech_log_sound("buzz");
  wave_play_image(image.data(), image.size());
  wait_speech();
}

void soft_tick() {
  if (console::key_available() || is_speaking()) return;
  platform::start_tone(soft_tick_hz);
  console::pause_ms(soft_tick_ms);
  platform::stop_tone();
}

void play_image_and_wait(const std::vector<uint8_t>& image) {
  wait_engine_speech();
  wave_play_image(image.data(), image.size());
  wait_speech();
}

void write_spoken(const std::string& text) {
  console::console_output_stream() << text << std::flush;
  speak_text(text);
}

void writeln_spoken(const std::string& text) {
  write_spoken(text);
  console::console_output_stream() << '\n' << std::flush;
}

// ---------------------------------------------------------------------------
// Control.

bool is_speaking() {
  if (console::key_available()) {
    stop_speech();
    return false;
  }
  const bool playing = wave_is_playing();
  return st().engine_active ? engine_busy(false) || playing : playing;
}

void stop_speech() {
  speech_state& s = st();
  wave_stop();
  s.stop_requested = true;
  if (s.engine_active) {
    const bool busy = engine_busy(false);
    if (busy || s.engine_type == engine_portuguese_voice) engine_stop();
    if (busy) speech_log_stop();
  }
  // Playback cut with blocks queued, here or by the wave playback's own poll.
  if (wave_cut_count() != s.cuts_seen) {
    s.cuts_seen = wave_cut_count();
    speech_log_stop();
  }
  console::console_wake();
}

void wait_engine_speech() {
  speech_state& s = st();
  if (!s.engine_speech_pending) return;
  wait_speech();
  s.engine_speech_pending = false;
}

// ---------------------------------------------------------------------------
// Keys with speech.

uint8_t read_key_spoken() {
  const uint8_t key = console::wait_key();
  stop_speech();
  speak_char(key);
  return key;
}

void read_key_echo(uint8_t& key, uint8_t& extended) {
  for (;;) {
    wait_speech();
    extended = ' ';
    key = console::wait_key();
    if (key == 0) {
      extended = console::wait_key();
      if (extended == console::key::ctrl_alt_q || extended == console::key::ctrl_alt_w ||
          extended == console::key::ctrl_alt_e)
        key = console::wait_key();
    }
    if (key == 0 && extended == console::key::f8) {
      speak_time();
      continue;
    }
    if (key >= 32 && key != console::key::say_field && key != console::key::await_key) {
      speak_char(key);
      console::console_write_char(key);
    }
    return;
  }
}

int flush_keys() {
  int discarded = 0;
  for (; console::key_available(); ++discarded) console::wait_key();
  return discarded;
}

void flush_typed_ahead() {
  if (flush_keys() == 0) return;
  platform::start_tone(discard_tone_hz);
  console::pause_ms(discard_tone_ms);
  platform::stop_tone();
}

// ---------------------------------------------------------------------------
// Speech state.

int speech_speed() {
  return st().speed;
}
int pause_full_stop_ms() {
  return st().pause_full_stop;
}
int pause_comma_ms() {
  return st().pause_comma;
}
int pause_colon_ms() {
  return st().pause_colon;
}
const std::string& message_sound_folder() {
  return st().sound_folder;
}
const std::string& message_letters_folder() {
  return st().letters_folder;
}

bool echo_typed() {
  return st().echo_typed;
}
void set_echo_typed(bool on) {
  st().echo_typed = on;
}
bool engine_active() {
  return st().engine_active;
}

int speech_engine_type() {
  return st().engine_type;
}

bool speech_use_voice(const std::string& word, std::string* why) {
  speech_state& s = st();
  wait_speech();
  stop_speech();
  if (s.engine_active) engine_end();
  s.engine_active = false;
  s.engine_speech_pending = false;
  s.failure = {};
  set_voice_override(word);
  int type = 4;
  if (!engine_wanted(type)) return true;
  if (start_engine(type)) return true;
  if (why) *why = engine_start_error();
  return false;
}

const voice_start_failure& speech_voice_failure() {
  return st().failure;
}

std::string speech_voice_word() {
  const speech_state& s = st();
  if (!s.engine_active) return "builtin";
  if (s.engine_type == engine_portuguese_voice) return "portugues";
  if (s.engine_type == 5 || s.engine_type == 54) return "speechd";
  return "espeak";
}

void force_engine_active(bool on) {
  st().engine_active = on;
  st().engine_forced = on;
}

}  // namespace speech
