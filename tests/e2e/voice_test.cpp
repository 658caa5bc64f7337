// End to end with the installed voices: a headless game that speaks with the
// Portuguese voice (--voice portugues, real mbrola with br4), the built-in
// voice, which tells the player why, when that voice cannot start, the voice
// chooser (Shift+F11) whose choice is kept in the user's TALVEK.INI, and the
// speed of every voice (Ctrl+F4 at the move prompt), kept there as well.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/game_run.h"

namespace fs = std::filesystem;

namespace {

using game_e2e::game_folder;
using game_e2e::occurrences;
using game_e2e::read_file;
using game_e2e::run_result;
using game_e2e::write_file;

bool mbrola_installed() {
  return std::system("command -v mbrola >/dev/null 2>&1") == 0 &&
         access("/usr/share/mbrola/br4/br4", R_OK) == 0;
}

uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) |
         (static_cast<uint8_t>(b[at + 2]) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

// Keeps libspeechd away from any speech-dispatcher of the machine.
class VoiceRun : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd", 1); }
  void TearDown() override { ::unsetenv("SPEECHD_ADDRESS"); }
};

TEST_F(VoiceRun, ThePortugueseVoiceSpeaksTheGameAndTheComputersMove) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  game_folder game;
  game.use_book("e2e4 e7e5\n");
  const run_result r =
      game.run("e2e4<Enter>j<Enter>", "--voice portugues --audio-capture capture.wav");
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.error, "");
  EXPECT_NE(r.speech.find("engine Brancas"), std::string::npos) << r.speech;
  EXPECT_NE(r.speech.find("engine Meu jogo"), std::string::npos) << r.speech;
  // The piece word of the computer's move, after its squares are spelled.
  EXPECT_NE(r.speech.find("char 101\nchar 55\nchar 101\nchar 53\nengine Pe\xC3\xA3o"),
            std::string::npos)
      << r.speech;
  EXPECT_EQ(occurrences(r.speech, "\nphrase "), 0) << "no text went to the built-in voice";
  const std::string wav = read_file(game.path("capture.wav"));
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(le32(wav, 24), 16000u) << "the capture is 16 kHz speech";
  double sum = 0;
  size_t n = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2, ++n) {
    const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(wav[i]) |
                                           (static_cast<uint8_t>(wav[i + 1]) << 8));
    sum += static_cast<double>(v) * v;
  }
  EXPECT_GT(n, 16000u * 3) << "seconds of speech";
  EXPECT_GT(std::sqrt(sum / static_cast<double>(n)), 200.0);
}

// The sentence the built-in voice says when mbrola is missing, as the speech
// log has it (UTF-8): its phrases, between the marks said by their sounds.
const std::vector<std::string> no_mbrola_said = {
    "phrase A voz portuguesa n\xC3\xA3o p\xC3\xB4"
    "de come\xC3\xA7"
    "ar\n",
    "phrase falta o programa mbrola\n", "phrase Usando a voz embutida\n"};

// Whether any screen dump of the run shows the text in its dialogue, where
// a long text wraps at column 40 (the rows are read as one run of text).
bool shown(const run_result& r, const std::string& text) {
  for (const std::string& screen : r.screens) {
    std::string run = game_e2e::dialogue(screen);
    run.erase(std::remove(run.begin(), run.end(), '\n'), run.end());
    if (run.find(text) != std::string::npos) return true;
  }
  return false;
}

// How the Portuguese voice was asked for.
struct asked_voice {
  const char* name;     // how
  std::string config;   // TALVEK.INI
  std::string options;  // the command line's options
};

