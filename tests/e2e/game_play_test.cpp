// End-to-end scripts of the game: start-up, moves and results, the board
// cursor, the computer's replies and the menu commands, run headless and
// checked on the last screen and in the speech log.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_run.h"

namespace {

// One script: what the screen and the speech log must show, in order.
struct script_case {
  std::string name;                 // test name
  std::string book;                 // opening book lines ("" = the shipped book)
  std::string keys;                 // the key script
  int exit_code;                    // 0 normal end, 255 script exhausted
  std::vector<std::string> shown;   // pieces of the last screen, in order
  std::vector<std::string> said;    // pieces of the speech log, in order
  std::vector<std::string> absent;  // pieces the last screen must not hold
};

void PrintTo(const script_case& c, std::ostream* os) {
  *os << c.name;
}

// A sequence of moves typed at the prompt, each ended by Enter.
std::string moves(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& m : list) s += m + "<Enter>";
  return s;
}

const std::string stalemate_moves =
    moves({"e2e3", "a7a5", "d1h5", "a8a6", "h5a5", "h7h5", "h2h4", "a6h6", "a5c7", "f7f6", "c7d7",
           "e8f7", "d7b7", "d8d3", "b7b8", "d3h7", "b8c8", "f7g6", "c8e6"});
const std::string fools_mate_by_black = moves({"f2f3", "e7e5", "g2g4", "d8h4"});
const std::string fools_mate_by_white = moves({"e2e4", "f7f6", "d2d4", "g7g5", "d1h5"});
const std::string promotion_moves =
    moves({"d2d4", "e7e5", "d4e5", "e8e7", "e5e6", "e7f6", "e6e7", "a7a6", "e7e8c"});

