// End to end with the installed voices: a headless game that speaks with the
// Portuguese voice (--voice portugues, real mbrola with br4), the built-in
// voice when that voice cannot start, and the voice chooser (Shift+F11)
// whose choice is kept in the user's TALVEK.INI.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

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

TEST_F(VoiceRun, WithoutMbrolaTheBuiltInVoiceSpeaksAndOneLineSaysWhy) {
  game_folder game;
  write_file(game.path("TALVEK.INI"), std::string(game_e2e::talvek_ini) +
                                          "[BELUNTTS]\r\nMBROLA_PGM=/nonexistent/mbrola\r\n");
  const run_result r = game.run("", "--voice portugues --no-sound");
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(occurrences(r.error, "\n"), 1) << r.error;
  EXPECT_NE(r.error.find("could not start"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("/nonexistent/mbrola"), std::string::npos) << r.error;
  EXPECT_NE(r.speech.find("phrase Brancas"), std::string::npos) << r.speech;
  EXPECT_EQ(occurrences(r.speech, "engine "), 0);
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

}  // namespace