TEST_F(VoiceRun, WithoutMbrolaThePlayerIsToldWhyInPortugueseAndTheGamePlaysOn) {
  const std::string no_program = "[BELUNTTS]\r\nMBROLA_PGM=/nonexistent/mbrola\r\n";
  std::string configured = std::string(game_e2e::talvek_ini) + "[SERVFALA]\r\nTIPOSAPI=3\r\n";
  configured.replace(configured.find("SAPI=N"), 6, "SAPI=S");
  const asked_voice cases[] = {
      {"--voice", std::string(game_e2e::talvek_ini) + no_program, "--voice portugues --no-sound"},
      {"TALVEK.INI", configured + no_program, "--no-sound"},
  };
  for (const asked_voice& c : cases) {
    SCOPED_TRACE(c.name);
    game_folder game;
    game.use_book("e2e4 e7e5\n");
    write_file(game.path("TALVEK.INI"), c.config);
    const run_result r = game.run("e2e4<Enter>j<Enter>", c.options);
    EXPECT_EQ(r.exit_code, 255);
    // Standard error keeps its one line.
    EXPECT_EQ(occurrences(r.error, "\n"), 1) << r.error;
    EXPECT_NE(r.error.find("could not start"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("/nonexistent/mbrola"), std::string::npos) << r.error;
    // The player hears and sees why, in the built-in voice, and the game goes on.
    std::vector<std::string> said = no_mbrola_said;
    said.push_back("phrase Brancas\n");
    said.push_back("phrase Meu jogo\n");
    std::string missing;
    EXPECT_TRUE(in_order(r.speech, said, &missing)) << missing << " in\n" << r.speech;
    EXPECT_EQ(occurrences(r.speech, "engine "), 0);
    EXPECT_TRUE(shown(r,
                      "A voz portuguesa n\xC3\xA3o p\xC3\xB4"
                      "de come\xC3\xA7"
                      "ar: falta o programa mbrola."))
        << r.last_screen();
    EXPECT_TRUE(shown(r, "Meu jogo: e7e5")) << r.last_screen();
  }
}

// The game's first words in the Portuguese voice sound within 40 ms of the
// start of what it plays (the capture begins with the first block).
TEST_F(VoiceRun, ThePortugueseVoiceBeginsToSoundAtOnce) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  game_folder game;
  const run_result r = game.run("", "--voice portugues --audio-capture capture.wav");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(occurrences(r.speech, "\nphrase "), 0) << "no text went to the built-in voice";
  const std::string wav = read_file(game.path("capture.wav"));
  ASSERT_GT(wav.size(), 44u + 40u * 32u);
  EXPECT_EQ(le32(wav, 24), 16000u);
  size_t at = 44;
  while (at + 1 < wav.size() &&
         std::abs(static_cast<int16_t>(static_cast<uint8_t>(wav[at]) |
                                       (static_cast<uint8_t>(wav[at + 1]) << 8))) <= 512)
    at += 2;
  EXPECT_LE(at - 44, 40u * 32u) << "the first sound comes at byte " << at - 44;
}

TEST_F(VoiceRun, AChosenVoiceThatCannotStartIsToldAndNotKept) {
  game_folder game;
  write_file(game.path("TALVEK.INI"), std::string(game_e2e::talvek_ini) +
                                          "[BELUNTTS]\r\nMBROLA_PGM=/nonexistent/mbrola\r\n");
  const auto user_ini = game.path("cfg") / "talvek" / "TALVEK.INI";
  // The list holds every voice: the second one, the Portuguese voice, is chosen.
  const run_result r = game.run("<Shift+F11><Down><Enter>");
  EXPECT_EQ(r.exit_code, 255);
  std::vector<std::string> said = {"phrase Escolha a voz\n", "phrase Voz interna\n",
                                   "phrase Voz portuguesa\n"};
  said.insert(said.end(), no_mbrola_said.begin(), no_mbrola_said.end());
  std::string missing;
  EXPECT_TRUE(in_order(r.speech, said, &missing)) << missing << " in\n" << r.speech;
  EXPECT_EQ(occurrences(r.speech, "engine "), 0);
  EXPECT_TRUE(shown(r, "falta o programa mbrola.")) << r.last_screen();
  EXPECT_FALSE(fs::exists(user_ini)) << "a voice that did not start is not kept";
}

