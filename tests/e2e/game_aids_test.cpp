// End-to-end scripts of what a blind player asks of the board: complete
// move announcements (en passant, castling, promotion, the player's move
// confirmed), the computer as a partner from the first move (COMPUTADOR),
// the one-key questions of the prompt, and moves typed as people type them.
// Each runs the game headless and checks the last screen and the speech log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/game_run.h"

namespace {

// One script: its settings, book and keys, and what must show and be said.
struct aid_case {
  std::string name;                // test name
  std::string partner;             // COMPUTADOR's value, "" for no key
  std::string book;                // opening book lines ("" = the shipped book)
  std::string keys;                // the key script
  std::vector<std::string> shown;  // pieces of the last screen's dialogue, in order
  std::vector<std::string> said;   // pieces of the speech log, in order
  int computer_moves;              // how often the computer announced a move (-1: any)
};

void PrintTo(const aid_case& c, std::ostream* os) {
  *os << c.name;
}

std::string moves(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& m : list) s += m + "<Enter>";
  return s;
}

// The name of a file letter a ... h as the speech log shows it (UTF-8).
std::string file_name_said(char file) {
  static const char* const names[8] = {"\xC3\xA1",
                                       "b\xC3\xAA",
                                       "c\xC3\xAA",
                                       "d\xC3\xAA",
                                       "\xC3\xA9",
                                       "\xC3\xA9"
                                       "fe",
                                       "g\xC3\xAA",
                                       "ag\xC3\xA1"};
  return names[file - 'a'];
}

// Says the squares "e2 e4" as the speech log shows them: letter names, numbers.
std::string squares_said(const std::string& a, const std::string& b) {
  return "phrase " + file_name_said(a[0]) + "\nnumber " + a.substr(1) + "\nphrase " +
         file_name_said(b[0]) + "\nnumber " + b.substr(1) + "\n";
}

const std::string pawn_word = "Pe\xC3\xA3o";