std::vector<script_case> cases() {
  return {
      {"StartUp",
       "",
       "",
       255,
       {"Quadrivel - QUERNAL - v1.0\n", "Motor de xadrez: Torvelin\n", "Vers\xC3\xA3o 1.0",
        "Aperte F9 para acionar o menu.", "Brancas jogam>"},
       {"phrase Quadrivel\n", "phrase QUERNAL\n", "phrase v\nnumber 1\n",
        "phrase Aperte F\nnumber 9\n", "phrase Brancas\nphrase jogam\n"},
       {}},
      {"FoolsMateByBlack",
       "",
       (fools_mate_by_black + "n"),
       0,
       {"Pretas jogam> d8h4\nDama d8 h4\n0-1 {Pretas: checkmate}\nCheque\n",
        "Deseja gravar para futuro estudo? n\n", "Foi um prazer.  Compartilhe e disfrute!"},
       {"buzz\nbuzz\nbuzz\nbuzz\nbuzz\nbuzz\nbuzz\nbuzz\n",
        "phrase Xeque\nphrase mate\nchar 46\npause 250\nphrase As pretas vencem\n",
        "buzz\nbuzz\nbuzz\nbuzz\nphrase Cheque\n", "phrase Foi um prazer\n"},
       {}},
      {"FoolsMateByWhite",
       "",
       (fools_mate_by_white + "n"),
       0,
       {"Brancas jogam> d1h5\nDama d1 h5\n1-0 {Brancas: checkmate}\nCheque\n", "Foi um prazer."},
       {"phrase Xeque\nphrase mate\n", "phrase As brancas vencem\n", "phrase Cheque\n"},
       {}},
      {"Stalemate",
       "",
       (stalemate_moves + "n"),
       0,
       {"Brancas jogam> c8e6\nDama c8 e6\nJogo terminado em empate\nDeseja gravar"},
       {"phrase Empate por afogamento\n"},
       {}},
      {"IllegalMoveAndText",
       "",
       (moves({"e2e4", "e7e5", "d1h5", "f7f6", "xyz"}) + "x<Esc><Enter>"),
       255,
       {"Pretas jogam> f7f6\nPe\xC3\xA3o Movimento ilegal.\nA pe\xC3\xA7"
        "a est\xC3\xA1 cravada.\nPretas jogam> xyz\nMovimento ilegal.\n"
        "Use a nota\xC3\xA7\xC3\xA3o de coordenadas.\nExemplo: d2d4, ou numa "
        "promo\xC3\xA7\xC3\xA3o f7f8Q.\n"
        "Pretas jogam>",
        "Movimento ilegal.\nUse a nota", "Pretas jogam>"},
       {"phrase Movimento ilegal\n",
        "phrase A pe\xC3\xA7"
        "a est\xC3\xA1 cravada\n"},
       {"Use a nota\xC3\xA7\xC3\xA3o de coordenadas.\nExemplo: d2d4, ou numa "
        "promo\xC3\xA7\xC3\xA3o f7f8Q.\n"
        "Pretas jogam> f7f6"}},
      // Both knights reach e2: the question is answered with the second.
      {"AmbiguousMoveAnsweredByNumber",
       "",
       moves({"e2e4", "e7e5", "b1c3", "b8c6", "Ce2", "2"}),
       255,
       {"Brancas jogam> Ce2\nQual lance: Cavalo c3 e2 ou Cavalo g1 e2\n?\n2\nCavalo g1 e2\n"
        "Pretas jogam>"},
       {"phrase Qual lance\n", "phrase Cavalo\nphrase c\xC3\xAA\nnumber 3\n", "phrase ou\n",
        "phrase Cavalo\nphrase g\xC3\xAA\nnumber 1\n",
        "char 50\nphrase Cavalo\nphrase g\xC3\xAA\nnumber 1\nphrase \xC3\xA9\nnumber 2\nphrase "
        "Pretas\n"},
       {"Movimento ilegal"}},
      {"BoardCursorMove",
       "",
       "<Up><Right><Right><Right><Up><Enter><Backspace><Right><Enter><Up><Up><Enter>",
       255,
       {"Brancas jogam> e2e4\nPe\xC3\xA3o e2 e4\nPretas jogam>"},
       {"click\nclick\nphrase Torre\nphrase Branca\nchar 97\nchar 49\n",
        "phrase Dama\nphrase Branca\nchar 100\nchar 49\n",
        "phrase Pe\xC3\xA3o\nphrase Branco\nchar 100\nchar 50\nphrase Pe\xC3\xA3o\nphrase "
        "Branco\nchar 101\nchar 50\n"
        "char 101\nchar 51\nchar 101\nchar 52\nbuzz\nphrase \xC3\xA9\nnumber 2\nphrase "
        "\xC3\xA9\nnumber 4\n"},
       {}},
      {"BoardCursorEdgeAndEsc",
       "",
       "<Up><Down><Esc>",
       255,
       {"Cursor fechado.\nBrancas jogam>"},
       {"phrase Torre\nphrase Branca\nchar 97\nchar 49\nbuzz\nphrase Torre\nphrase Branca\nchar "
        "97\nchar 49\n",
        "buzz\nphrase Cursor fechado\n"},
       {}},
      {"PromotionToKnight",
       "",
       promotion_moves,
       255,
       {"Brancas jogam> e7e8c\nPe\xC3\xA3o e7 e8\npromove a Cavalo\nCheque\nPretas jogam>"},
       {"char 101\nchar 55\nchar 101\nchar 56\nchar 99\n", "phrase Cheque\n"},
       {}},
      {"ComputerCapturesAndChecks",
       "e2e4 d7d5 e4d5 d8d5 b1c3 d5e5\n",
       (moves({"e2e4", "j", "e4d5", "b1c3"})),
       255,
       {"M\xC3\xA1quina de jogo ligada.\nMeu jogo: d7d5\nPe\xC3\xA3o\nBrancas jogam> e4d5\n"
        "Pe\xC3\xA3o e4 d5\nToma Pe\xC3\xA3o\nMeu jogo: d8d5\nDama Toma Pe\xC3\xA3o\nBrancas "
        "jogam> "
        "b1c3\nCavalo b1 c3\nMeu jogo: d5e5\nDama Cheque\nBrancas jogam>"},
       {"phrase Meu jogo\n", "char 100\nchar 55\nchar 100\nchar 53\n",
        "phrase Dama\nphrase Toma\nphrase Pe", "phrase Cheque\n"},
       {}},
      // The line's own character decides: a J typed after an erased key
      // hands the move to the computer at once.
      {"JAfterErasedKey",
       "e2e4 e7e5\n",
       moves({"e2e4"}) + "x<Backspace>j<Enter>",
       255,
       {"Pretas jogam> j\nM\xC3\xA1quina de jogo ligada.\nMeu jogo: e7e5\nPe\xC3\xA3o\nBrancas "
        "jogam>"},
       {"phrase Meu jogo\n"},
       {}},
      {"UndoAfterComputerMove",
       "e2e4 e7e5\n",
       moves({"e2e4", "j", "u", "e7e6"}),
       255,
       {"Meu jogo: e7e5\nPe\xC3\xA3o\nBrancas jogam> u\nOk\nPretas jogam> "
        "e7e6\nPe\xC3\xA3o e7 e6\nBrancas jogam>"},
       {"phrase Ok\n"},
       {}},
      // A game with moves is thrown away only after a yes (CONFIRMACAO).
      {"NewGame",
       "",
       moves({"e2e4", "e7e5", "n"}) + "s",
       255,
       {"Brancas jogam> n\nAbandona a partida em curso? s\nBrancas jogam>"},
       {},
       {}},
      // 't' in the menu searches after the first entry (which starts with T):
      // it fails, and the second 't' searches again from the top. The second
      // answer counts the time the start-up and menu speech took (0 or 1 s).
      // The first answer (typed 't') has scrolled off the dialogue by the
      // end, under three menus of fourteen lines: the speech log holds it.
      {"ElapsedTimeByLetterAndMenu",
       "",
       "t<Enter><F9>t<Enter><F9>tt<Enter><F9><Esc><F12>",
       255,
       {"\nOp\xC3\xA7\xC3\xA3o inv\xC3\xA1lida, aperte F9 para menu\nBrancas jogam>\nUse as setas "
        "para op",
        "\nT\n", " segundos.\nBrancas jogam>\n", "Use as setas para op",
        "\nOp\xC3\xA7\xC3\xA3o inv\xC3\xA1lida, aperte F9 para menu\n",
        "Brancas jogam> Op\xC3\xA7\xC3\xA3o inv\xC3\xA1lida, aperte F9\n para menu\nBrancas "
        "jogam>"},
       {"char 116\n", "phrase segundos\n", "phrase Use as setas para op",
        "phrase T\nchar 45\npause 150\nphrase Informar tempo de jogo\nbuzz\n", "phrase Op",
        "phrase Informar tempo de jogo\nbuzz\nphrase T\nchar 45\npause 150\nphrase Informar tempo "
        "de jogo\n",
        "phrase segundos\n"},
       {}},
      {"MenuChoosesByArrows",
       "",
       (moves({"e2e4"}) + "<F1><Down><Enter>"),
       255,
       {"Pretas jogam>", "U\nOk\nBrancas jogam>"},
       {"phrase Informar tempo de jogo\n", "phrase desfazer \xC3\xBAltima jogada\n", "phrase Ok\n"},
       {}},
      {"EscConfirmNoThenYes",
       "",
       "<Esc>n<Esc>sn",
       0,
       {"Confirma fim? n\nA partida continua.\nNenhum lance ainda.\nBrancas jogam> Confirma fim? "
        "s\n",
        "Deseja gravar para futuro estudo?"},
       {"phrase Confirma fim\n"},
       {}},
      {"TimeDateAndDelete",
       "",
       "<F8><Ctrl+F8><Delete>",
       255,
       {"Quadrivel - QUERNAL - v1.0\n", "Brancas jogam>"},
       // "_hora" at 0 and 1 o'clock, "_horas" at the other hours; the prompt
       // is said before them, and not again after the time.
       {"phrase Brancas\nphrase jogam\n", "sound _hora", "sound _de.wav\n"},
       {"Aperte F9"}},
      // No book line: the computer searches (at depth 2 to be quick).
      {"ComputerSearches",
       "\n",
       moves({"c", "", "2", "", "a2a3", "j"}),
       255,
       {"Pretas jogam> j\nM\xC3\xA1quina de jogo ligada.\nMeu jogo: ", "\nBrancas jogam>"},
       {"phrase Meu jogo\n"},
       {}},
      // The menu's last item ends the game after the confirmation.
      {"MenuEscItemEndsGame",
       "",
       "<F9><End><Enter>sn",
       0,
       {"Use as setas para op", "Confirma fim? s\n", "Deseja gravar para futuro estudo? n\n",
        "Foi um prazer."},
       {"phrase ESC\n", "phrase Confirma fim\n"},
       {}},
      // A key typed ahead of the computer's move (during "J"'s answer, before
      // the book's reply) is thrown away, answered by one short tone; the
      // prompt after the reply starts empty.
      {"KeyTypedAheadOfTheComputersMoveIsDiscardedWithATone",
       "e2e4 e7e5\n",
       moves({"e2e4"}) + "j<Enter><Wait:1>d",
       255,
       {"Meu jogo: e7e5\nPe\xC3\xA3o\nBrancas jogam>\n"},
       {"tone 330 90\nphrase Meu jogo\n"},
       {"Brancas jogam> d"}},
      // Ctrl+Alt+Z turns the magnifier on and off, and says so.
      {"MagnifierKeyIsSaid",
       "",
       "<Ctrl+Alt+Z><Ctrl+Alt+Z>",
       255,
       {"Brancas jogam>\n"},
       {"phrase Lupa ligada\n", "phrase Lupa desligada\n"},
       {"Brancas jogam> "}},
      {"UndoAndHistoryWithoutMovesBuzz",
       "",
       "u<Enter>h<Enter>",
       255,
       {"Brancas jogam> u\nBrancas jogam> h\nBrancas jogam>"},
       {"buzz\n", "buzz\n"},
       {"Ok"}},
  };
}

