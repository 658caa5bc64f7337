// The one-key questions of the move prompt, in-process on a fixed position
// (after 1. e4 e5 2. Cf3 Cc6 3. Bb5 a6): what each writes and says, that a
// square is read in either case and refused otherwise, that a key cuts the
// answer, and that no question changes the game.
#include "game/board_questions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "engine/fen.h"
#include "engine/state.h"
#include "game/game_files.h"
#include "game/menu.h"
#include "platform/clock.h"
#include "tests/game/game_console_fixture.h"

namespace {

class BoardQuestions : public game_test::game_console {
 protected:
  void SetUp() override {
    game_console::SetUp();
    engine_test::play_all({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"});
    record_speech_again();
  }
  static void record_speech_again() { game_test::record_speech(); }
  static void type(const std::string& keys) {
    for (char c : keys) console::queue_key(static_cast<uint8_t>(c));
  }
};

// A game at the start position, with a scratch folder for files.
class GameClock : public game_test::game_console {
 protected:
  void SetUp() override {
    game_console::SetUp();
    use_family_file("");
  }
  static void type(const std::string& keys) {
    for (char c : keys) console::queue_key(static_cast<uint8_t>(c));
  }
  // What Shift+F4 writes, its lines joined.
  static std::string clock_said() {
    game_test::record_speech();
    game::answer_question(console::key::f4, true);
    std::string all;
    for (std::string line : written()) {
      for (size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at)) {
        line.replace(at, 2, " ");
      }
      all += line;
    }
    return all;
  }
};

TEST(SquareText, EitherCaseOrRefused) {
  const std::pair<const char*, int> cases[] = {
      {"e4", 36}, {"E4", 36}, {" a8 ", 0}, {"h1", 63},  {"H8", 7}, {"i1", -1},
      {"e9", -1}, {"e0", -1}, {"e", -1},   {"e44", -1}, {"", -1},  {"4e", -1},
  };
  for (const auto& [text, square] : cases) EXPECT_EQ(game::parse_square(text), square) << text;
}

struct question_case {
  const char* name;
  int code;                          // the F-key's code
  bool shift;                        // with Shift
  const char* typed;                 // the answer typed to the question, "" for none
  std::vector<std::string> written;  // the texts written, in order (line ends dropped)
};

TEST_F(BoardQuestions, EachKeyOnAFixedPosition) {
  const question_case cases[] = {
      {"F2 last move", 60, false, "", {"Pretas: Pe\xE3o a7 a6"}},
      {"Shift+F2 history",
       console::key::f2,
       true,
       "",
       {"1 Brancas: Pe\xE3o e2 e4", "1 Pretas: Pe\xE3o e7 e5", "2 Brancas: Cavalo g1 f3",
        "2 Pretas: Cavalo b8 c6", "3 Brancas: Bispo f1 b5", "3 Pretas: Pe\xE3o a7 a6"}},
      {"F3 my pieces",
       console::key::f3,
       false,
       "",
       {"Brancas: Rei em e1; Dama em d1; Torres em a1 e h1; Bispos em c1 e b5; Cavalos em b1 "
        "e f3; Pe\xF5"
        "es em a2, b2, c2, d2, f2, g2, h2 e e4"}},
      {"Shift+F3 theirs",
       console::key::f3,
       true,
       "",
       {"Pretas: Rei em e8; Dama em d8; Torres em a8 e h8; Bispos em c8 e f8; Cavalos em c6 "
        "e g8; Pe\xF5"
        "es em e5, a6, b7, c7, d7, f7, g7 e h7"}},
      {"F4 material",
       console::key::f4,
       false,
       "",
       {"Brancas: 1 Dama, 2 Torres, 2 Bispos, 2 Cavalos, 8 Pe\xF5"
        "es; 39 pontos. Pretas: 1 "
        "Dama, 2 Torres, 2 Bispos, 2 Cavalos, 8 Pe\xF5"
        "es; 39 pontos. material igual"}},
      {"Shift+F4 clock",
       console::key::f4,
       true,
       "",
       {"Brancas usaram 0 minutos e 0 segundos. Pretas usaram 0 minutos e 0 segundos. Brancas "
        "jogam"}},
      {"F5 attackers",
       console::key::f5,
       false,
       "C6\r",
       {"Qual casa? ",
        "c6 Cavalo Negro; atacada pelas Brancas: Bispo b5; atacada pelas Pretas: "
        "Pe\xE3o b7, Pe\xE3o d7"}},
      {"F5 bad square", 63, false, "z9\r", {"Qual casa? ", "casa inv\xE1lida"}},
      {"F6 moves",
       console::key::f6,
       false,
       "b5\r",
       {"Qual casa? ", "b5 Bispo Branco: lances: a6, c6, a4, c4, d3, e2 e f1"}},
      {"F6 king, castling included",
       console::key::f6,
       false,
       "e1\r",
       {"Qual casa? ", "e1 Rei Branco: lances: e2, f1 e g1"}},
      {"F6 nothing", 64, false, "a1\r", {"Qual casa? ", "a1 Torre Branca: sem lances legais"}},
      {"F6 the other side's piece, as if it were its turn",
       console::key::f6,
       false,
       "c6\r",
       {"Qual casa? ",
        "c6 Cavalo Negro: Se fosse a vez das Pretas: lances: b8, a7, e7, a5, b4 e d4"}},
      {"F6 the other side's piece without a move",
       console::key::f6,
       false,
       "h8\r",
       {"Qual casa? ", "h8 Torre Negra: Se fosse a vez das Pretas: sem lances legais"}},
      {"F7 rank",
       console::key::f7,
       false,
       "4\r",
       {"Qual fileira, coluna ou casa? ", "quatro vazias, e4 Pe\xE3o Branco, tr\xEAs vazias."}},
      {"F7 file",
       console::key::f7,
       false,
       "E\r",
       {"Qual fileira, coluna ou casa? ",
        "e1 Rei Branco, duas vazias, e4 Pe\xE3o Branco, e5 Pe\xE3o Negro, duas vazias, e8 Rei "
        "Negro."}},
      {"F7 diagonals",
       65,
       false,
       "c4\r",
       {"Qual fileira, coluna ou casa? ",
        "a2 g8: a2 Pe\xE3o Branco, quatro vazias, f7 Pe\xE3o Negro, g8 Cavalo Negro. f1 a6: "
        "quatro vazias, b5 Bispo Branco, a6 Pe\xE3o Negro."}},
  };
  for (const question_case& c : cases) {
    const std::string fen = engine::position_fen();
    const int ply = engine::state().game_ply;
    game_test::record_speech();
    type(c.typed);
    ASSERT_TRUE(game::answer_question(c.code, c.shift)) << c.name;
    std::vector<std::string> w = written();
    for (std::string& line : w) {  // the answer's lines joined again
      for (size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at)) {
        line.replace(at, 2, " ");
      }
    }
    EXPECT_EQ(w, c.written) << c.name;
    EXPECT_FALSE(spoken().empty()) << c.name;
    EXPECT_EQ(engine::position_fen(), fen) << c.name;
    EXPECT_EQ(engine::state().game_ply, ply) << c.name;
  }
}

// What a question says, as the voice hears it: counts agree with the
// piece ("uma Dama, duas Torres"), the square typed is not echoed key by
// key before the answer, and the help entries of keys are said in words.
TEST_F(BoardQuestions, SpokenWords) {
  struct spoken_case {
    const char* name;
    int code;
    const char* typed;
    std::vector<std::string> said;  // in order, each one whole part of the speech
  };
  const spoken_case cases[] = {
      {"F4 counts agree with the piece",
       console::key::f4,
       "",
       {"Brancas", "uma", "Dama", "duas", "Torres", "2", "Bispos", "2", "Cavalos", "8",
        "Pe\xF5"
        "es",
        "Pretas", "uma", "Dama", "duas", "Torres"}},
      {"F6 on the other side's piece says so",
       console::key::f6,
       "c6\r",
       {"Qual casa? ", "c6", "Cavalo", "Negro", "Se fosse a vez das Pretas: ", "lances: "}},
  };
  for (const spoken_case& c : cases) {
    game_test::record_speech();
    type(c.typed);
    ASSERT_TRUE(game::answer_question(c.code, false)) << c.name;
    const std::vector<std::string> said = spoken();
    size_t at = 0;
    for (const std::string& part : c.said) {
      while (at < said.size() && said[at] != part) ++at;
      EXPECT_LT(at, said.size()) << c.name << ": not said in order: " << part;
    }
  }
}

TEST(CountWords, AgreeWithTheNoun) {
  const struct {
    int count;
    bool feminine;
    const char* words;
  } cases[] = {
      {1, true, "uma"},          {2, true, "duas"},           {3, true, "tr\xEAs"},
      {1, false, "um"},          {2, false, "dois"},          {8, false, "oito"},
      {21, true, "vinte e uma"}, {22, false, "vinte e dois"}, {0, true, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(game::count_words(c.count, c.feminine), c.words) << c.count;
}

TEST(HelpWords, KeyNamesAndMovesInWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"Lance: e2e4, e2-e4 ou Cf3; uma letra: comando do menu",
       "Lance: e2e4, e2-e4 ou Cavalo f3; uma letra: comando do menu"},
      {"Ctrl+F8: data", "Control F8: data"},
      {"Shift+F11: escolhe a voz", "Shift F11: escolhe a voz"},
      {"Alt+Ctrl+F9", "Alt Control F9"},
      {"F2: o \xFAltimo lance", "F2: o \xFAltimo lance"},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(game::help_words(text), words) << text;
}

// F11 lists an entry for every key of the prompt that has one: Shift+F11
// and Ctrl+F among them.
TEST(PromptKeys, HelpNamesTheVoiceAndFenKeys) {
  std::vector<std::string> entries;
  for (const game::prompt_key& k : game::prompt_keys) {
    if (k.help != nullptr) entries.push_back(game::message_text(k.help));
  }
  for (const char* text : {"Shift+F11: escolhe a voz", "Ctrl+F: copia a posi\xE7\xE3o FEN"}) {
    EXPECT_NE(std::find(entries.begin(), entries.end(), text), entries.end()) << text;
  }
}

TEST_F(BoardQuestions, KeysLeftFreeAskNothing) {
  for (const auto& [code, shift] : {std::pair<int, bool>{console::key::f5, true},
                                    {console::key::f6, true},
                                    {console::key::f7, true},
                                    {console::key::f8, true},
                                    {console::key::f9, true},
                                    {console::key::f11, true},
                                    {console::key::f12, false}}) {
    EXPECT_FALSE(game::answer_question(code, shift)) << code << " " << shift;
  }
}

TEST_F(BoardQuestions, AKeyCutsTheAnswer) {
  game_test::record_speech();
  game::answer_question(console::key::f3, false);
  const size_t whole = spoken().size();
  game_test::record_speech();
  console::queue_key('x');
  game::answer_question(console::key::f3, false);
  EXPECT_GT(whole, 5u);
  EXPECT_TRUE(spoken().empty());
  EXPECT_EQ(written().size(), 1u);           // the answer is still written whole
  EXPECT_EQ(console::key_queue_count(), 1);  // and the key waits for the prompt
}

TEST_F(BoardQuestions, LongAnswersBreakAtBlanksWithinTheDialogue) {
  game_test::record_speech();
  game::answer_question(console::key::f3, false);
  const std::vector<std::string> w = written();
  ASSERT_EQ(w.size(), 1u);
  size_t start = 0;
  int lines = 0;
  for (size_t at = w[0].find("\r\n");; at = w[0].find("\r\n", start)) {
    const std::string line = w[0].substr(start, at == std::string::npos ? at : at - start);
    EXPECT_LT(line.size(), 40u) << line;
    EXPECT_NE(line.front(), ' ') << line;
    ++lines;
    if (at == std::string::npos) break;
    start = at + 2;
  }
  EXPECT_GE(lines, 3);
}

TEST_F(BoardQuestions, NoMoveYet) {
  engine_test::start_engine();
  game_test::record_speech();
  game::answer_question(console::key::f2, false);
  EXPECT_EQ(written(), (std::vector<std::string>{"Nenhum lance ainda."}));
}

// A game set up from a FEN has no move yet: F2 and Shift+F2 say so.
TEST_F(BoardQuestions, NoMoveYetAfterAFenStart) {
  engine_test::setup("4k3/8/8/8/8/8/8/4K2R w K - 0 30");
  for (const bool shift : {false, true}) {
    game_test::record_speech();
    ASSERT_TRUE(game::answer_question(console::key::f2, shift));
    EXPECT_EQ(written(), (std::vector<std::string>{"Nenhum lance ainda."})) << shift;
    EXPECT_EQ(spoken(), (std::vector<std::string>{"Nenhum lance ainda."})) << shift;
  }
}

// Shift+F4 on the program clock: time spent before a move is the mover's;
// taking a move back gives the time since the last move to the side that was
// thinking (nothing is turned back, nothing goes to the other side); a
// restored game starts the clocks again, since a saved game holds no time
// per side.
TEST_F(GameClock, UndoKeepsEachSidesTimeAndRestoreStartsAgain) {
  const std::string saved = (folder() / "clock.svx").string();
  ASSERT_EQ(game::save_game_file(saved), game::file_result::ok);
  struct clock_step {
    const char* action;  // a move played, "undo" (menu U), "restore" (menu R of
                         // the game saved at the start) or "" for none
    int wait_ms;         // then this much program time passes
    const char* said;    // then what Shift+F4 says ("": not asked)
  };
  const clock_step steps[] = {
      {"", 10000, ""},
      {"e2e4", 20000, ""},
      {"undo", 5000,
       "Brancas usaram 0 minutos e 15 segundos. Pretas usaram 0 minutos e 20 segundos. Brancas "
       "jogam"},
      {"d2d4", 61000,
       "Brancas usaram 0 minutos e 15 segundos. Pretas usaram 1 minutos e 21 segundos. Pretas "
       "jogam"},
      {"restore", 3000,
       "Brancas usaram 0 minutos e 3 segundos. Pretas usaram 0 minutos e 0 segundos. Brancas "
       "jogam"},
  };
  game::clock_restart();
  for (const clock_step& step : steps) {
    const std::string action = step.action;
    if (action == "undo") {
      game::menu_command('U');
    } else if (action == "restore") {
      type(saved + "\r");
      game::menu_command('R');
    } else if (!action.empty()) {
      ASSERT_TRUE(engine_test::play(action));
      game::clock_note_move();
    }
    platform::clock_sleep_ms(step.wait_ms);
    if (*step.said != '\0') {
      EXPECT_EQ(clock_said(), step.said) << action;
    }
  }
  EXPECT_EQ(engine::state().game_ply, 0);
}

TEST(PromptKeys, EveryDescriptionIsInTheCatalogue) {
  for (const game::prompt_key& k : game::prompt_keys) {
    if (k.help == nullptr) continue;
    EXPECT_NE(game::message_text(k.help), k.help) << (k.key.key ? k.key.key : "typed text");
  }
}

}  // namespace