std::vector<aid_case> cases() {
  return {
      {"FoolsMateWithTheComputerAsBlack",
       "pretas",
       "f2f3 e7e5 g2g4 d8h4\n",
       moves({"f2f3", "g2g4"}) + "n",
       {"Lance: e2e4. Ajuda: F11.\n",
        "Brancas jogam> f2f3\n" + pawn_word + " f2 f3\nMeu jogo: e7e5\n",
        "Brancas jogam> g2g4\n" + pawn_word +
            " g2 g4\nMeu jogo: d8h4\nDama 0-1 {Pretas: checkmate}\n",
        "Foi um prazer."},
       {"phrase Aperte F\nnumber 9\n", "phrase Lance\n", "phrase Ajuda\n", "phrase F\nnumber 11\n",
        "phrase Meu jogo\n", "phrase Xeque\nphrase mate\n", "phrase As pretas vencem\n",
        "phrase Cheque\n"},
       2},
      {"TheComputerAsWhiteOpens",
       "brancas",
       "e2e4 e7e5\n",
       "",
       {"Lance: e2e4. Ajuda: F11.\n", "Meu jogo: e2e4\n" + pawn_word + "\nPretas jogam>"},
       {"phrase Meu jogo\n"},
       1},
      {"UndoAndNewGameKeepThePartner",
       "pretas",
       "e2e4 e7e5\n",
       moves({"e2e4", "u", "e2e4", "n"}) + "s" + moves({"e2e4"}),
       {"Brancas jogam> u\nOk\nBrancas jogam> e2e4\n" + pawn_word + " e2 e4\nMeu jogo: e7e5\n",
        "Brancas jogam> n\nAbandona a partida em curso? s\n",
        "Brancas jogam> e2e4\n" + pawn_word + " e2 e4\nMeu jogo: e7e5\n", "Brancas jogam>"},
       {"phrase Ok\n"},
       3},
      {"WithoutTheKeyTheComputerWaits",
       "",
       "",
       moves({"e2e4"}),
       {"Brancas jogam> e2e4\n" + pawn_word + " e2 e4\nPretas jogam>"},
       {},
       0},
      {"EnPassantByThePlayer",
       "",
       "",
       moves({"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"}),
       {"Brancas jogam> e5d6\n" + pawn_word + " e5 d6\nToma " + pawn_word +
        " en passant\nPretas jogam>"},
       {squares_said("e5", "d6") + "phrase Toma\nphrase " + pawn_word + "\nphrase en passant\n"},
       0},
      {"EnPassantByTheComputer",
       "pretas",
       "a2a3 d7d5 a3a4 d5d4 e2e4 d4e3\n",
       moves({"a2a3", "a3a4", "e2e4"}),
       {"Meu jogo: d4e3\n" + pawn_word + " Toma " + pawn_word + " en passant\nBrancas jogam>"},
       {"char 100\nchar 52\nchar 101\nchar 51\nphrase " + pawn_word + "\nphrase Toma\nphrase " +
        pawn_word + "\nphrase en passant\n"},
       3},
      {"BothCastlings",
       "",
       "",
       moves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "d7d6", "e1g1", "c8e6", "d2d3", "d8d7",
              "b1c3", "e8c8"}),
       {"Brancas jogam> e1g1\nRei e1 g1\nroque pequeno\n",
        "Pretas jogam> e8c8\nRei e8 c8\nroque "
        "grande\nBrancas jogam>"},
       {"phrase Rei\n" + squares_said("e1", "g1") + "phrase roque pequeno\n",
        "phrase Rei\n" + squares_said("e8", "c8") + "phrase roque grande\n"},
       0},
      {"PromotionToAQueenWithCheck",
       "",
       "",
       moves({"d2d4", "e7e5", "d4e5", "e8e7", "e5e6", "e7f6", "e6e7", "a7a6", "e7d8d"}),
       {"Brancas jogam> e7d8d\n" + pawn_word +
        " e7 d8\nToma Dama\npromove a Dama\nCheque\nPretas "
        "jogam>"},
       {squares_said("e7", "d8") + "phrase Toma\nphrase Dama\nphrase promove a\nphrase Dama\n",
        "phrase Cheque\n"},
       0},
      {"ThreeInputStyles",
       "",
       "",
       moves({"E2E4", "e7-e5", "g1 f3", "B8-C6"}),
       {"Brancas jogam> E2E4\n" + pawn_word + " e2 e4\n",
        "Pretas jogam> e7-e5\n" + pawn_word + " e7 e5\n", "Brancas jogam> g1 f3\nCavalo g1 f3\n",
        "Pretas jogam> B8-C6\nCavalo b8 c6\nBrancas jogam>"},
       {squares_said("e2", "e4"), squares_said("e7", "e5"), squares_said("g1", "f3"),
        squares_said("b8", "c6")},
       0},
      {"QuestionsOnAFixedPosition",
       "",
       "",
       moves({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}) +
           "<F2><Shift+F2><F3><Shift+F3><F4><Shift+F4><F5>C6<Enter><F6>b5<Enter><F7>4<Enter>"
           "<F5>z9<Enter><F11><Down><Esc><F12>",
       {"Brancas jogam>\nQual fileira, coluna ou casa? 4\nquatro vazias, e4 " + pawn_word +
            " Branco, tr\xC3\xAAs\nvazias.\n",
        "Qual casa? z9\ncasa inv\xC3\xA1lida\n", "Ajuda: use as setas para ler\n",
        "Brancas jogam> Op\xC3\xA7\xC3\xA3o inv\xC3\xA1lida"},
       {// F2
        "phrase Pretas\nphrase " + pawn_word + "\n" + squares_said("a7", "a6"),
        // Shift+F2: the first of the last ten, numbered
        "number 1\nphrase Brancas\nphrase " + pawn_word + "\n" + squares_said("e2", "e4"),
        // F3
        "phrase Brancas\nphrase Rei\nphrase em\nphrase \xC3\xA9\nnumber 1\nphrase Dama\n",
        // Shift+F3
        "phrase Pretas\nphrase Rei\nphrase em\nphrase \xC3\xA9\nnumber 8\n",
        // F4
        "phrase material igual\n",
        // Shift+F4
        "phrase Brancas\nphrase usaram\n",
        // F5
        "phrase Qual casa\n",
        "phrase c\xC3\xAA\nnumber 6\nphrase Cavalo\nphrase Negro\nphrase atacada "
        "pelas Brancas\n",
        "phrase Bispo\nphrase b\xC3\xAA\nnumber 5\nphrase atacada pelas Pretas\n",
        // F6
        "phrase Bispo\nphrase Branco\nphrase lances\n",
        // F7
        "phrase quatro vazias\nphrase \xC3\xA9\nnumber 4\nphrase " + pawn_word +
            "\nphrase Branco\nphrase tr\xC3\xAAs vazias\n",
        // F5 with a bad square
        "phrase casa inv\xC3\xA1lida\n",
        // F11: the help list walked with the arrows
        "phrase Ajuda\n", "phrase Lance\n", "phrase menu do jogo\n"},
       0},
  };
}

class GameAids : public ::testing::TestWithParam<aid_case> {};

