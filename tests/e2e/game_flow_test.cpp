// End-to-end scripts of the game's flow under the shipped TALVEK.INI: a
// stray Esc that never ends the game (strict confirmations), a restored PGN
// game the computer plays on, the restore's refusals each told in its own
// words, the file chooser listing PGN files, a new game asked for at the
// end, and the new-game command asking before it throws a game away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/game_run.h"

namespace {

using game_e2e::game_folder;
using game_e2e::occurrences;

// A run's configuration: the voice of every run, then lines of its own; the
// keys it lacks come from the shipped file.
void configure(const game_folder& folder, const std::string& lines) {
  game_e2e::write_file(folder.path("TALVEK.INI"), std::string(game_e2e::talvek_ini) + lines);
}

const char* const sample_pgn =
    "[Event \"Treino\"]\n[White \"Ana\"]\n[Black \"Bia\"]\n[Result \"*\"]\n\n1. e4 e5 *\n";

// A stray Esc and a move typed after it: with the shipped strict
// confirmations the move is played; without the key, as designed, the keys
// answer the questions and name a study file.
TEST(GameFlow, StrayEscBeforeAMove) {
  struct stray_case {
    const char* lines;  // the run's own configuration lines
    int exit_code;
    bool files_written;  // "d4" and "d4.pgn"
    std::vector<std::string> said;
    int computer_moves;
  };
  const stray_case cases[] = {
      {"",
       255,
       false,
       {"phrase Confirma fim\n", "buzz\n", "phrase Confirma fim\n", "phrase A partida continua\n",
        "phrase Meu jogo\n"},
       2},
      {"[XADREZ]\r\nCOMPUTADOR=\r\nCONFIRMACAO=\r\nNOVAPARTIDA=N\r\n",
       0,
       true,
       {"phrase Confirma fim\n", "phrase Deseja gravar para futuro estudo\n"},
       0},
  };
  for (const stray_case& c : cases) {
    game_folder folder;
    configure(folder, c.lines);
    const game_e2e::run_result r = folder.run("e2e4<Enter><Esc>d2d4<Enter>");
    EXPECT_EQ(r.exit_code, c.exit_code) << c.lines << r.error;
    EXPECT_EQ(std::filesystem::exists(folder.path("d4")), c.files_written) << c.lines;
    EXPECT_EQ(std::filesystem::exists(folder.path("d4.pgn")), c.files_written) << c.lines;
    std::string missing;
    EXPECT_TRUE(in_order(r.speech, c.said, &missing)) << c.lines << " not said: " << missing;
    EXPECT_EQ(occurrences(r.speech, "phrase Meu jogo\n"), c.computer_moves) << c.lines;
  }
  // Under the shipped file the move was played on the board.
  game_folder folder;
  configure(folder, "");
  const game_e2e::run_result r = folder.run("e2e4<Enter><Esc>d2d4<Enter>");
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"Confirma fim? d\n", "A partida continua.\n", "Brancas jogam> d2d4\n",
                        "Pe\xC3\xA3o d2 d4\n", "Meu jogo: "}))
      << r.last_screen();
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 2), " P  P  P  .  .  P  P  P");
}

// After a PGN game is restored the computer plays the shipped side and the
// game says so; a user's file holding only an opponent's level leaves the
// computer playing too.
TEST(GameFlow, TheComputerPlaysOnAfterARestore) {
  struct restore_case {
    const char* name;
    const char* lines;
    const char* keys;
    std::vector<std::string> shown;
  };
  const restore_case cases[] = {
      {"PgnRestored",
       "",
       "r<Enter>partida1.pgn<Enter>g1f3<Enter>",
       {"Jogo restaurado: partida1.pgn\n", "Brancas jogam.\nO computador joga com as pretas.\n",
        "Brancas jogam> g1f3\n", "Meu jogo: "}},
      {"LevelOnly",
       "[TORVELIN]\r\nNIVEL=iniciante\r\n",
       "e2e4<Enter>",
       {"Brancas jogam> e2e4\n", "Meu jogo: "}},
  };
  for (const restore_case& c : cases) {
    game_folder folder;
    configure(folder, c.lines);
    game_e2e::write_file(folder.path("partida1.pgn"), sample_pgn);
    const game_e2e::run_result r = folder.run(c.keys);
    EXPECT_EQ(r.exit_code, 255) << c.name << r.error;
    std::string missing;
    EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()), c.shown, &missing))
        << c.name << " missing: " << missing << "\n"
        << r.last_screen();
    EXPECT_EQ(occurrences(r.speech, "phrase Meu jogo\n"), 1) << c.name;
  }
}