class GameScript : public ::testing::TestWithParam<script_case> {};

TEST_P(GameScript, ShowsAndSays) {
  const script_case& c = GetParam();
  game_e2e::game_folder folder;
  if (!c.book.empty()) folder.use_book(c.book);
  const game_e2e::run_result r = folder.run(c.keys);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.error;
  const std::string screen = game_e2e::dialogue(r.last_screen());
  std::string missing;
  EXPECT_TRUE(in_order(screen, c.shown, &missing)) << "missing: [" << missing << "]\n" << screen;
  EXPECT_TRUE(in_order(r.speech, c.said, &missing)) << "not said: [" << missing << "]";
  for (const std::string& a : c.absent)
    EXPECT_EQ(screen.find(a), std::string::npos) << a << "\n" << screen;
}

INSTANTIATE_TEST_SUITE_P(Scripts, GameScript, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<script_case>& info) {
                           return info.param.name;
                         });

// The board after a move chosen with the cursor and after a promotion.
TEST(GameBoard, ShowsMovedPiecesAndPromotion) {
  game_e2e::game_folder folder;
  game_e2e::run_result r = folder.run("<Up><Right><Right><Right><Right><Up><Enter><Up><Up><Enter>");
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 4), " .  .  .  .  P  .  .  .");
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 2), " P  P  P  P  .  P  P  P");
  r = folder.run(promotion_moves);
  // The pawn became a knight (c), not a queen.
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 8), " t  c  b  d  C  b  c  t");
}

