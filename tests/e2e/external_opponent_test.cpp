// The computer's opponent played by an outside UCI program: stockfish at
// "iniciante" answers e2e4 and is announced like the built-in engine; a
// program that never answers, crashes, names no move or is missing is
// reported once by its name and the reason, and the built-in engine plays
// on; the settings dialog asks for the level as the shipped TALVEK.INI
// names one; the chooser (Shift+F12) lists the ladder and keeps the choice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/game_run.h"

namespace {

using game_e2e::game_folder;

// The configuration of a run with an opponent.
void use_opponent(const game_folder& folder, const std::string& program, const std::string& level) {
  game_e2e::write_file(folder.path("TALVEK.INI"),
                       std::string(game_e2e::talvek_ini) + game_e2e::paused_one_game +
                           "[TORVELIN]\r\nPROGRAMA=" + program + "\r\nNIVEL=" + level + "\r\n");
}

// An executable script in the folder.
std::string script(const game_folder& folder, const std::string& name, const std::string& body) {
  const std::string path = folder.path(name).string();
  game_e2e::write_file(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

std::string stockfish() {
  for (const char* p : {"/usr/games/stockfish", "/usr/bin/stockfish"}) {
    if (::access(p, X_OK) == 0) return p;
  }
  return "";
}

TEST(ExternalOpponent, StockfishAtBeginnerAnswersLikeTheBuiltInEngine) {
  const std::string engine = stockfish();
  ASSERT_FALSE(engine.empty()) << "stockfish is installed by tools/setup.sh";
  game_folder folder;
  folder.use_no_book();
  // The real stockfish, with what passes both ways written down.
  const std::string in_log = folder.path("to_engine.txt").string();
  const std::string out_log = folder.path("from_engine.txt").string();
  script(folder, "engine.sh", "tee '" + in_log + "' | '" + engine + "' | tee '" + out_log + "'\n");
  use_opponent(folder, folder.path("engine.sh").string(), "iniciante");
  const game_e2e::run_result r = folder.run("e2e4<Enter>j<Enter>");
  const std::string screen = game_e2e::dialogue(r.last_screen());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(screen, m, std::regex("Meu jogo: ([a-h][1-8][a-h][1-8])\n")))
      << screen;
  const std::string reply = m[1];
  EXPECT_TRUE(in_order(screen, {"Pretas jogam> j\n", "M\xC3\xA1quina de jogo ligada.\n",
                                "Meu jogo: " + reply + "\n", "Brancas jogam>"}))
      << screen;
  EXPECT_EQ(screen.find("falhou"), std::string::npos) << screen;
  // Said as the built-in engine's reply is: the phrase, then the move spelled.
  std::string spelled;
  for (char c : reply) spelled += "char " + std::to_string(static_cast<int>(c)) + "\n";
  EXPECT_TRUE(in_order(r.speech, {"phrase Meu jogo\n", spelled})) << r.speech;
  // The move came from stockfish, at the level's strength and the default
  // think time of 1 s.
  const std::string sent = game_e2e::read_file(in_log);
  EXPECT_TRUE(in_order(sent, {"uci\n", "setoption name UCI_LimitStrength value true\n",
                              "setoption name UCI_Elo value 1350\n", "isready\n", "ucinewgame\n",
                              "position startpos moves e2e4\n", "go movetime 1000\n"}))
      << sent;
  EXPECT_NE(game_e2e::read_file(out_log).find("bestmove " + reply), std::string::npos);
}

// A program that fails is reported once, when it fails, and the built-in
// engine plays on for the rest of the game.
TEST(ExternalOpponent, FailingProgramIsReportedOnceAndTheBuiltInEnginePlaysOn) {
  struct failing_case {
    const char* what;
    const char* body;                // the program (a shell script of the test)
    std::vector<std::string> shown;  // in this order on the screen
  };
  const failing_case cases[] = {
      // Says it is ready, then never answers a move.
      {"silent",
       "while read -r line; do case \"$line\" in uci) echo uciok;; isready) echo readyok;; "
       "quit) exit 0;; esac; done\n",
       {"M\xC3\xA1quina de jogo ligada.\n", "O engine.sh n\xC3\xA3o respondeu a tempo;",
        "Meu jogo: ", "Brancas jogam> d2d4", "Meu jogo: "}},
      // Answers the first move, then crashes.
      {"crashing",
       "n=0\nwhile read -r line; do case \"$line\" in uci) echo uciok;; isready) echo readyok;; "
       "go*) n=$((n+1)); [ $n -ge 2 ] && exit 3; echo 'bestmove e7e5';; quit) exit 0;; esac; "
       "done\n",
       {"M\xC3\xA1quina de jogo ligada.\n", "Meu jogo: e7e5", "Brancas jogam> d2d4",
        "O engine.sh parou de funcionar;", "Meu jogo: "}},
      // Names no move though the position has moves.
      {"no move",
       "while read -r line; do case \"$line\" in uci) echo uciok;; isready) echo readyok;; "
       "go*) echo 'bestmove (none)';; quit) exit 0;; esac; done\n",
       {"M\xC3\xA1quina de jogo ligada.\n", "O engine.sh n\xC3\xA3o deu nenhum lance;",
        "Meu jogo: ", "Brancas jogam> d2d4", "Meu jogo: "}},
      // Never finishes the handshake.
      {"no handshake",
       "while read -r line; do :; done\n",
       {"M\xC3\xA1quina de jogo ligada.\n", "O engine.sh n\xC3\xA3o respondeu como um",
        "Meu jogo: ", "Brancas jogam> d2d4", "Meu jogo: "}},
      // Answers a move with output that never ends a line: the think time
      // still ends the wait, and the memory stays bounded.
      {"flooding",
       "while read -r line; do case \"$line\" in uci) echo uciok;; isready) echo readyok;; "
       "go*) yes | tr -d '\\n';; quit) exit 0;; esac; done\n",
       {"M\xC3\xA1quina de jogo ligada.\n", "O engine.sh n\xC3\xA3o respondeu a tempo;",
        "Meu jogo: ", "Brancas jogam> d2d4", "Meu jogo: "}},
  };
  for (const failing_case& c : cases) {
    game_folder folder;
    folder.use_no_book();
    script(folder, "engine.sh", c.body);
    use_opponent(folder, folder.path("engine.sh").string(), "clube");
    const game_e2e::run_result r = folder.run("e2e4<Enter>j<Enter>d2d4<Enter>");
    const std::string screen = game_e2e::dialogue(r.last_screen());
    EXPECT_EQ(game_e2e::occurrences(screen, "O engine.sh "), 1) << c.what << "\n" << screen;
    EXPECT_EQ(game_e2e::occurrences(screen, "Meu jogo: "), 2) << c.what << "\n" << screen;
    EXPECT_TRUE(in_order(screen, c.shown)) << c.what << "\n" << screen;
    EXPECT_EQ(game_e2e::occurrences(r.speech, "phrase O engine\n"), 1) << c.what << "\n"
                                                                       << r.speech;
    // Standard error has the detail, with the program's path.
    EXPECT_NE(r.error.find("torvelin: the opponent " + folder.path("engine.sh").string() + ": "),
              std::string::npos)
        << c.what << "\n"
        << r.error;
  }
}

TEST(ExternalOpponent, MissingProgramIsReportedAndTheBuiltInEnginePlays) {
  game_folder folder;
  folder.use_no_book();
  use_opponent(folder, "/nonexistent/chess-engine", "mestre");
  const game_e2e::run_result r = folder.run("e2e4<Enter>j<Enter>");
  const std::string screen = game_e2e::dialogue(r.last_screen());
  EXPECT_TRUE(in_order(screen, {"ligada.\n", "O chess-engine n\xC3\xA3o foi encontrado; o mot",
                                "Meu jogo: ", "Brancas jogam>"}))
      << screen;
  EXPECT_NE(r.error.find("/nonexistent/chess-engine"), std::string::npos) << r.error;
}

// The shipped TALVEK.INI names a level, so the settings dialog always asks
// for it, the ladder weakest first; a TALVEK.INI of the player's own may
// name another.
TEST(ExternalOpponent, SettingsAskForTheLevelAsTheShippedFileNamesOne) {
  game_folder plain;
  const game_e2e::run_result r = plain.run("c<Enter><Enter><Enter>");
  EXPECT_NE(game_e2e::dialogue(r.last_screen()).find("Advers\xC3\xA1rio (novato, iniciante, "),
            std::string::npos)
      << game_e2e::dialogue(r.last_screen());

  game_folder folder;
  use_opponent(folder, "stockfish", "cl\xE1ssico");
  // A bad answer is refused and the level kept; "Forte" is taken.
  const game_e2e::run_result s =
      folder.run("c<Enter><Enter><Enter>nenhum<Enter>c<Enter><Enter><Enter>Forte<Enter>");
  const std::string screen = game_e2e::dialogue(s.last_screen());
  EXPECT_TRUE(in_order(screen, {"Advers\xC3\xA1rio (novato, iniciante, aprendiz,",
                                " cl\xC3\xA1ssico, clube, forte, mestre; Shift+F", "nenhum",
                                "Valor fora dos limites; mantido.", "Advers", "Forte"}))
      << screen;
}

// Shift+F12 at the move prompt: the ladder is heard with the built-in
// engine between the short-think level and the club level; "iniciante" is
// chosen, the next computer move comes from stockfish at that level, and
// the user's TALVEK.INI keeps the choice.
TEST(ExternalOpponent, TheChooserPicksAStockfishLevelAndKeepsIt) {
  const std::string engine = stockfish();
  ASSERT_FALSE(engine.empty()) << "stockfish is installed by tools/setup.sh";
  game_folder folder;
  folder.use_no_book();
  const std::string in_log = folder.path("to_engine.txt").string();
  script(folder, "engine.sh", "tee '" + in_log + "' | '" + engine + "'\n");
  // The program is named, the level is the shipped one (the built-in engine).
  game_e2e::write_file(folder.path("TALVEK.INI"),
                       std::string(game_e2e::talvek_ini) + game_e2e::paused_one_game +
                           "[TORVELIN]\r\nPROGRAMA=" + folder.path("engine.sh").string() + "\r\n");
  const game_e2e::run_result r =
      folder.run("<Shift+F12><Home><Down><Down><Down><Down><Up><Up><Up><Enter>e2e4<Enter>j<Enter>");
  std::string missing;
  EXPECT_TRUE(
      in_order(r.speech,
               {"phrase Escolha o advers\xC3\xA1rio\n", "phrase novato\n",
                "phrase para quem est\xC3\xA1 come\xC3\xA7\x61ndo\n", "phrase iniciante\n",
                "phrase jogador iniciante de torneio\n", "phrase aprendiz\n",
                "phrase cl\xC3\xA1ssico\n", "phrase o motor interno do jogo\n", "phrase clube\n",
                "phrase cl\xC3\xA1ssico\n", "phrase aprendiz\n", "phrase iniciante\n",
                "phrase Advers\xC3\xA1rio escolhido\n", "phrase Meu jogo\n"},
               &missing))
      << missing << " in\n"
      << r.speech;
  const std::string sent = game_e2e::read_file(in_log);
  EXPECT_TRUE(in_order(sent, {"uci\n", "setoption name UCI_Elo value 1350\n",
                              "position startpos moves e2e4\n", "go movetime 1000\n"}))
      << sent;
  const std::string user_ini = game_e2e::read_file(folder.path("cfg") / "talvek" / "TALVEK.INI");
  EXPECT_NE(user_ini.find("[TORVELIN]\r\nNIVEL=iniciante\r\n"), std::string::npos) << user_ini;
}

}  // namespace
