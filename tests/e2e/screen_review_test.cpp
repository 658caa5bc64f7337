// End-to-end scripts of the line editor's two outward keys in the game:
// Alt+Ctrl+F9 (screen review) while a move is typed, and F12 handing the
// word under the cursor to the opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/game_run.h"

namespace {

using namespace game_e2e;

// The board's rows as the review reads them word by word: the rank number,
// then one letter (or dot) per square.
std::vector<std::string> board_rows_read() {
  const char* ranks[8] = {"tcbdrbct", "pppppppp", "........", "........",
                          "........", "........", "PPPPPPPP", "TCBDRBCT"};
  std::vector<std::string> said;
  for (int i = 0; i < 8; ++i) {
    said.push_back("number " + std::to_string(8 - i) + "\n");
    for (const char* p = ranks[i]; *p; ++p)
      said.push_back(*p == '.' ? "char 46\n" : std::string("phrase ") + *p + "\n");
    said.push_back("click\n");
  }
  for (char file = 'a'; file <= 'h'; ++file) said.push_back(std::string("phrase ") + file + "\n");
  return said;
}

}  // namespace

TEST(ScreenReviewInGame, ReadsTheBoardRowsAndAFieldWhileAMoveIsTyped) {
  game_folder folder;
  // "e2", the review: the first row, seven rows down, the files, back up to
  // rank 1, its last square read as a field (Ctrl+F1); then "e4" ends the move.
  const run_result r = folder.run(
      "e2<Ctrl+Alt+F9><PgUp><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
      "<Up><Up><End><Ctrl+Left><Ctrl+F1><Esc>e4<Enter><Dump>");
  EXPECT_EQ(r.exit_code, 255) << r.error;
  std::vector<std::string> said = {"char 50\nbuzz\n"};
  for (const std::string& s : board_rows_read()) said.push_back(s);
  for (const char* s : {"phrase T\nclick\nbuzz\nbuzz\n", "char 101\nchar 52\n", "phrase Pe"})
    said.push_back(s);
  std::string missing;
  EXPECT_TRUE(in_order(r.speech, said, &missing)) << "missing: " << missing << "\n" << r.speech;
  // The move went through: the review left the line being typed as it was.
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(dialogue(r.screens.back()).find("Brancas jogam> e2e4\n"), std::string::npos)
      << r.screens.back();
  EXPECT_EQ(rank_cells(r.screens.back(), 4), " .  .  .  .  P  .  .  .");
}

// At the empty move prompt Alt+Ctrl+F9 (Shift+Ctrl+Alt+F9 where the desktop
// takes it) reviews the screen as it does in a line being typed (Page Up
// reads the first row of the dialogue window); Ctrl+F9 without Alt is still
// refused with "XDOPINF9".
TEST(ScreenReviewInGame, OpensAtTheEmptyMovePrompt) {
  game_folder folder;
  for (const char* review : {"<Ctrl+Alt+F9>", "<Shift+Ctrl+Alt+F9>"}) {
    const run_result r = folder.run(std::string(review) + "<PgUp><Esc><Ctrl+F9><Dump>" + quit_keys);
    EXPECT_EQ(r.exit_code, 0) << review << r.error;
    std::string missing;
    EXPECT_TRUE(in_order(r.speech,
                         {"phrase jogam\n", "buzz\nphrase Vers", "buzz\nbuzz\n",
                          "phrase Op\xC3\xA7\xC3\xA3o inv\xC3\xA1lida"},
                         &missing))
        << review << " missing: " << missing << "\n"
        << r.speech;
    EXPECT_EQ(occurrences(r.speech, "phrase Op\xC3\xA7\xC3\xA3o inv\xC3\xA1lida"), 1) << review;
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(occurrences(dialogue(r.screens.back()), "Op\xC3\xA7\xC3\xA3o inv\xC3\xA1lida"), 1)
        << r.screens.back();
  }
}