// Without a book the game says so on the console and goes on.
TEST(GameStart, MissingBookIsReportedOnScreen) {
  game_e2e::game_folder folder;
  folder.use_no_book();
  const game_e2e::run_result r = folder.run(moves({"e2e4"}));
  EXPECT_TRUE(in_order(
      game_e2e::dialogue(r.last_screen()),
      {"Aperte F9 para acionar o menu.\nLance: e2e4. Ajuda: F11.\nLivro de aberturas ausente.\n",
       "Brancas jogam> e2e4\n"}))
      << r.last_screen();
  EXPECT_EQ(game_e2e::read_file(folder.path("stdout.txt")), "");
}

// Repetition ends the game only at exactly three earlier occurrences.
TEST(GameResult, RepetitionAtExactlyThreeEarlierOccurrences) {
  game_e2e::game_folder folder;
  const std::string cycle = moves({"g1f3", "g8f6", "f3g1", "f6g8"});
  const game_e2e::run_result r = folder.run(cycle + cycle + moves({"g1f3", "g8f6", "f3g1"}) +
                                            "<Dump>" + moves({"f6g8"}) + "n");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].find("Empate provocado"), std::string::npos) << r.screens[0];
  EXPECT_TRUE(in_order(
      r.last_screen(),
      {"Pretas jogam> f6g8\nCavalo f6 g8\nEmpate provocado por repeti\xC3\xA7\xC3\xA3o\n"}))
      << r.last_screen();
  EXPECT_EQ(r.exit_code, 0);
}