// A missing, an empty and a non-PGN file are each refused with a sentence
// of their own after "Erro ao ler"; the game goes on untouched.
TEST(GameFlow, RestoreRefusalsSayWhy) {
  game_folder folder;
  game_e2e::write_file(folder.path("vazio.pgn"), "");
  game_e2e::write_file(folder.path("binario.pgn"), std::string("\x01\x02\x03\x00xadrez", 10));
  const game_e2e::run_result r = folder.run(game_e2e::typed_lines(
      {"e2e4", "r", "nada.pgn", "r", "vazio.pgn", "r", "binario.pgn", "r", "nada"}));
  EXPECT_EQ(r.exit_code, 255) << r.error;
  std::string missing;
  EXPECT_TRUE(
      in_order(r.speech,
               {"phrase Erro ao ler\n", "phrase Arquivo n\xC3\xA3o encontrado\n",
                "phrase Erro ao ler\n", "phrase O arquivo est\xC3\xA1 vazio\n",
                "phrase Erro ao ler\n", "phrase O arquivo n\xC3\xA3o est\xC3\xA1 no formato PGN\n",
                "phrase Erro ao ler\n", "phrase Arquivo n\xC3\xA3o encontrado\n"},
               &missing))
      << missing;
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"Erro ao ler\nO arquivo n\xC3\xA3o est\xC3\xA1 no formato PGN.\n"}))
      << r.last_screen();
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 4), " .  .  .  .  P  .  .  .");
}

// The restore's file list holds saved games and PGN files, nothing else.
TEST(GameFlow, RestoreListsSavedGamesAndPgnFiles) {
  game_folder folder;
  game_e2e::write_file(folder.path("jogo.svx"), "x");
  game_e2e::write_file(folder.path("partida.pgn"), sample_pgn);
  game_e2e::write_file(folder.path("notas.txt"), "x");
  const game_e2e::run_result r = folder.run("r<Enter><Tab><Dump><Esc>");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_NE(r.screens[0].find("jogo.svx"), std::string::npos) << r.screens[0];
  EXPECT_NE(r.screens[0].find("partida.pgn"), std::string::npos) << r.screens[0];
  EXPECT_EQ(r.screens[0].find("notas.txt"), std::string::npos) << r.screens[0];
}

// NOVAPARTIDA (shipped): the end of a game asks "Nova partida?"; a stray
// key is refused, yes starts a game afresh, no ends the program.
TEST(GameFlow, NewGameAfterTheEnd) {
  game_folder folder;
  configure(folder, "[XADREZ]\r\nCOMPUTADOR=\r\n");
  const game_e2e::run_result r =
      folder.run(game_e2e::typed_lines({"f2f3", "e7e5", "g2g4", "d8h4"}) + "nxs" +
                 game_e2e::typed_lines({"e2e4"}) + "<Esc>snn");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_EQ(occurrences(r.speech, "phrase Nova partida\n"), 3);
  std::string missing;
  EXPECT_TRUE(
      in_order(r.speech,
               {"phrase As pretas vencem\n", "phrase Nova partida\n", "buzz\n", "phrase Nova partida\n",
                "phrase Confirma fim\n", "phrase Nova partida\n", "phrase Foi um prazer\n"},
               &missing))
      << missing;
  // The second game: e2e4 alone on a fresh board.
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 4), " .  .  .  .  P  .  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 5), " .  .  .  .  .  .  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 7), " p  p  p  p  p  p  p  p");
}

// The new-game command over a game with moves asks first (strict answers);
// over a game without moves it does not.
TEST(GameFlow, NewGameCommandAsksBeforeThrowingAGameAway) {
  game_folder folder;
  const game_e2e::run_result r = folder.run(game_e2e::typed_lines({"n", "e2e4", "n"}) + "n" +
                                            game_e2e::typed_lines({"n"}) + "s");
  EXPECT_EQ(r.exit_code, 255) << r.error;
  EXPECT_EQ(occurrences(r.speech, "phrase Abandona a partida em curso\n"), 2);
  std::string missing;
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"Pretas jogam> n\nAbandona a partida em curso? n\nA partida continua.\n",
                        "Pretas jogam> n\nAbandona a partida em curso? s\nBrancas jogam>"},
                       &missing))
      << missing << "\n"
      << r.last_screen();
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 2), " P  P  P  P  P  P  P  P");
}

}  // namespace
