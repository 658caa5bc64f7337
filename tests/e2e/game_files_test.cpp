// End-to-end scripts of the game's files: saving and restoring a game (and
// going on with repetition and the opening book across the load), refused
// files, the study file of a finished game, the debug log, and the settings
// as the saved game records them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/saved_image.h"
#include "engine/state.h"
#include "tests/e2e/game_run.h"
#include "tests/support/engine_test_util.h"

namespace {

std::string moves(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& m : list) s += m + "<Enter>";
  return s;
}

// The end of a game left with Esc: confirmed, no study file.
const char* const quit_input = "<Esc>sn";

int32_t int_at(const std::string& image, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = v << 8 | static_cast<uint8_t>(image[offset + static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

constexpr size_t image_size = 43232;
constexpr size_t time_limit_offset = 35648;
constexpr size_t depth_offset = 35652;
constexpr size_t game_ply_offset = 544;

// The position after the first g1f3 (ply 3) comes back after every knight
// cycle: at ply 7 before the save, at 11 and 15 after the load, where its
// three earlier occurrences end the game (two of them only counted when the
// load brought back the game's moves).
TEST(GameFiles, SaveQuitRestoreAndRepeat) {
  game_e2e::game_folder folder;
  const std::string cycle = moves({"g1f3", "b8c6", "f3g1", "c6b8"});
  game_e2e::run_result r =
      folder.run(moves({"e2e4", "e7e5"}) + cycle + cycle + moves({"g", "jogo1.svx"}) + quit_input);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"Brancas jogam> g\nQual o nome do arquivo .svx?\njogo1.svx\n"}))
      << r.last_screen();
  const std::string image = game_e2e::read_file(folder.path("jogo1.svx"));
  ASSERT_EQ(image.size(), image_size);
  EXPECT_EQ(int_at(image, game_ply_offset), 10);

  r = folder.run(moves({"r", "jogo1.svx"}) + "<Dump>" + cycle + "<Dump>" + moves({"g1f3"}) + "n");
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(game_e2e::rank_cells(r.screens[0], 4), " .  .  .  .  P  .  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.screens[0], 5), " .  .  .  .  p  .  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.screens[0], 8), " t  c  b  d  r  b  c  t");
  EXPECT_EQ(r.screens[1].find("Empate provocado"), std::string::npos);
  EXPECT_TRUE(in_order(
      game_e2e::dialogue(r.last_screen()),
      {"Brancas jogam> g1f3\nCavalo g1 f3\nEmpate provocado por repeti\xC3\xA7\xC3\xA3o\n"}))
      << r.last_screen();
  EXPECT_EQ(r.exit_code, 0);
}

// A game that is already over when it is restored (PGN or saved game) or
// started from a FEN ends at once as after the move that ended it: the
// result is shown and said between the signals ("Cheque" after a mate), the
// board shows the final position, and shut-down asks for the study file
// without a move prompt in between.
TEST(GameFiles, AGameAlreadyOverEndsWhenRestoredOrStarted) {
  const char* const mate_fen = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
  // The saved game of the fool's mate, as the game saves it.
  engine_test::start_engine();
  engine_test::play_all({"f2f3", "e7e5", "g2g4", "d8h4"});
  std::string mate_image(engine::state_image_size, '\0');
  engine::save_state_image(reinterpret_cast<uint8_t*>(mate_image.data()));

  struct over_case {
    const char* name;
    const char* file;     // the file restored, "" for a start FEN
    std::string content;  // its bytes
    std::string fen;      // the start FEN, when no file
    const char* result;   // the result's text, as shown
    bool check;           // "Cheque" follows it
  };
  const std::string pgn_head = "[Event \"x\"]\n[Site \"?\"]\n[Result \"*\"]\n";
  const over_case cases[] = {
      {"PGN mate", "mate.pgn", pgn_head + "\n1. f3 e5 2. g4 Qh4# *\n", "",
       "0-1 {Pretas: checkmate}", true},
      {"PGN stalemate", "afogado.pgn",
       pgn_head + "[SetUp \"1\"]\n[FEN \"7k/8/6K1/8/8/8/8/5Q2 w - - 0 1\"]\n\n1. Qf7 *\n", "",
       "Jogo terminado em empate", false},
      {"PGN repetition", "repete.pgn",
       pgn_head + "\n1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 *\n", "",
       "Empate provocado por repeti\xC3\xA7\xC3\xA3o", false},
      {"PGN fifty moves", "cinquenta.pgn",
       pgn_head + "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 99 80\"]\n\n80. Ra2 *\n", "",
       "Empate pela regra dos cinq", false},
      {"saved mate", "mate.svx", mate_image, "", "0-1 {Pretas: checkmate}", true},
      {"start FEN mate", "", "", mate_fen, "0-1 {Pretas: checkmate}", true},
      {"start FEN stalemate", "", "", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "Jogo terminado em empate",
       false},
  };
  for (const over_case& c : cases) {
    game_e2e::game_folder folder;
    std::string keys = "n";
    std::string options = "--no-sound";
    if (*c.file != '\0') {
      game_e2e::write_file(folder.path(c.file), c.content);
      keys = moves({"r", c.file}) + keys;
    } else {
      options += " --fen '" + c.fen + "'";
    }
    const game_e2e::run_result r = folder.run(keys, options);
    EXPECT_EQ(r.exit_code, 0) << c.name << r.error;
    const std::string screen = game_e2e::dialogue(r.last_screen());
    // From the result to the study question: no prompt, and "Cheque" after a mate.
    const size_t at = screen.find(c.result);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << screen;
    const size_t study = screen.find("\nDeseja gravar para futuro estudo? n\n", at);
    ASSERT_NE(study, std::string::npos) << c.name << "\n" << screen;
    const std::string between = screen.substr(at, study - at);
    EXPECT_EQ(between.find("jogam>"), std::string::npos) << c.name << "\n" << screen;
    EXPECT_EQ(between.find("\nCheque") != std::string::npos, c.check) << c.name << "\n" << screen;
    EXPECT_TRUE(in_order(
        r.speech, {"buzz\nbuzz\nbuzz\nbuzz\nbuzz\nbuzz\nbuzz\nbuzz\n",
                   "buzz\nbuzz\nbuzz\nbuzz\n" + std::string(c.check ? "phrase Cheque\n" : ""),
                   "phrase Deseja gravar"}))
        << c.name << "\n"
        << r.speech;
    EXPECT_EQ(r.speech.find("phrase Movimento ilegal"), std::string::npos) << c.name;
  }
  const game_e2e::run_result r = [&] {
    game_e2e::game_folder folder;
    game_e2e::write_file(folder.path("mate.svx"), mate_image);
    return folder.run(moves({"r", "mate.svx"}) + "n");
  }();
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 4), " .  .  .  .  .  .  P  d");
}

