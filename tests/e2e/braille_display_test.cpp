// End to end with a braille display: the game runs headless against a
// private brltty whose virtual display this test plays (tests/support/
// brltty_display.h). The display shows what is said and the board cursor's
// rank; its routing and line keys move the cursor and play a move; a brltty
// that stops leaves the game playing, and one that comes back is used again.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <thread>

#include "tests/e2e/game_run.h"
#include "tests/e2e/tmux_fixture.h"
#include "tests/support/brltty_display.h"

namespace {

using braille_test::display_frame;

// The cell of a file's square on the rank line "1 T C B D R B C T", and the
// routing key over it (the virtual display numbers its cells from 0, as
// BrlAPI does).
size_t file_cell(char file) {
  return 2 + 2 * static_cast<size_t>(file - 'a');
}
std::string route_over(char file) {
  return "Route " + std::to_string(file_cell(file));
}

// A test of a frame: the rank line shown, with dots 7 and 8 under the file
// and under no other cell of the rank.
auto rank_with_cursor(const std::string& rank, char file) {
  return [rank, file](const display_frame& f) {
    if (f.visual.rfind(rank, 0) != 0) return false;
    for (size_t cell = 0; cell < rank.size(); ++cell) {
      if (f.marked(cell) != (cell == file_cell(file))) return false;
    }
    return true;
  };
}

class BrailleDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!braille_test::brltty_installed()) GTEST_SKIP() << "brltty is not installed";
    ASSERT_TRUE(display_.start()) << "the private brltty did not start";
  }

  // Runs the game with the key script in the background, on this display.
  void start_game(const std::string& keys, const std::string& options = "--no-sound") {
    game_ = std::thread([this, keys, options] {
      result_ = folder_.run(keys, options, "BRLAPI_HOST=" + display_.host() + " ");
    });
  }

  // Stops brltty (the game, headless with its script done, then ends).
  void end_game() {
    display_.stop();
    if (game_.joinable()) game_.join();
  }

  void TearDown() override { end_game(); }

  braille_test::brltty_display display_;
  game_e2e::game_folder folder_;
  game_e2e::run_result result_;
  std::thread game_;
};

TEST_F(BrailleDisplay, RoutingAndLineKeysPlayAMoveAndShowTheRank) {
  // Up at the prompt opens the board cursor on a1.
  start_game("<Up>");
  // (The square's words follow once the display's width is known: the
  // first rank may be made while the display is still connecting.)
  ASSERT_TRUE(display_.wait_for(rank_with_cursor("1 T C B D R B C T", 'a'))) << display_.history();
  // A line key: a rank up.
  display_.press("LnUp");
  ASSERT_TRUE(display_.wait_for(rank_with_cursor("2 P P P P P P P P  a2 Pe", 'a')))
      << display_.history();
  // A routing key over e moves the cursor to e2; a second press picks e2.
  display_.press(route_over('e'));
  ASSERT_TRUE(display_.wait_for(rank_with_cursor("2 P P P P P P P P  e2 Pe", 'e')))
      << display_.history();
  // (The second press leaves the display as it was, so brltty sends no new
  // frame: the pick shows when the move is played.)
  display_.press(route_over('e'));
  display_.press("LnUp");
  ASSERT_TRUE(display_.wait_for(rank_with_cursor("3 . . . . . . . .  e3 vazia", 'e')))
      << display_.history();
  display_.press("LnUp");
  ASSERT_TRUE(display_.wait_for(rank_with_cursor("4 . . . . . . . .  e4 vazia", 'e')))
      << display_.history();
  // Picking e4 plays e2e4: the display shows the move's text.
  display_.press(route_over('e'));
  ASSERT_TRUE(display_.wait_for_text("e2e4")) << display_.history();
  // A line key at the prompt opens the board cursor, which kept its place:
  // the rank under it, the pawn on e4, the cursor's dots under it.
  display_.press("LnUp");
  ASSERT_TRUE(display_.wait_for(rank_with_cursor("4 . . . . P . . .  e4 Pe", 'e')))
      << display_.history();
  end_game();
  EXPECT_EQ(result_.exit_code, 255) << result_.error;
  // The move was played: Black's turn was said.
  EXPECT_NE(result_.speech.find("phrase Pretas"), std::string::npos) << result_.speech;
}

