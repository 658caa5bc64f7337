// engine_portuguese: the bridge to the Portuguese voice (see engine_portuguese.h).
#include "speech/engine_portuguese.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/config.h"
#include "speech/speed_steps.h"
#include "speech/wave_player.h"
#include "tts/mbrola.h"
#include "tts/voice.h"

namespace speech {

namespace {

// The bridge's state (one for the program).
struct portuguese_state {
  bool started = false;                           // tts_start answered 1
  std::string error;                              // why the last start failed
  engine_failure failure = engine_failure::none;  // the kind of that failure
};

portuguese_state& st() {
  static portuguese_state s;
  return s;
}

// The kind of a failed start: the driver's own text is about its data
// files; otherwise MBROLA's failure tells.
engine_failure start_failure_kind() {
  if (!tts::tts_last_error().empty()) return engine_failure::voice_data_missing;
  switch (tts::mbrola_last_failure()) {
    case tts::mbrola_failure::program_missing:
      return engine_failure::program_missing;
    case tts::mbrola_failure::database_unreadable:
      return engine_failure::voice_data_missing;
    default:
      return engine_failure::program_failed;
  }
}

std::string setting(const char* key, const std::string& fallback) {
  const std::string value = platform::read_family_setting("BELUNTTS", key);
  return value.empty() ? fallback : value;
}

void play(const uint8_t* image, size_t size) {
  wave_play_image(image, size);
}
void get_switches(bool& speed_up, bool& compress) {
  speed_up = wave_flags().speed_up;
  compress = wave_flags().compress;
}
void set_switches(bool speed_up, bool compress) {
  wave_flags().speed_up = speed_up;
  wave_flags().compress = compress;
}

}  // namespace

portuguese_files portuguese_engine_files() {
  std::string dir = setting("DIR", platform::data_root() + "/tts/");
  if (dir.back() != '/') dir += '/';
  const std::string base = dir + setting("BASE", "portug");
  return {setting("MBROLA_DB", "br4"),
          base + ".nrl",
          base + ".exc",
          base + ".abr",
          base + ".pro",
          base + ".dfn"};
}

void portuguese_engine_start_early() {
  tts::mbrola_set_program(setting("MBROLA_PGM", "mbrola"));
  tts::tts_start_early(portuguese_engine_files().database);
}

bool portuguese_engine_start(int, int rate, int pitch, int speed) {
  portuguese_state& s = st();
  if (s.started) portuguese_engine_end();
  s.error.clear();
  s.failure = engine_failure::none;
  tts::mbrola_set_program(setting("MBROLA_PGM", "mbrola"));
  tts::tts_playback playback;
  playback.play = play;
  playback.playing = wave_is_playing;
  playback.stop = wave_stop;
  playback.get_switches = get_switches;
  playback.set_switches = set_switches;
  playback.key_pending = console::key_available;
  tts::tts_set_playback(playback);
  tts::tts_set_output_file("");
  const portuguese_files f = portuguese_engine_files();
  const int result =
      tts::tts_start(f.database, f.rules, f.exceptions, f.abbreviations, f.prosody, f.definitions);
  tts::tts_set_factors(portuguese_duration_factor(rate, speed), (pitch + 11) / 11.0);
  s.started = result == 1;
  if (!s.started) {
    s.failure = start_failure_kind();
    s.error = tts::tts_last_error();
    if (s.error.empty()) {
      char why[256];
      tts::lastErrorStr_MBR(why, sizeof why);
      s.error = why;
    }
    tts::tts_end();
  }
  return s.started;
}

bool portuguese_engine_speak(const std::string& text) {
  const bool ok = tts::tts_speak(text);
  console::console_wake();
  return ok;
}

// The caller polls in its own wait, which ends every 10 ms at most: busy does
// not wake it (a wake on every poll would keep the headless clock still).
bool portuguese_engine_busy() {
  const bool busy = tts::tts_busy();
  if (console::key_available()) {
    portuguese_engine_stop();
    return false;
  }
  return busy;
}

void portuguese_engine_stop() {
  tts::tts_stop();
  console::console_wake();
}

void portuguese_engine_end() {
  portuguese_state& s = st();
  if (!s.started) return;
  while (portuguese_engine_busy()) console::pause_ms(500);
  portuguese_engine_stop();
  tts::tts_end();
  s.started = false;
}

const std::string& portuguese_engine_error() {
  return st().error;
}

engine_failure portuguese_engine_failure() {
  return st().failure;
}

}  // namespace speech
