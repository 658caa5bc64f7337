// End-to-end scripts of PGN and FEN: saving as PGN and under a name without
// an extension, restoring a PGN game (picked from several), a PGN game
// refused with the move where it stopped, the PGN beside the study file,
// a start position given with --fen (and a bad one refused), and the FEN
// copied at the move prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_run.h"

namespace {

using game_e2e::typed_lines;
// Every run that ends with these shared quit keys expects exit code 0.
const char* const quit_input = game_e2e::quit_keys;

// Copies a PGN from the source tree's fixtures into the test folder under the same name;
// std::filesystem::copy_file throws if the source is missing or the target already exists.
void copy_fixture(const game_e2e::game_folder& folder, const std::string& name) {
  std::filesystem::copy_file(TORVELIN_SOURCE_DIR "/tests/engine/fixtures/pgn/" + name,
                             folder.path(name));
}

// One run saves twice. "partida.pgn" is written as PGN text with the three moves, while "jogo",
// given without an extension, becomes "jogo.svx", a saved game of 43232 bytes, and no bare "jogo"
// file appears.
TEST(GamePgn, SaveAsPgnAndWithoutExtension) {
  game_e2e::game_folder folder;
  const game_e2e::run_result r = folder.run(
      typed_lines({"e2e4", "e7e5", "g1f3", "g", "partida.pgn", "g", "jogo"}) + quit_input);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  const std::string pgn = game_e2e::read_file(folder.path("partida.pgn"));
  EXPECT_TRUE(in_order(pgn, {"[Event \"Torvelin\"]\n", "[Round \"-\"]\n",
                             "[White \"Jogador\"]\n[Black \"Jogador\"]\n[Result \"*\"]\n\n"
                             "1. e4 e5 2. Nf3 *\n"}))
      << pgn;
  EXPECT_EQ(game_e2e::read_file(folder.path("jogo.svx")).size(), 43232u);
  EXPECT_FALSE(std::filesystem::exists(folder.path("jogo")));
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"Jogo gravado: partida.pgn\n", "Jogo gravado: jogo.svx\n"}))
      << r.last_screen();
  // The speech spells each file name in parts, with the dot said as char 46.
  EXPECT_TRUE(in_order(r.speech, {"phrase Jogo gravado\n", "phrase partida\nchar 46\nphrase pgn\n",
                                  "phrase Jogo gravado\n", "phrase jogo\nchar 46\nphrase svx\n"}))
      << r.speech;
}

// "several.pgn" offers its games in a list that is spoken one by one. Down then Enter picks the
// second game, whose board shows the fool's mate: the white pawns on f3 and g4 and the black queen
// on h4.
TEST(GamePgn, RestoreAGamePickedFromSeveral) {
  game_e2e::game_folder folder;
  copy_fixture(folder, "several.pgn");
  game_e2e::run_result r =
      folder.run(typed_lines({"d2d4", "r", "several.pgn"}) + "<Down><Enter><Dump>" + quit_input);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_TRUE(
      in_order(r.speech, {"phrase Ana \xE2\x80\x93 Bruno\n", "phrase Bruno \xE2\x80\x93 Ana\n",
                          "phrase Jogo restaurado\n", "phrase several\nchar 46\nphrase pgn\n"}))
      << r.speech;
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(game_e2e::rank_cells(r.screens[0], 4), " .  .  .  .  .  .  P  d");
  EXPECT_EQ(game_e2e::rank_cells(r.screens[0], 3), " .  .  .  .  .  P  .  .");

  // The player plays on from the first game, then takes back his move and
  // the last move of the restored game.
  r = folder.run(typed_lines({"r", "several.pgn"}) + "<Enter>" + typed_lines({"b1c3"}) + "<Dump>" +
                 typed_lines({"u", "u"}) + quit_input);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(game_e2e::rank_cells(r.screens[0], 6), " p  .  c  .  .  c  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.screens[0], 3), " .  .  C  .  .  C  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 6), " p  .  c  .  .  .  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 3), " .  .  .  .  .  C  .  .");
}