// The move list shows the newest move first at column 50 from row 14, and
// the screen under it comes back.
TEST(GameMenu, MoveHistoryNewestFirst) {
  game_e2e::game_folder folder;
  const game_e2e::run_result r = folder.run(moves({"e2e4", "e7e5", "h"}) + "<Dump><Down><Esc>");
  ASSERT_GE(r.screens.size(), 2u);
  std::vector<std::string> rows;
  std::istringstream in(r.screens[0]);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[13].substr(rows[13].size() - 4), "e7e5");
  EXPECT_EQ(rows[14].substr(rows[14].size() - 4), "e2e4");
  EXPECT_TRUE(in_order(
      r.speech, {"phrase Use as setas para ler\n", "phrase é\nnumber 7\nphrase é\nnumber 5\n",
                 "phrase é\nnumber 2\nphrase é\nnumber 4\n"}))
      << r.speech;
  std::vector<std::string> last_rows;
  std::istringstream last(r.last_screen());
  for (std::string line; std::getline(last, line);) last_rows.push_back(line);
  ASSERT_EQ(last_rows.size(), 25u);
  EXPECT_EQ(last_rows[13].find("e7e5"), std::string::npos);
}

// The command line: unknown options end the program with one line and code
// 2; --version and --help answer without starting the console.
TEST(GameProgram, CommandLine) {
  game_e2e::game_folder folder;
  struct option_case {
    const char* args;
    int code;
    const char* out;
    const char* err;
  };
  const std::vector<option_case> cases = {
      {"--bogus", 2, "",
       "torvelin: op\xC3\xA7\xC3\xA3o desconhecida: --bogus (veja torvelin --help)"},
      {"--keys", 2, "", "torvelin: a op\xC3\xA7\xC3\xA3o --keys precisa de um valor"},
      {"jogo.svx", 2, "", "torvelin:"},
      {"--version", 0, "torvelin 1.0", ""},
      {"--help", 0, "--headless", ""},
  };
  for (const option_case& c : cases) {
    const std::string cmd = "cd '" + folder.dir().string() + "' && '" + TORVELIN_BINARY_DIR +
                            "/torvelin' " + c.args + " >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << c.args;
    const std::string out = game_e2e::read_file(folder.path("out.txt"));
    const std::string err = game_e2e::read_file(folder.path("err.txt"));
    EXPECT_NE(out.find(c.out), std::string::npos) << c.args << ": " << out;
    EXPECT_NE(err.find(c.err), std::string::npos) << c.args << ": " << err;
    if (c.code == 2) {
      EXPECT_EQ(game_e2e::occurrences(err, "\n"), 1) << err;
    }
  }
}

}  // namespace