TEST(GameFiles, BookAndUndoAcrossTheLoad) {
  game_e2e::game_folder folder;
  folder.use_book("e2e4 e7e5 g1f3 h7h6\n");
  game_e2e::run_result r = folder.run(moves({"e2e4", "e7e5", "g1f3", "g", "b.svx"}) + quit_input);
  ASSERT_EQ(game_e2e::read_file(folder.path("b.svx")).size(), image_size);
  r = folder.run(moves({"r", "b.svx", "j", "u", "u"}));
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"Pretas jogam> j\n",
                        "Meu jogo: h7h6\nPe\xC3\xA3o\nBrancas jogam> u\nOk\n"
                        "Pretas jogam> u\nOk\nBrancas jogam>"}))
      << r.last_screen();
  // Both undos worked on moves made before the save.
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 3), " .  .  .  .  .  .  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 1), " T  C  B  D  R  B  C  T");
}

TEST(GameFiles, RefusedFilesChangeNothing) {
  game_e2e::game_folder folder;
  game_e2e::run_result r = folder.run(moves({"e2e4", "g", "ok.svx"}));
  std::string image = game_e2e::read_file(folder.path("ok.svx"));
  ASSERT_EQ(image.size(), image_size);
  game_e2e::write_file(folder.path("short.svx"), image.substr(0, 100));
  game_e2e::write_file(folder.path("foreign.svx"), std::string(image_size, 'x'));
  image[260] = 9;  // the piece code of a8: no such piece
  game_e2e::write_file(folder.path("corrupt.svx"), image);

  r = folder.run(
      moves({"d2d4", "r", "short.svx", "r", "foreign.svx", "r", "corrupt.svx", "r", "none.svx"}));
  EXPECT_EQ(game_e2e::occurrences(r.last_screen(), "Erro ao ler"), 4) << r.last_screen();
  EXPECT_EQ(game_e2e::occurrences(r.speech, "phrase Erro ao ler\n"), 4);
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"corrupt.svx\nErro ao ler\nPretas jogam> r\n"}));
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 4), " .  .  .  P  .  .  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 2), " P  P  P  .  P  P  P  P");
  EXPECT_TRUE(r.last_screen().rfind("Pretas jogam>") != std::string::npos);
}

TEST(GameFiles, SaveErrorsAndGivingUp) {
  game_e2e::game_folder folder;
  std::filesystem::create_directory(folder.path("pasta"));
  const game_e2e::run_result r =
      folder.run(moves({"g", "pasta", "g"}) + "<Esc>" + moves({"r"}) + "<Enter>");
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"pasta\nErro ao gravar\n", "Desistiu...\n", "Desistiu...\nBrancas jogam>"}))
      << r.last_screen();
  EXPECT_TRUE(
      in_order(r.speech, {"phrase Erro ao gravar\n", "phrase Desistiu\n", "phrase Desistiu\n"}));
}

