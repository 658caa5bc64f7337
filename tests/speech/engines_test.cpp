// The installed-engine path of the speech services: the Portuguese voice over
// the real mbrola with br4 and espeak-ng in the process, played through the
// wave playback into the capture output; the built-in voice when an engine
// cannot start or dies; --voice and the voice chosen for the run.
#include "speech/engines.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "speech/engine_espeak.h"
#include "speech/voice_selection.h"
#include "tests/support/run_program.h"
#include "tests/support/speaker_fixture.h"
#include "tts/mbrola.h"

namespace speech_test {
namespace {

bool mbrola_installed() {
  return std::system("command -v mbrola >/dev/null 2>&1") == 0 &&
         access("/usr/share/mbrola/br4/br4", R_OK) == 0;
}

// The TRADUTOR lines and sections that start an engine of the type, with
// the Portuguese voice's data files from the build and extra BELUNTTS lines.
std::string engine_config(int type, const std::string& belun = "") {
  return "SAPI=S\n[SERVFALA]\nTIPOSAPI=" + std::to_string(type) +
         "\n[BELUNTTS]\nDIR=" + std::string(TORVELIN_BUILD_DATA_ROOT) + "/tts/\n" + belun + "\n";
}

// The samples of the captured blocks of a rate (16-bit), and their loudness.
double captured_rms(int rate, size_t* bytes = nullptr) {
  double sum = 0;
  size_t n = 0;
  for (const platform::audio_event& e : captured_blocks()) {
    if (e.format.rate != rate || e.format.bits != 16) continue;
    for (size_t i = 0; i + 1 < e.bytes.size(); i += 2, ++n) {
      const int16_t v = static_cast<int16_t>(e.bytes[i] | (e.bytes[i + 1] << 8));
      sum += static_cast<double>(v) * v;
    }
  }
  if (bytes) *bytes = 2 * n;
  return n ? std::sqrt(sum / n) : 0;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

class EngineTest : public SpeechTest {
 protected:
  // Restarts the speech services on the configuration's extra lines, at a
  // speed step.
  void restart(const std::string& extra, int step = 3) {
    speech::speech_end();
    write_config(extra);
    speech::speech_start(step, sounds);
    log_lines();
  }
  void TearDown() override {
    speech::set_voice_override("");
    SpeechTest::TearDown();
  }
};

TEST_F(EngineTest, ThePortugueseVoiceAtTheEndsOfRateAndPitchSpeaksBriefly) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  const char* ends[][2] = {{"-2000000000", "2000000000"}, {"2000000000", "-2000000000"}};
  for (const auto& end : ends) {
    restart("SAPI=S\n[SERVFALA]\nTIPOSAPI=3\nVELOCIDADE=" + std::string(end[0]) +
            "\nTOM=" + end[1] + "\n[BELUNTTS]\nDIR=" + TORVELIN_BUILD_DATA_ROOT + "/tts/\n");
    ASSERT_TRUE(speech::engine_active()) << end[0];
    platform::audio_capture_clear();
    speech::speak_text("Bom dia.");
    speech::wait_speech();
    size_t bytes = 0;
    EXPECT_GT(captured_rms(16000, &bytes), 100.0) << end[0];
    // Slowest rate: "Bom dia." lasts well under five seconds at 16 kHz.
    EXPECT_GT(bytes, 0u) << end[0];
    EXPECT_LT(bytes, 5u * 16000u * 2u) << end[0];
  }
}

// One speed for every voice: the top step speaks a text in less than half
// the time of step 3, the default, with each installed engine.
TEST_F(EngineTest, EveryEngineSpeaksTwiceAsFastAtTheTopStep) {
  struct engine_case {
    int type;     // TIPOSAPI
    int rate;     // the samples a second of its sound
    bool usable;  // installed and built here
  };
  const engine_case cases[] = {{3, 16000, mbrola_installed()},
                               {4, 22050, speech::espeak_engine_built()}};
  for (const engine_case& c : cases) {
    if (!c.usable) continue;
    size_t bytes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      restart(engine_config(c.type), i == 0 ? 3 : 5);
      ASSERT_TRUE(speech::engine_active()) << c.type;
      platform::audio_capture_clear();
      speech::speak_text("Brancas: Rei e1, Dama d1, Torres a1 e h1, Bispos c1 e f1.");
      speech::wait_speech();
      captured_rms(c.rate, &bytes[i]);
    }
    EXPECT_GT(bytes[1], 0u) << c.type;
    EXPECT_LT(2 * bytes[1], bytes[0]) << c.type << ": " << bytes[1] << " against " << bytes[0];
  }
}

TEST_F(EngineTest, ThePortugueseVoiceSpeaksTheWholeTextAt16kHz) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  restart(engine_config(3));
  ASSERT_TRUE(speech::engine_active());
  EXPECT_EQ(speech::speech_engine_type(), 3);
  platform::audio_capture_clear();
  speech::speak_text("Bom dia, 12 cavalos.");
  speech::wait_speech();
  EXPECT_EQ(log_lines(), std::vector<std::string>{"engine Bom dia, 12 cavalos."});
  size_t bytes = 0;
  EXPECT_GT(captured_rms(16000, &bytes), 300.0);
  EXPECT_GT(bytes, 32000u) << "more than a second of speech";
}

