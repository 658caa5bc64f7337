// End-to-end scripts of the computer's thinking and of its settings: the
// settings dialog says the values it starts from and asks for the limit per
// move; a deep search without a time limit ticks every few seconds and
// Ctrl+F12 makes the computer play at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/game_run.h"

namespace {

using game_e2e::game_folder;
using game_e2e::occurrences;
using game_e2e::run_result;

// Level 12 without a time limit, a move, then the computer takes Black: a
// search far longer than any test. The keys after it come once the program
// time given has passed; a CPU-time limit ends a run whose search the key
// did not stop.
run_result deep_think(game_folder& game, const std::string& after) {
  game.use_book("");
  return game.run("c<Enter><Enter>12<Enter><Enter>e2e4<Enter>j<Enter>" + after, "--no-sound",
                  "ulimit -t 300; ");
}

// The speech log from the computer taking Black to its move.
std::string while_thinking(const std::string& speech) {
  const size_t from = speech.find("phrase M\xC3\xA1quina de jogo ligada");
  const size_t to = speech.find("phrase Meu jogo");
  if (from == std::string::npos || to == std::string::npos || to < from) return "";
  return speech.substr(from, to - from);
}

TEST(ComputerThinking, CtrlF12MakesTheComputerMoveAtOnce) {
  game_folder game;
  const run_result r = deep_think(game, "<Wait:100><Ctrl+F12>");
  EXPECT_EQ(r.exit_code, 255) << "the script ran to its end";
  EXPECT_NE(while_thinking(r.speech), "") << r.speech;
  EXPECT_EQ(occurrences(while_thinking(r.speech), "tone "), 0) << "no tick: it moved at once";
  EXPECT_NE(game_e2e::dialogue(r.last_screen()).find("Meu jogo: "), std::string::npos)
      << r.last_screen();
  EXPECT_NE(r.last_screen().find("Brancas jogam"), std::string::npos) << r.last_screen();
}

TEST(ComputerThinking, ALongThinkTicksUntilTheKey) {
  game_folder game;
  const run_result r = deep_think(game, "<Wait:9000><Ctrl+F12>");
  EXPECT_EQ(r.exit_code, 255);
  const std::string heard = while_thinking(r.speech);
  EXPECT_GE(occurrences(heard, "\ntone 440 40\n"), 1) << r.speech;
  EXPECT_NE(game_e2e::dialogue(r.last_screen()).find("Meu jogo: "), std::string::npos)
      << r.last_screen();
}

TEST(ComputerThinking, CtrlF12AtThePromptSaysTheComputerIsNotThinking) {
  game_folder game;
  const run_result r = game.run("<Ctrl+F12>");
  EXPECT_NE(r.speech.find("phrase O computador n\xC3\xA3o est\xC3\xA1 pensando agora"),
            std::string::npos)
      << r.speech;
  EXPECT_NE(r.last_screen().find("O computador n\xC3\xA3o est\xC3\xA1 pensando agora."),
            std::string::npos);
}

// The settings dialog says where it starts from, then asks for the limit per
// move (the screen keeps the designed question); the second time it starts
// from the values given the first time.
TEST(ComputerSettings, TheDialogSaysTheCurrentValuesAndTheLimitPerMove) {
  game_folder game;
  const run_result r = game.run("c<Enter>2<Enter>7<Enter><Enter>c<Enter><Enter><Enter><Enter>");
  std::string missing;
  EXPECT_TRUE(in_order(
      r.speech,
      {"phrase Agora\n", "number 559\n", "phrase minutos por lance\n", "phrase n\xC3\xADvel\n",
       "number 4\n", "phrase Tempo m\xC3\xA1ximo por lance\n", "phrase Agora\n", "number 2\n",
       "phrase minutos por lance\n", "number 7\n", "phrase Tempo m\xC3\xA1ximo por lance\n"},
      &missing))
      << missing << " in\n"
      << r.speech;
  EXPECT_EQ(occurrences(r.speech, "da partida"), 0) << r.speech;
  const std::string screen = game_e2e::dialogue(r.last_screen());
  EXPECT_TRUE(in_order(screen, {"Agora: 2 minutos por lance, n\xC3\xADvel 7.\n",
                                "Tempo m\xC3\xA1ximo da partida (minutos):\n"}))
      << screen;
}

}  // namespace