TEST_P(GameAids, ShowsAndSays) {
  const aid_case& c = GetParam();
  game_e2e::game_folder folder;
  if (!c.partner.empty()) {
    game_e2e::write_file(folder.path("TALVEK.INI"), std::string(game_e2e::talvek_ini) +
                                                        "[XADREZ]\r\nCOMPUTADOR=" + c.partner +
                                                        "\r\nNOVAPARTIDA=N\r\n");
  }
  if (!c.book.empty()) folder.use_book(c.book);
  const game_e2e::run_result r = folder.run(c.keys);
  const std::string screen = game_e2e::dialogue(r.last_screen());
  std::string missing;
  EXPECT_TRUE(in_order(screen, c.shown, &missing)) << "missing: [" << missing << "]\n" << screen;
  EXPECT_TRUE(in_order(r.speech, c.said, &missing)) << "not said: [" << missing << "]";
  if (c.computer_moves >= 0) {
    EXPECT_EQ(game_e2e::occurrences(r.speech, "phrase Meu jogo\n"), c.computer_moves);
  }
  EXPECT_EQ(r.error.find("runtime error"), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(Scripts, GameAids, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<aid_case>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace {

// A game that ends is told in words: the screen keeps the result as written
// ("0-1 {Pretas: checkmate}"), the voice says who won and how.
struct result_case {
  std::string name;               // test name
  std::string options;            // the command line's options
  std::string keys;               // the key script
  std::string shown;              // in the last screen's dialogue
  std::vector<std::string> said;  // pieces of the speech log, in order
};

void PrintTo(const result_case& c, std::ostream* os) {
  *os << c.name;
}

class GameResult : public ::testing::TestWithParam<result_case> {};

TEST_P(GameResult, IsSpokenInWords) {
  const result_case& c = GetParam();
  game_e2e::game_folder folder;
  const game_e2e::run_result r = folder.run(c.keys, c.options);
  EXPECT_NE(game_e2e::dialogue(r.last_screen()).find(c.shown), std::string::npos)
      << game_e2e::dialogue(r.last_screen());
  std::string missing;
  EXPECT_TRUE(in_order(r.speech, c.said, &missing)) << "not said: [" << missing << "]\n"
                                                    << r.speech;
  EXPECT_EQ(r.speech.find("checkmate"), std::string::npos) << r.speech;
  EXPECT_EQ(r.error.find("runtime error"), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, GameResult,
    ::testing::Values(result_case{"FoolsMateOfThePlayer",
                                  "--no-sound",
                                  moves({"f2f3", "e7e5", "g2g4", "d8h4"}) + "n",
                                  "0-1 {Pretas: checkmate}",
                                  {"phrase Xeque\nphrase mate\n", "phrase As pretas vencem\n",
                                   "phrase Cheque\n"}},
                      result_case{"StalemateFromTheStart",
                                  "--no-sound --fen '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1'",
                                  "n",
                                  "Jogo terminado em empate",
                                  {"phrase Empate por afogamento\n"}}),
    [](const ::testing::TestParamInfo<result_case>& info) { return info.param.name; });

}  // namespace

namespace {

// The questions answer without padding: the prompt is not said again after
// an answer (Shift+F4's own "Brancas jogam" is said once), and the square
// typed after F5 is not echoed key by key before the answer, which begins
// with it. F6 on a piece of the side not to move says its moves as if it
// were its turn; Shift+F2 after a FEN start says there is no move yet.
TEST(GameQuestions, AnswerWithoutPadding) {
  game_e2e::game_folder folder;
  const game_e2e::run_result r = folder.run(
      "<Shift+F4><F2><F5>e2<Enter><F6>e7<Enter><Shift+F2>" + std::string(game_e2e::quit_keys),
      "--no-sound --fen 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'");
  const std::string prompt_said = "phrase Brancas\nphrase jogam\n";
  // Once at the start, once in the clock's answer.
  EXPECT_EQ(game_e2e::occurrences(r.speech, prompt_said), 2) << r.speech;
  EXPECT_EQ(r.speech.find("char 101\nchar 50\n"), std::string::npos) << r.speech;
  std::string missing;
  EXPECT_TRUE(in_order(
      r.speech,
      {"phrase Nenhum lance ainda\n", "phrase Qual casa\n",
       "phrase \xC3\xA9\nnumber 2\nphrase Pe\xC3\xA3o\nphrase Branco\n",
       "phrase Se fosse a vez das Pretas\n", "phrase lances\n", "phrase Nenhum lance ainda\n"},
      &missing))
      << "not said: [" << missing << "]\n"
      << r.speech;
  EXPECT_NE(game_e2e::dialogue(r.last_screen()).find("Brancas jogam>"), std::string::npos);
}

}  // namespace