// The Portuguese voice's sound begins within 40 ms of what it plays: a
// text's opening pause is cut to 20 ms, or less before a p or t.
TEST_F(EngineTest, ThePortugueseVoiceSoundsWithin40MsOfItsStart) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  restart(engine_config(3));
  ASSERT_TRUE(speech::engine_active());
  for (const char* text : {"Cavalo e4", "Peão e4", "Torre branca", "O jogo acabou."}) {
    platform::audio_capture_clear();
    speech::speak_text(platform::utf8_to_w1252(text));
    speech::wait_speech();
    size_t at = 0;
    bool sound = false;
    for (const platform::audio_event& e : captured_blocks()) {
      if (e.format.rate != 16000 || e.format.bits != 16) continue;
      for (size_t i = 0; i + 1 < e.bytes.size() && !sound; i += 2) {
        sound = std::abs(static_cast<int16_t>(e.bytes[i] | (e.bytes[i + 1] << 8))) > 512;
        if (!sound) at += 2;
      }
      if (sound) break;
    }
    ASSERT_TRUE(sound) << text;
    EXPECT_LE(at, 40u * 32u) << text << ": the sound begins at byte " << at;
  }
}

TEST_F(EngineTest, AKeyCutsThePortugueseVoiceAndStaysQueued) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  restart(engine_config(3));
  ASSERT_TRUE(speech::engine_active());
  platform::audio_capture_clear();
  keys_after(300, "x");
  speech::speak_text(
      "Uma frase bem comprida, que fala do tabuleiro inteiro, casa por casa, "
      "sem pressa nenhuma, ate o fim da tarde.");
  speech::wait_speech();
  EXPECT_TRUE(captured_reset()) << "the queued speech was dropped";
  EXPECT_TRUE(has_line(log_lines(), "stop"));
  ASSERT_TRUE(console::key_available());
  EXPECT_EQ(console::wait_key(), 'x');
}

TEST_F(EngineTest, EspeakSpeaksInTheProcessThroughTheWavePlayback) {
  if (!speech::espeak_engine_built()) GTEST_SKIP() << "espeak-ng is not part of this build";
  restart(engine_config(4));
  ASSERT_TRUE(speech::engine_active()) << speech::espeak_engine_error();
  platform::audio_capture_clear();
  speech::speak_text("Xeque ao rei.");
  speech::wait_speech();
  EXPECT_EQ(log_lines(), std::vector<std::string>{"engine Xeque ao rei."});
  EXPECT_GT(captured_rms(22050), 300.0);
  keys_after(200, "k");
  speech::speak_text("Uma frase longa para ser cortada por uma tecla antes do fim dela toda.");
  speech::wait_speech();
  EXPECT_TRUE(captured_reset());
  EXPECT_EQ(console::wait_key(), 'k');
}

// A voice that cannot start: the built-in voice speaks, one line says why.
struct failed_start {
  const char* name;               // what is wrong
  std::string config;             // the configuration's extra lines
  int type;                       // the engine asked for
  speech::engine_failure reason;  // what the player is told it was
};