// Three refusals, each after "Erro ao ler". An illegal move is reported by its move number and
// SAN, a broken file by its line, and a binary file by the bare error alone.
TEST(GamePgn, RefusedGameSaysWhereItStopped) {
  game_e2e::game_folder folder;
  copy_fixture(folder, "illegal_move.pgn");
  copy_fixture(folder, "truncated.pgn");
  game_e2e::write_file(folder.path("binario.pgn"), std::string("\x01\x02\x03", 3));
  const game_e2e::run_result r = folder.run(
      typed_lines({"d2d4", "r", "illegal_move.pgn", "r", "truncated.pgn", "r", "binario.pgn"}) +
      quit_input);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"Erro ao ler\nParou no lance 3. Ke3\n",
                        "Erro ao ler\nArquivo PGN com erro na linha 9\n", "Erro ao ler\n"}))
      << r.last_screen();
  // After each refusal the game in progress stays as it was, with 1. d4 on the board.
  EXPECT_EQ(game_e2e::occurrences(r.speech, "phrase Erro ao ler\n"), 3);
  // The game in progress is whole: 1. d4 played, black to move.
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 4), " .  .  .  P  .  .  .  .");
  EXPECT_NE(r.last_screen().rfind("Pretas jogam>"), std::string::npos);
}

// Answering "s" to the study question after the mate writes "estudo.xad" and a PGN named by the
// same stem. The PGN's Result tag and its closing token are both 0-1, and the mate carries a "#".
TEST(GamePgn, PgnBesideTheStudyFile) {
  game_e2e::game_folder folder;
  const game_e2e::run_result r =
      folder.run(typed_lines({"f2f3", "e7e5", "g2g4", "d8h4"}) + "s" + typed_lines({"estudo.xad"}));
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_FALSE(game_e2e::read_file(folder.path("estudo.xad")).empty());
  const std::string pgn = game_e2e::read_file(folder.path("estudo.pgn"));
  EXPECT_TRUE(in_order(pgn, {"[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n"})) << pgn;
}

// The FEN keeps only white's kingside castling right. Ctrl+F copies the FEN once before e1g1 and
// once after it, so the copy phrase is said twice. Rank 1 then shows the king on g1 and the rook
// on f1.
TEST(GamePgn, StartFromFenAndCopyIt) {
  game_e2e::game_folder folder;
  const std::string fen = "4k3/8/8/8/8/8/4P3/4K2R w K - 0 12";
  game_e2e::run_result r = folder.run("<Ctrl+F>" + typed_lines({"e1g1"}) + "<Ctrl+F>" + quit_input,
                                      "--fen '" + fen + "'");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 1), " .  .  .  .  .  T  R  .");
  EXPECT_EQ(game_e2e::occurrences(r.speech,
                                  "phrase Posi\xC3\xA7\xC3\xA3o FEN copiada para a \xC3\xA1rea de "
                                  "transfer\xC3\xAAncia\nchar 46\n"),
            2)
      << r.speech;

  // The reason is given in Portuguese.
  const std::pair<std::string, std::string> bad[] = {
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "o lado que joga deve ser 'w' ou 'b'"},
      {"8/8/8/8/8/8/4k3/4K3 w - - 0 1",
       "posi\xC3\xA7\xC3\xA3o recusada: o lado que n\xC3\xA3o joga est\xC3\xA1 em xeque"},
      {"nada", "a FEN precisa de pelo menos 4 campos"},
  };
  for (const auto& [b, reason] : bad) {
    // An empty key script is enough, since a bad --fen ends the program before any key is read.
    r = folder.run("", "--fen '" + b + "'");
    EXPECT_EQ(r.exit_code, 2) << b;
    // rfind with a start of 0 checks that stderr begins with the prefix and reason, so nothing may
    // come before them.
    EXPECT_EQ(r.error.rfind("torvelin: FEN inv\xC3\xA1lida: " + reason, 0), 0u) << r.error;
  }
}

}  // namespace