TEST(GameFiles, StudyFileOfFinishedGame) {
  game_e2e::game_folder folder;
  const game_e2e::run_result r =
      folder.run(moves({"f2f3", "e7e5", "g2g4", "d8h4"}) + "s" + moves({"estudo.xad"}));
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"Deseja gravar para futuro estudo? s\n",
                        "Qual o nome do arquivo .xad?\nestudo.xad\n", "Foi um prazer."}))
      << r.last_screen();
  const std::string expected =
      " 8   t  c  b  .  r  b  c  t \r\n"
      " 7   p  p  p  p  .  p  p  p \r\n"
      " 6   .  .  .  .  .  .  .  . \r\n"
      " 5   .  .  .  .  p  .  .  . \r\n"
      " 4   .  .  .  .  .  .  P  d \r\n"
      " 3   .  .  .  .  .  P  .  . \r\n"
      " 2   P  P  P  P  P  .  .  P \r\n"
      " 1   T  C  B  D  R  B  C  T \r\n"
      "     a  b  c  d  e  f  g  h\r\n"
      "------------------------------------------\r\n"
      "d8h4\r\ng2g4\r\ne7e5\r\nf2f3\r\n";
  EXPECT_EQ(game_e2e::read_file(folder.path("estudo.xad")), expected);
}

TEST(GameFiles, DebugLogOnWrittenOff) {
  game_e2e::game_folder folder;
  folder.use_book("e2e4 e7e5\n");
  game_e2e::run_result r = folder.run(moves({"d", "e2e4", "j", "p", "d", "g1f3"}));
  EXPECT_EQ(game_e2e::read_file(folder.path("torvelin.dbg")), "u: e2e4\r\nc: e7e5\r\n");
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"Criando arquivo para debug\n", "M\xC3\xA1quina de jogo pausada.\n",
                        "Debug finalizado\n", "Pretas jogam>"}))
      << r.last_screen();
  // On again: the log starts empty and records checks.
  r = folder.run(moves({"d", "f2f3", "e7e5", "g2g4", "d8h4"}) + "n");
  EXPECT_EQ(game_e2e::read_file(folder.path("torvelin.dbg")),
            "u: f2f3\r\nu: e7e5\r\nu: g2g4\r\nu: d8h4\r\nu: check\r\n");
}

// The settings as the saved game records them: a time beyond the 32-bit
// count and a depth of 0 are refused, a text that is no number takes the
// fallback, an empty answer keeps the value.
TEST(GameFiles, SettingsRefuseBadNumbers) {
  struct setting_case {
    std::string time_answer, depth_answer;  // what the player types
    int32_t time_ms, depth;                 // what the saved game holds
    int refusals;                           // "Valor fora dos limites" announced
  };
  const std::vector<setting_case> cases = {
      {"99999999", "abc", 33554432, 5, 1}, {"2", "0", 120000, 4, 1},
      {"", "12", 33554432, 12, 0},         {"35791", "-3", 35791 * 60000, 4, 1},
      {"35792", "33", 33554432, 4, 2},     {"x1", "", 33554432, 4, 0},
  };
  for (const setting_case& c : cases) {
    game_e2e::game_folder folder;
    const game_e2e::run_result r =
        folder.run(moves({"c", c.time_answer, c.depth_answer, "", "g", "s.svx"}));
    const std::string image = game_e2e::read_file(folder.path("s.svx"));
    ASSERT_EQ(image.size(), image_size) << c.time_answer;
    EXPECT_EQ(int_at(image, time_limit_offset), c.time_ms) << c.time_answer;
    EXPECT_EQ(int_at(image, depth_offset), c.depth) << c.depth_answer;
    EXPECT_EQ(game_e2e::occurrences(r.last_screen(), "Valor fora dos limites; mantido."),
              c.refusals)
        << r.last_screen();
    // The dialogue, now with the opponent's question the shipped TALVEK.INI
    // asks, may scroll its first question off the screen: the speech log
    // holds it all.
    EXPECT_TRUE(in_order(
        r.speech, {"phrase Tempo m\xC3\xA1ximo por lance\n", "phrase N\xC3\xADvel da pesquisa",
                   "phrase Advers\xC3\xA1rio\n", "phrase Vers\xC3\xA3o beta"}))
        << r.speech;
    EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                         {"N\xC3\xADvel da pesquisa (entre 5 e 32)\n",
                          "Vers\xC3\xA3o beta: temporiza\xC3\xA7\xC3\xA3o inativa\n"}))
        << r.last_screen();
  }
}

}  // namespace
