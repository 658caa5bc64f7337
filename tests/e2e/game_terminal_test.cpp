// End to end: the game in a terminal smaller than its 80 x 25 screen, under
// tmux: one warning, written and spoken, that the screen is cut.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/game_run.h"

namespace {

TEST(GameTerminal, ASmallTerminalIsWarnedOfOnce) {
  const std::string tmux = e2e::find_program("tmux");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
#ifndef TORVELIN_HAVE_DISPLAY_TERMINAL
  GTEST_SKIP() << "the terminal display is not part of this build";
#endif
  game_e2e::game_folder folder;
  const std::string socket = "torvelin-game-" + std::to_string(getpid());
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder.path("cfg").string(),
                                        "ASAN_OPTIONS=detect_leaks=0", "TMUX="};
  auto tmux_run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {tmux, "-L", socket, "-f", "/dev/null"});
    return e2e::run(args, env, 10000);
  };
  const std::string command = "cd '" + folder.dir().string() + "' && exec '" + TORVELIN_BINARY_DIR +
                              "/torvelin' --terminal --no-sound " +
                              "--speech-log speech.txt --data '" + TORVELIN_BINARY_DIR +
                              "/share/torvelin'";
  ASSERT_EQ(tmux_run({"new-session", "-d", "-x", "70", "-y", "20", command}).exit_code, 0);
  // The game speaks in real time: the prompt comes after the start-up lines.
  std::string screen;
  for (int i = 0; i < 600 && screen.find("Brancas jogam>") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = tmux_run({"capture-pane", "-p"}).output;
  }
  tmux_run({"kill-server"});
  EXPECT_EQ(game_e2e::occurrences(screen, "Terminal menor que 80x25: tela cortada."), 1) << screen;
  const std::string speech = game_e2e::read_file(folder.path("speech.txt"));
  EXPECT_EQ(game_e2e::occurrences(speech, "phrase Terminal menor que\n"), 1) << speech;
}

}  // namespace
