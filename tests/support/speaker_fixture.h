// Fixture of the wave playback, speech services and line editor tests: a
// headless console on the virtual clock, the capture sound output, a private
// configuration, and small voice data written on the fly (character sounds,
// message sounds, number words and a one-unit diphone database).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/keyscript.h"
#include "speech/speaker.h"
#include "speech/speech_log.h"
#include "speech/wave_player.h"
#include "tests/support/console_fixture.h"
#include "tests/support/headless_console.h"
#include "tests/support/speech_fixtures.h"

namespace speech_test {

// A RIFF image of the given format and samples, with optional chunks between
// "fmt " and "data".
inline std::string wave_bytes(const std::string& samples, int rate = 11025, int channels = 1,
                              int bits = 8, const std::string& extra_chunks = "") {
  auto u32 = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  auto u16 = [](uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  };
  std::string fmt =
      u16(1) + u16(static_cast<uint16_t>(channels)) + u32(static_cast<uint32_t>(rate)) +
      u32(static_cast<uint32_t>(rate * channels * bits / 8)) +
      u16(static_cast<uint16_t>(channels * bits / 8)) + u16(static_cast<uint16_t>(bits));
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + extra_chunks + "data" +
                     u32(static_cast<uint32_t>(samples.size())) + samples;
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// A short recognisable 8-bit sound: n samples of value v.
inline std::string tone_samples(size_t n, uint8_t v) {
  return std::string(n, static_cast<char>(v));
}

// The block events recorded by the capture output.
inline std::vector<platform::audio_event> captured_blocks() {
  std::vector<platform::audio_event> out;
  for (const platform::audio_event& e : platform::audio_capture_events())
    if (e.kind == platform::audio_event_kind::block) out.push_back(e);
  return out;
}

inline bool captured_reset() {
  for (const platform::audio_event& e : platform::audio_capture_events())
    if (e.kind == platform::audio_event_kind::reset) return true;
  return false;
}

// Headless console, virtual clock, capture output, empty configuration.
class WaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::console_shutdown();
    console::set_console_exit_hook(&throwing_exit);
    config.write_ini("");
    platform::audio_set_clock(nullptr);
    start_headless_console(platform::audio_backend::capture);
    platform::audio_capture_clear();
    speech::wave_flags() = speech::wave_playback_flags{};
    speech::wave_set_open_hook(nullptr);
  }
  void TearDown() override {
    platform::keyscript_stop();
    flush();
    speech::wave_stop();
    speech::wave_set_open_hook(nullptr);
    speech::wave_flags() = speech::wave_playback_flags{};
    platform::audio_end();
    console::console_shutdown();
  }
  // Keys typed once ms of program time have passed (text in script notation).
  void keys_after(int ms, const std::string& keys) {
    std::vector<platform::key_step> steps;
    std::string error;
    ASSERT_TRUE(
        platform::parse_key_script("<Wait:" + std::to_string(ms) + ">" + keys, steps, error))
        << error;
    platform::keyscript_start(std::move(steps));
  }
  // Keys typed when the program next waits for a key with an empty queue.
  void script(const std::string& keys) {
    std::vector<platform::key_step> steps;
    std::string error;
    ASSERT_TRUE(platform::parse_key_script(keys, steps, error)) << error;
    platform::keyscript_start(std::move(steps));
  }
  // Empties the key queue.
  void flush() {
    while (console::key_queue_count() > 0) console::wait_key();
  }

  config_folder config;
  temp_folder files{"wave"};
};

// WaveTest plus voice data and a started speech service with a speech log.
//   letters/  _<code>.wav for the characters used, number words, "_" keys,
//             dtmf tones
//   sounds/   message-key sounds
//   difones/  "t.IND/.DIF" with one unit, and the rule files of data/
class SpeechTest : public WaveTest {
 protected:
  void SetUp() override {
    WaveTest::SetUp();
    namespace fs = std::filesystem;
    letters = files.str() + "letras/";
    sounds = files.str() + "sons/";
    difones = files.str() + "difones/";
    fs::create_directories(letters);
    fs::create_directories(sounds);
    fs::create_directories(difones);
    // Every printable character has a sound of 40 samples whose value tells it.
    for (int c = 32; c < 256; ++c)
      write_file(letters + "_" + std::to_string(c) + ".wav",
                 wave_bytes(tone_samples(40, static_cast<uint8_t>(c))));
    for (const char* word :
         {"_zero", "_MENOS", "_um", "_dois", "_cinco", "_sete", "_doze", "_mil", "_e", "_DEL",
          "_APFCPO", "_APICPO", "_CPOAPA", "_FALACI", "_FALDLG", "_VELOC", "_FON65", "_horas"})
      write_file(letters + word + ".wav", wave_bytes(tone_samples(300, 140)));
    for (const char* d : {"1", "2", "3", "X", "#"})
      write_file(letters + "dtmf_" + d + ".wav", wave_bytes(tone_samples(1500, 150)));
    write_file(sounds + "XDTESTE.wav", wave_bytes(tone_samples(500, 160)));
    write_database(difones, "t", {{"$A", std::vector<uint8_t>(200, 170)}});
    fs::copy_file(std::string(TORVELIN_SOURCE_DIR) + "/data/regras.rgr", difones + "regras.rgr");
    fs::copy_file(std::string(TORVELIN_SOURCE_DIR) + "/data/portug.exc", difones + "portug.exc");
    log_path = files.str() + "fala.log";
    write_config("");
    ASSERT_TRUE(speech::speech_log_open(log_path));
    speech::speech_start(3, sounds);
  }
  void TearDown() override {
    speech::speech_end();
    speech::speech_log_close();
    WaveTest::TearDown();
  }
  // The user's TALVEK.INI: folders and database of the fixture plus extra lines.
  void write_config(const std::string& extra) {
    config.write_ini(
        "[TRADUTOR]\ndirLetras=" + letters + "\nDIRDIFONES=" + difones + "\nDIRLETRAS=" + letters +
        "\n" + extra +
        "\n[SINTETIZADOR]\nDIFONES1=t\nDIFONES2=t\nDIFONES3=t\nDIFONES4=t\nDIFONES5=t\n");
  }
  // The lines logged since the last call.
  std::vector<std::string> log_lines() {
    std::ifstream f(log_path);
    std::vector<std::string> lines;
    std::string line;
    int n = 0;
    while (std::getline(f, line))
      if (n++ >= consumed) lines.push_back(line);
    consumed = n;
    return lines;
  }

  std::string letters, sounds, difones, log_path;
  int consumed = 0;
};

}  // namespace speech_test