TEST_F(EngineTest, AVoiceThatCannotStartLeavesTheBuiltInVoiceSpeaking) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  const std::string corrupt = files.str() + "br4-corrompido";
  write_file(corrupt, std::string(5000, '\x33'));
  const failed_start cases[] = {
      {"missing program", engine_config(3, "MBROLA_PGM=/nonexistent/mbrola"), 3,
       speech::engine_failure::program_missing},
      {"missing database", engine_config(3, "MBROLA_DB=/nonexistent/br4"), 3,
       speech::engine_failure::voice_data_missing},
      {"corrupt database", engine_config(3, "MBROLA_DB=" + corrupt), 3,
       speech::engine_failure::program_failed},
      {"missing data files", "SAPI=S\n[SERVFALA]\nTIPOSAPI=3\n[BELUNTTS]\nDIR=/nonexistent/\n", 3,
       speech::engine_failure::voice_data_missing},
      {"no speech-dispatcher", "SAPI=S\n[SERVFALA]\nTIPOSAPI=5\n", 5,
       speech::engine_failure::no_speech_dispatcher},
  };
  // The speech-dispatcher case must not find one of the machine's.
  ::setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd", 1);
  for (const failed_start& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    restart(c.config);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(speech::engine_active());
    EXPECT_NE(err.find("could not start"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(speech::speech_voice_failure().reason, c.reason);
    EXPECT_EQ(speech::speech_voice_failure().engine_type, c.type);
    speech::speak_text("a");
    EXPECT_EQ(log_lines(), std::vector<std::string>{"phrase a"});
  }
  ::unsetenv("SPEECHD_ADDRESS");
  // A start that asks for no engine has no failure to tell.
  restart("SAPI=N\n");
  EXPECT_EQ(speech::speech_voice_failure().reason, speech::engine_failure::none);
}

TEST_F(EngineTest, AVoiceThatDiesIsToldOnceAndTheBuiltInVoiceGoesOn) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  restart(engine_config(3));
  ASSERT_TRUE(speech::engine_active());
  ASSERT_EQ(kill(tts::mbrola_child_pid(), SIGKILL), 0);
  testing::internal::CaptureStderr();
  speech::speak_text("a");
  speech::speak_text("a");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(speech::engine_active());
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"engine a", "phrase a", "phrase a"}));
  EXPECT_NE(err.find("stopped working"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The voice chosen for the run wins over the SAPI and TIPOSAPI keys.
struct chosen_voice {
  const char* word;  // the --voice word
  int configured;    // TIPOSAPI of the file (0: SAPI=N)
  bool active;       // an engine speaks
  int type;          // its type
};

TEST_F(EngineTest, TheChosenVoiceOverridesTheConfiguration) {
  if (!speech::espeak_engine_built() || !mbrola_installed())
    GTEST_SKIP() << "espeak-ng or mbrola missing";
  const chosen_voice cases[] = {
      {"builtin", 3, false, 3},
      {"espeak", 0, true, 4},
      {"portugues", 4, true, 3},
      {"", 4, true, 4},
  };
  for (const chosen_voice& c : cases) {
    SCOPED_TRACE(c.word);
    speech::set_voice_override(c.word);
    restart(c.configured ? engine_config(c.configured) : "SAPI=N\n");
    EXPECT_EQ(speech::engine_active(), c.active);
    if (c.active) {
      EXPECT_EQ(speech::speech_engine_type(), c.type);
    }
    EXPECT_EQ(speech::speech_voice_word(),
              c.active ? (c.type == 3 ? "portugues" : "espeak") : "builtin");
  }
  EXPECT_EQ(speech::voice_engine_type("speechd"), 5);
  EXPECT_EQ(speech::voice_engine_type("sapi"), -1);
}

TEST_F(EngineTest, TextsOfAnyBytesReachEveryVoiceWithoutCrashOrHang) {
  if (!speech::espeak_engine_built() || !mbrola_installed())
    GTEST_SKIP() << "espeak-ng or mbrola missing";
  std::string odd;
  for (int i = 0; i < 3000; ++i) odd += static_cast<char>((i * 53 + 7) % 256);
  std::string marks;
  while (marks.size() < 100000) marks += "\x01\x81\x8d\x9d\x7f\x02";
  for (int type : {3, 4}) {
    SCOPED_TRACE(type);
    restart(engine_config(type));
    ASSERT_TRUE(speech::engine_active());
    for (const std::string& text : {odd, marks}) {
      speech::speak_text(text);
      speech::wait_speech();
    }
    EXPECT_TRUE(speech::engine_active()) << "the voice is still speaking";
  }
}

// What the real espeak-ng says for a text (UTF-8): its phoneme words, from
// `espeak-ng -v pt-br -q -x`; empty when it cannot be run.
std::vector<std::string> espeak_phoneme_words(const std::string& utf8) {
  const std::string program = "/usr/bin/espeak-ng";
  if (access(program.c_str(), X_OK) != 0) return {};
  const std::string out = testing::TempDir() + "torvelin-espeak-x.txt";
  const std::string err = testing::TempDir() + "torvelin-espeak-x.err";
  if (test_support::run_program({program, "-v", "pt-br", "-q", "-x", utf8}, out, err) != 0)
    return {};
  std::vector<std::string> words;
  std::istringstream in(test_support::file_contents(out));
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// espeak-ng and speech-dispatcher are given squares, moves and promotion
// letters as letter names and digits; the conjunction "e" stays a word, and
// the Portuguese voice gets the text as it is. Said by the real espeak-ng,
// the square's "e" is then "é" (E), never the word "e" (i).
TEST(EngineText, SquaresAndMovesAreLetterNamesForEspeakAndSpeechDispatcher) {
  struct Case {
    const char* text;   // as the game writes it (UTF-8 here)
    const char* given;  // as espeak-ng and speech-dispatcher get it
    int e_letters;      // squares on the e file: the word "E" in espeak's phonemes
    int conjunctions;   // the conjunction "e": the word "i"
  } cases[] = {
      {"e4", "\xC3\xA9 4", 1, 0},
      {"e7e5", "\xC3\xA9 7 \xC3\xA9 5", 2, 0},
      {"Pe\xC3\xA3o e2 e4", "Pe\xC3\xA3o \xC3\xA9 2 \xC3\xA9 4", 2, 0},
      {"Meu lance: e7e8d", "Meu lance: \xC3\xA9 7 \xC3\xA9 8 d\xC3\xAA", 2, 0},
      {"Cavalo de g1 para f3.",
       "Cavalo de g\xC3\xAA 1 para \xC3\xA9"
       "fe 3.",
       0, 0},
      {"Xeque e mate", "Xeque e mate", 0, 1},
  };
  const bool espeak = !espeak_phoneme_words("e").empty();
  for (const auto& c : cases) {
    const std::string text = platform::utf8_to_w1252(c.text);
    for (int type : {speech::engine_espeak_voice, speech::engine_speechd_voice, 54}) {
      EXPECT_EQ(platform::w1252_to_utf8(speech::engine_text(type, text)), c.given)
          << c.text << ", engine " << type;
    }
    EXPECT_EQ(speech::engine_text(speech::engine_portuguese_voice, text), text) << c.text;
    if (!espeak) continue;
    const auto words = espeak_phoneme_words(
        platform::w1252_to_utf8(speech::engine_text(speech::engine_espeak_voice, text)));
    EXPECT_EQ(std::count(words.begin(), words.end(), "E"), c.e_letters) << c.text;
    EXPECT_EQ(std::count(words.begin(), words.end(), "i"), c.conjunctions) << c.text;
  }
  if (!espeak) GTEST_SKIP() << "espeak-ng is not installed: only the texts were checked";
}

// Through the speech services, espeak-ng in the process is handed the move
// as letter names, and the speech log shows what it was given.
TEST_F(EngineTest, EspeakIsGivenMovesAsLetterNames) {
  if (!speech::espeak_engine_built()) GTEST_SKIP() << "espeak-ng is not part of this build";
  restart(engine_config(4));
  ASSERT_TRUE(speech::engine_active()) << speech::espeak_engine_error();
  speech::speak_text(platform::utf8_to_w1252("Pe\xC3\xA3o e2 e4"));
  speech::wait_speech();
  EXPECT_EQ(log_lines(), std::vector<std::string>{"engine Pe\xC3\xA3o \xC3\xA9 2 \xC3\xA9 4"});
  EXPECT_GT(captured_rms(22050), 300.0);
}

}  // namespace
}  // namespace speech_test
