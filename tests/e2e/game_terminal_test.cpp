// End to end: the game in a terminal smaller than its 80 x 25 screen, under
// tmux: one warning, written and spoken, that the screen is cut.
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

}  // namespace
