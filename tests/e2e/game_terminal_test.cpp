// End to end: the game in a terminal under tmux. A terminal smaller than
// the 80 x 25 screen is warned of once, written and spoken; keys typed ahead
// of the computer's move are thrown away with one tone, as in every display;
// the magnifier's key says that a terminal has none.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/game_run.h"
#include "tests/e2e/tmux_fixture.h"

namespace {

// The tests under tmux share its fixture.
using GameTerminal = e2e::tmux_test;

TEST_F(GameTerminal, ASmallTerminalIsWarnedOfOnce) {
  game_e2e::game_folder folder;
  const std::string command = "cd '" + folder.dir().string() + "' && exec '" + TORVELIN_BINARY_DIR +
                              "/torvelin' --terminal --no-sound " +
                              "--speech-log speech.txt --data '" + TORVELIN_BINARY_DIR +
                              "/share/torvelin'";
  ASSERT_TRUE(start(
      70, 20, command,
      {"XDG_CONFIG_HOME=" + folder.path("cfg").string(), "ASAN_OPTIONS=detect_leaks=0", "TMUX="}));
  // The game speaks in real time: the prompt comes after the start-up lines.
  std::string shown;
  wait_for(
      [&](const std::string& s) {
        shown = s;
        return s.find("Brancas jogam>") != std::string::npos;
      },
      1200);
  end_server();
  EXPECT_EQ(game_e2e::occurrences(shown, "Terminal menor que 80x25: tela cortada."), 1) << shown;
  const std::string speech = game_e2e::read_file(folder.path("speech.txt"));
  EXPECT_EQ(game_e2e::occurrences(speech, "phrase Terminal menor que\n"), 1) << speech;
}

// The game in an 80 x 25 pane, with an opening book of its own; the speech
// log in its folder.
class GameTerminalPlay : public e2e::tmux_test {
 protected:
  void start_game() {
    folder.use_book("e2e4 e7e5\n");
    const std::string command = "cd '" + folder.dir().string() + "' && exec '" +
                                TORVELIN_BINARY_DIR + "/torvelin' --terminal --no-sound " +
                                "--speech-log speech.txt --data '" + folder.path("data").string() +
                                "'";
    ASSERT_TRUE(start(80, 25, command,
                      {"XDG_CONFIG_HOME=" + folder.path("cfg").string(),
                       "ASAN_OPTIONS=detect_leaks=0", "TMUX="}));
    ASSERT_TRUE(shows("Brancas jogam>"));
  }
  // Waits until the pane shows the text.
  bool shows(const std::string& text) {
    return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; }, 1200);
  }
  void keys(std::vector<std::string> names) {
    names.insert(names.begin(), "send-keys");
    run(names);
  }
  std::string speech() const { return game_e2e::read_file(folder.path("speech.txt")); }

  game_e2e::game_folder folder;
};

TEST_F(GameTerminalPlay, AMoveTypedAheadOfTheComputersIsDiscardedWithOneTone) {
  start_game();
  keys({"e", "2", "e", "4", "Enter"});
  ASSERT_TRUE(shows("Pretas jogam>"));
  // "j" hands the move to the computer; the next move is typed at once,
  // before the computer has answered: thrown away, with one tone for all
  // five keys. A line typed after the reply is read from its first key.
  keys({"j", "Enter", "d", "2", "d", "4", "Enter"});
  ASSERT_TRUE(shows("Meu jogo: e7e5"));
  ASSERT_TRUE(shows("Pe\xC3\xA3o\nBrancas jogam>"));
  keys({"x", "y", "z", "Enter"});
  ASSERT_TRUE(shows("Movimento ilegal"));
  const std::string screen = this->screen();
  end_server();
  EXPECT_NE(screen.find("Pe\xC3\xA3o\nBrancas jogam> xyz\nMovimento ilegal"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("d2d4"), std::string::npos) << screen;
  // The tone's length is measured on the real clock here: 90 ms or a little more.
  EXPECT_EQ(game_e2e::occurrences(speech(), "\ntone 330 "), 1) << speech();
}

TEST_F(GameTerminalPlay, TheMagnifierKeySaysATerminalHasNone) {
  start_game();
  keys({"C-M-z"});
  ASSERT_TRUE(wait_for([&](const std::string&) {
    return speech().find("lupa s\xC3\xB3 existe na janela") != std::string::npos;
  }));
  // Nothing was typed: the prompt still takes a move.
  keys({"e", "2", "e", "4", "Enter"});
  EXPECT_TRUE(shows("Pe\xC3\xA3o e2 e4"));
}

}  // namespace
