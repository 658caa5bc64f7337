// End-to-end scripts of the puzzle mode (the letter E at the move prompt):
// a mate in two solved (the first move, the announced reply, the mate,
// "Correto"), a puzzle missed, a hint, and the rating moving both ways and
// kept in the user's data folder; a corrupt progress file renamed aside; no
// puzzle at all answered aloud; the game's position back after leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/game_run.h"

namespace {

using game_e2e::fs::path;

// The player's personal list: a mate in two, then a back-rank mate in one,
// then a line that is no puzzle.
const char* const personal_list =
    "p0001;r5k1/5ppp/8/8/8/8/3Q1PPP/3R2K1 w - - 0 1;d2d8 a8d8 d1d8;mate2 personal;1500\n"
    "p0002;6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1;a1a8;mate1 personal;1500\n"
    "not a puzzle\n";

class PuzzleMode : public ::testing::Test {
 protected:
  void SetUp() override {
    data_home = folder.path("share");
    game_e2e::fs::create_directories(data_home / "torvelin");
  }
  game_e2e::run_result run(const std::string& keys) {
    return folder.run(keys, "--no-sound", "XDG_DATA_HOME='" + data_home.string() + "' ");
  }
  std::string progress() { return game_e2e::read_file(data_home / "torvelin/puzzle_progress.txt"); }

  game_e2e::game_folder folder;
  path data_home;
};

TEST_F(PuzzleMode, SolvesAMateInTwoMissesOneTakesAHintAndTheRatingMovesBothWays) {
  game_e2e::write_file(data_home / "torvelin/my_puzzles.txt", personal_list);
  const game_e2e::run_result r =
      run("E<Enter><F3>d2d8<Enter>d1d8<Enter>a1a7<Enter>a1b1<Enter>D<Enter>D<Enter>a1a8<Enter>"
          "<Esc>" +
          std::string(game_e2e::quit_keys));
  std::string missing;
  EXPECT_TRUE(
      in_order(r.speech,
               {"phrase linhas com erro no arquivo de problemas foram ignoradas",
                "phrase Sua classifica\xC3\xA7\xC3\xA3o\n", "number 1500", "phrase Novo problema",
                "phrase Brancas\nphrase jogam",
                // F3 on the puzzle's position: the queen of d2
                "phrase Dama", "number 2",
                // the first move, its answer, the reply as a computer move
                "phrase Correto", "phrase Meu jogo", "phrase Torre\nphrase Toma\nphrase Dama",
                // the mate, then Correto and the rating up
                "phrase Xeque\nphrase mate", "phrase Correto", "phrase Problema resolvido",
                "phrase Sua classifica\xC3\xA7\xC3\xA3o sobe para\nnumber 1516",
                // the second puzzle: two wrong moves, the rating down once, the offer
                "phrase N\xC3\xA3o \xC3\xA9 esse lance",
                "phrase Sua classifica\xC3\xA7\xC3\xA3o cai para\nnumber 1499",
                "phrase N\xC3\xA3o \xC3\xA9 esse lance", "phrase Quer uma dica",
                // the hint: the piece, then its square
                "phrase Dica", "phrase Torre", "phrase Dica", "number 1", "phrase Correto",
                "phrase Problema resolvido", "phrase Fim dos problemas"},
               &missing))
      << missing << "\n"
      << r.speech;
  EXPECT_EQ(game_e2e::occurrences(r.speech, "phrase N\xC3\xA3o \xC3\xA9 esse lance"), 2);
  EXPECT_EQ(game_e2e::occurrences(r.speech, "cai para"), 1) << "one fault lowers it once";
  EXPECT_EQ(progress(), "rating 1499\nsolved 1\nstreak 0\ndone p0001\ndone p0002\n");
  // Back in the game: its start position on the board.
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 1), " T  C  B  D  R  B  C  T");
}

TEST_F(PuzzleMode, TheSolutionIsPlayedOutAndTheNextPuzzleFollows) {
  game_e2e::write_file(data_home / "torvelin/my_puzzles.txt", personal_list);
  const game_e2e::run_result r =
      run("E<Enter>S<Enter>C<Enter><Esc>" + std::string(game_e2e::quit_keys));
  std::string missing;
  EXPECT_TRUE(in_order(
      r.speech,
      {"cai para\nnumber 1484", "phrase Solu\xC3\xA7\xC3\xA3o", "phrase Dama", "phrase Meu jogo",
       "phrase Solu\xC3\xA7\xC3\xA3o", "phrase Xeque\nphrase mate", "phrase Novo problema",
       "phrase Classifica\xC3\xA7\xC3\xA3o", "number 1484", "resolvidos\nsound _zero.wav"},
      &missing))
      << missing << "\n"
      << r.speech;
  EXPECT_EQ(progress(), "rating 1484\nsolved 0\nstreak 0\ndone p0001\n");
}

TEST_F(PuzzleMode, ACorruptProgressFileIsRenamedAsideAndAFreshOneBegun) {
  game_e2e::write_file(data_home / "torvelin/my_puzzles.txt", personal_list);
  game_e2e::write_file(data_home / "torvelin/puzzle_progress.txt", "rating banana\n\x01\x02");
  const game_e2e::run_result r =
      run("E<Enter>d2d8<Enter>d1d8<Enter><Esc>" + std::string(game_e2e::quit_keys));
  EXPECT_NE(r.speech.find("phrase O arquivo de progresso dos problemas estava danificado"),
            std::string::npos)
      << r.speech;
  EXPECT_EQ(game_e2e::read_file(data_home / "torvelin/puzzle_progress.txt.corrupt"),
            "rating banana\n\x01\x02");
  EXPECT_EQ(progress(), "rating 1516\nsolved 1\nstreak 1\ndone p0001\n");
  EXPECT_NE(r.error.find("renamed"), std::string::npos);
}

TEST_F(PuzzleMode, NoPuzzleFileIsAnsweredAloudAndTheGameGoesOn) {
  folder.use_no_book();
  game_e2e::fs::remove(folder.path("data") / "puzzles");
  const game_e2e::run_result r = run("E<Enter>e2e4<Enter>" + std::string(game_e2e::quit_keys));
  EXPECT_NE(r.speech.find("phrase N\xC3\xA3o h\xC3\xA1 problemas"), std::string::npos) << r.speech;
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 4), " .  .  .  .  P  .  .  .");
}

}  // namespace
