// End-to-end scripts of the game's analysis (menu A): a restored game with
// a planted blunder analysed, called "erro grave" with the mate it allowed,
// walked to and back with the review keys, F5 answering for the position
// looked at, and the game going on as it was after Esc; learning from the
// player's blunder; the games with nothing to analyse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/game_run.h"

namespace {

using game_e2e::typed_lines;

// The speech log without its pauses: what is said, in order.
std::string said(const std::string& speech) {
  std::string out;
  size_t at = 0;
  while (at < speech.size()) {
    size_t end = speech.find('\n', at);
    end = end == std::string::npos ? speech.size() : end + 1;
    if (speech.compare(at, 6, "pause ") != 0) out += speech.substr(at, end - at);
    at = end;
  }
  return out;
}

int count_occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void copy_fixture(const game_e2e::game_folder& folder, const std::string& name) {
  std::filesystem::copy_file(TORVELIN_SOURCE_DIR "/tests/engine/fixtures/pgn/" + name,
                             folder.path(name));
}

TEST(GameReview, PlantedBlunderFoundWalkedAndLeft) {
  game_e2e::game_folder folder;
  copy_fixture(folder, "planted_blunder.pgn");
  std::string walk_to_blunder = "<Home>";
  for (int i = 0; i < 6; ++i) walk_to_blunder += "<Right>";
  const game_e2e::run_result r =
      folder.run(typed_lines({"r", "planted_blunder.pgn", "a"}) + walk_to_blunder + "<Dump>" +
                 "<Left><F5>f6<Enter><Dump><Right><Esc>" + typed_lines({"h5f7"}) + "n");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_TRUE(in_order(
      said(r.speech),
      {"phrase Analisando a partida\n", "number 6\nphrase de\nnumber 6\n",
       // The summary: Black's one blunder.
       "phrase Pretas\nchar 58\nphrase precisão\n", "phrase um erro grave\n",
       "phrase Posição inicial\n",
       // 3...Nf6: a blunder that allowed the mate.
       "phrase Lance\nnumber 3\nchar 44\nphrase Pretas\nchar 58\nphrase Cavalo gê\nnumber "
       "8\nphrase éfe\nnumber 6\n",
       "phrase Erro grave\n", "phrase Melhor\n",
       "phrase Permitia\nchar 58\nphrase Dama agá\nnumber 5\nphrase éfe\nnumber 7\nphrase Toma "
       "Peão xeque\nphrase mate\n",
       "phrase mate em um para as brancas\n",
       // Back one move: White's 3.Qh5, and F5 on f6 there.
       "phrase Lance\nnumber 3\nchar 44\nphrase Brancas\nchar 58\nphrase Dama dê\nnumber 1\n",
       "phrase éfe\nnumber 6\nphrase vazia\n",
       // Forward again, then back to the game, which goes on.
       "phrase Erro grave\n", "phrase Fim da revisão\n",
       "phrase Xeque\nphrase mate\nchar 46\nphrase As "
       "brancas vencem\n"}))
      << r.speech;
  ASSERT_GE(r.screens.size(), 2u);
  const std::string at_blunder = game_e2e::dialogue(r.screens[0]);
  EXPECT_NE(at_blunder.find("Lance 3, Pretas: Cavalo g8 f6."), std::string::npos) << at_blunder;
  EXPECT_NE(at_blunder.find("Erro grave. Melhor: "), std::string::npos) << at_blunder;
  EXPECT_EQ(game_e2e::rank_cells(r.screens[0], 6), " .  .  c  .  .  c  .  .");
  // One move back the board and F5 show the position before 3...Nf6.
  EXPECT_EQ(game_e2e::rank_cells(r.screens[1], 6), " .  .  c  .  .  .  .  .");
  EXPECT_NE(game_e2e::dialogue(r.screens[1]).find("f6 vazia"), std::string::npos) << r.screens[1];
}

TEST(GameReview, LearningFromThePlayersBlunder) {
  game_e2e::game_folder folder;
  copy_fixture(folder, "fools_blunder.pgn");
  const game_e2e::run_result r =
      folder.run(typed_lines({"r", "fools_blunder.pgn", "a"}) + "<End>a" +
                 typed_lines({"xyz", "h", "r", ""}) + "<Esc>" + typed_lines({"d8h4"}) + "n");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_TRUE(
      in_order(said(r.speech),
               {"phrase Brancas\nchar 58\nphrase precisão\n", "phrase um erro grave\n",
                "phrase Aprender com os erros\n", "phrase Seu lance\n", "phrase Movimento ilegal\n",
                "phrase Dica\nchar 58\nphrase mova ", "phrase Melhor\n",
                "phrase Lances melhores achados\nchar 58\n", "phrase Fim da revisão\n",
                "phrase Xeque\nphrase mate\nchar 46\nphrase As pretas vencem\n"}))
      << r.speech;
}

// P in the review keeps the player's mistakes and blunders on the personal
// puzzle list, once: a second P finds them there already. The blunder 2.g4
// is one of them; 1.f3 may be judged a mistake too, as the engine's time
// allows, so the count said is the count kept.
TEST(GameReview, PlayersBlunderKeptAsAPuzzleOnce) {
  game_e2e::game_folder folder;
  copy_fixture(folder, "fools_blunder.pgn");
  const std::filesystem::path data_home = folder.path("share");
  const game_e2e::run_result r = folder.run(
      typed_lines({"r", "fools_blunder.pgn", "a"}) + "<End>pp<Esc>" + typed_lines({"d8h4"}) + "n",
      "--no-sound", "XDG_DATA_HOME='" + data_home.string() + "' ");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  const std::string speech = said(r.speech);
  const std::string kept = "phrase Erros seus guardados nos problemas de xadrez\nchar 58\nnumber ";
  EXPECT_TRUE(in_order(speech, {kept, "phrase Seus erros já estavam nos problemas de xadrez\n",
                                "phrase Fim da revisão\n"}))
      << r.speech;
  const size_t at = speech.find(kept);
  ASSERT_NE(at, std::string::npos) << r.speech;
  const int count_said = std::atoi(speech.c_str() + at + kept.size());
  const std::string list = game_e2e::read_file(data_home / "torvelin/my_puzzles.txt");
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), count_said) << list;
  // The position before 2.g4, with the move that keeps the game.
  const std::string before_g4 = "rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq e6 0 2;";
  const size_t g4 = list.find(before_g4);
  ASSERT_NE(g4, std::string::npos) << list;
  EXPECT_EQ(list.find(before_g4, g4 + 1), std::string::npos) << list;
  EXPECT_EQ(list.rfind("p0001;", 0), 0u) << list;
  EXPECT_EQ(count_occurrences(list, ";personal;"), count_said) << list;
}

TEST(GameReview, NothingToAnalyse) {
  game_e2e::game_folder folder;
  const game_e2e::run_result r = folder.run(typed_lines({"a", "e2e4", "a"}) + game_e2e::quit_keys);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_TRUE(in_order(said(r.speech), {"phrase Não há lances para analisar\n",
                                        "phrase A partida tem um só lance\n"}))
      << r.speech;
}

}  // namespace