// The game in a terminal (real time, keys typed by tmux) with a display
// whose brltty is killed mid-game and started again.
class BrailleTerminal : public e2e::tmux_test {
 protected:
  void SetUp() override {
    e2e::tmux_test::SetUp();
    if (IsSkipped()) return;
    if (!braille_test::brltty_installed()) GTEST_SKIP() << "brltty is not installed";
    ASSERT_TRUE(display_.start()) << "the private brltty did not start";
  }
  bool shows(const std::string& text) {
    return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; }, 1200);
  }
  void keys(std::vector<std::string> names) {
    names.insert(names.begin(), "send-keys");
    run(names);
  }
  std::string speech() const { return game_e2e::read_file(folder_.path("speech.txt")); }

  braille_test::brltty_display display_;
  game_e2e::game_folder folder_;
};

TEST_F(BrailleTerminal, AKilledBrlttyLeavesTheGamePlayingAndARestartedOneIsUsedAgain) {
  const std::string command = "cd '" + folder_.dir().string() + "' && exec '" +
                              TORVELIN_BINARY_DIR + "/torvelin' --terminal --no-sound " +
                              "--speech-log speech.txt";
  ASSERT_TRUE(start(80, 25, command,
                    {"XDG_CONFIG_HOME=" + folder_.path("cfg").string(),
                     "ASAN_OPTIONS=detect_leaks=0", "TMUX=", "BRLAPI_HOST=" + display_.host()}));
  ASSERT_TRUE(shows("Brancas jogam>"));
  keys({"e", "2", "e", "4", "Enter"});
  // The move as it is said, "e2 e4".
  ASSERT_TRUE(display_.wait_for_text("e2 e4")) << display_.history();
  ASSERT_TRUE(shows("Pretas jogam>"));
  // brltty dies: the game goes on, speaking, and says nothing of it.
  display_.stop(SIGKILL);
  const size_t said_before = speech().size();
  keys({"d", "7", "d", "5", "Enter"});
  ASSERT_TRUE(shows("d7d5"));
  ASSERT_TRUE(shows("Brancas jogam>"));
  // The move is said ("Pe\xC3\xA3o", "d7 d5"), then whose turn it is.
  EXPECT_TRUE(wait_for(
      [&](const std::string&) {
        return speech().find("phrase Brancas", said_before) != std::string::npos;
      },
      400))
      << speech();
  // brltty comes back: the display is taken again while the game waits.
  ASSERT_TRUE(display_.start());
  ASSERT_TRUE(display_.wait_for([](const braille_test::display_frame& f) {
    return f.visual.find_first_not_of(' ') != std::string::npos;
  })) << display_.history();
  keys({"g", "1", "f", "3", "Enter"});
  ASSERT_TRUE(display_.wait_for_text("g1 f3")) << display_.history();
  const std::string screen = this->screen();
  EXPECT_EQ(screen.find("braille"), std::string::npos) << screen;
}

}  // namespace

// A LINHA the game does not understand is said and shown at the start, with
// its value; the game goes on without a display (none is pointed at).
TEST(BrailleSetting, AValueNotUnderstoodIsSaidAndTheGamePlaysOn) {
  game_e2e::game_folder folder;
  game_e2e::write_file(folder.path("TALVEK.INI"),
                       std::string(game_e2e::talvek_ini) + "[BRAILLE]\r\nLINHA=talvez\r\n");
  const game_e2e::run_result r =
      folder.run(game_e2e::typed_lines({"e2e4"}) + game_e2e::quit_keys + "n");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  std::string missing;
  EXPECT_TRUE(in_order(
      r.speech,
      {"phrase A linha braille no TALVEK", "phrase fica auto\n", "talvez", "phrase Meu jogo\n"},
      &missing))
      << missing << " in\n"
      << r.speech;
  const std::string dialogue = game_e2e::dialogue(r.last_screen());
  EXPECT_NE(dialogue.find("O valor recusado:"), std::string::npos) << dialogue;
  EXPECT_NE(dialogue.find("\ntalvez.\n"), std::string::npos) << dialogue;
  EXPECT_NE(r.error.find("talvez"), std::string::npos) << r.error;
}