TEST_F(VoiceRun, TheChosenVoiceSpeaksAtOnceAndIsKeptForTheNextRun) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  game_folder game;
  const auto user_ini = game.path("cfg") / "talvek" / "TALVEK.INI";
  fs::create_directories(user_ini.parent_path());
  write_file(user_ini, "; a voz do jogador\r\n[TRADUTOR]\r\nVELOCIDADE=3\r\nSAPI=N\r\n");
  // The list: built-in voice, Portuguese voice, espeak-ng (speech-dispatcher
  // cannot be reached): the third one is chosen.
  run_result r = game.run("<Shift+F11><Down><Down><Enter>");
  EXPECT_EQ(r.exit_code, 255);
  std::string missing;
  EXPECT_TRUE(in_order(
      r.speech,
      {"phrase Escolha a voz\n", "phrase Voz interna\n", "engine Voz portuguesa (MBROLA)\n",
       "engine eSpeak NG\n", "engine Voz escolhida.\n", "engine Brancas"},
      &missing))
      << missing << " in\n"
      << r.speech;
  EXPECT_EQ(occurrences(r.speech, "Speech Dispatcher"), 0);
  EXPECT_EQ(read_file(user_ini),
            "; a voz do jogador\r\n[TRADUTOR]\r\nVELOCIDADE=3\r\nSAPI=S\r\n\r\n[SERVFALA]\r\n"
            "TIPOSAPI=4\r\n");
  r = game.run("");
  EXPECT_NE(r.speech.find("engine Brancas"), std::string::npos) << r.speech;
  EXPECT_EQ(r.error, "");
}

// The seconds of sound of a 16-bit mono capture (gaps between sounds count:
// the capture is true to time).
double captured_seconds(const std::string& wav) {
  return wav.size() > 44 ? static_cast<double>(wav.size() - 44) / 2 / le32(wav, 24) : 0;
}

TEST_F(VoiceRun, CtrlF4AtThePromptSaysTheNewSpeedInItAndKeepsIt) {
  game_folder game;
  const auto user_ini = game.path("cfg") / "talvek" / "TALVEK.INI";
  fs::create_directories(user_ini.parent_path());
  write_file(user_ini, "[TRADUTOR]\r\nSAPI=N\r\n");
  run_result r = game.run("<Ctrl+F4>5");
  std::string missing;
  EXPECT_TRUE(in_order(
      r.speech,
      {"phrase Brancas\n", "sound _VELOC.wav\n", "char 53\n", "phrase Velocidade\nnumber 5\n"},
      &missing))
      << missing << " in\n"
      << r.speech;
  EXPECT_NE(game_e2e::dialogue(r.last_screen()).find("\nVelocidade 5\n"), std::string::npos)
      << r.last_screen();
  EXPECT_EQ(read_file(user_ini), "[TRADUTOR]\r\nSAPI=N\r\nVELOCIDADE=5\r\n");
  // The next run starts at the kept step: 0 asks for the configured one.
  r = game.run("<Ctrl+F4>0");
  EXPECT_NE(r.speech.find("char 48\nphrase Velocidade\nnumber 5\n"), std::string::npos) << r.speech;
  // Esc changes nothing and says nothing more.
  r = game.run("<Ctrl+F4><Esc>");
  EXPECT_EQ(occurrences(r.speech, "Velocidade"), 0) << r.speech;
}

// F3 with the Portuguese voice at the default step and at the top one: the
// key comes at 20 s of program time, once the welcome has been said, and
// the capture runs to the end of the answer.
TEST_F(VoiceRun, AtTheTopSpeedThePortugueseVoiceSaysThePiecesInUnderHalfTheTime) {
  if (!mbrola_installed()) GTEST_SKIP() << "mbrola or its br4 voice is not installed";
  game_folder game;
  const auto user_ini = game.path("cfg") / "talvek" / "TALVEK.INI";
  fs::create_directories(user_ini.parent_path());
  double seconds[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    write_file(user_ini, std::string("[TRADUTOR]\r\nVELOCIDADE=") + (i == 0 ? "3" : "5") +
                             "\r\nSAPI=S\r\n[SERVFALA]\r\nTIPOSAPI=3\r\n");
    const run_result r = game.run("<Wait:20000><F3>", "--audio-capture capture.wav");
    EXPECT_EQ(r.error, "");
    EXPECT_NE(r.speech.find("engine Cavalos\nengine  em \nengine b1\n"), std::string::npos)
        << r.speech;
    seconds[i] = captured_seconds(read_file(game.path("capture.wav"))) - 20;
    std::printf("F3 with the Portuguese voice at step %d: %.1f s\n", i == 0 ? 3 : 5, seconds[i]);
  }
  EXPECT_GT(seconds[1], 0.5);
  EXPECT_LT(2 * seconds[1], seconds[0]) << seconds[1] << " s against " << seconds[0] << " s";
}

}  // namespace
