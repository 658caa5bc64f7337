// The game's flow, in-process on a headless console with the announcements
// recorded: the strict question's answers, the keys it refuses (asking
// again) and a line typed instead of an answer; what the game says after a
// no and after a restore; the game's settings, read through the shipped
// TALVEK.INI for the keys the player's file lacks.
#include "game/game_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "engine/state.h"
#include "game/game_settings.h"
#include "platform/keyscript.h"
#include "tests/game/game_console_fixture.h"
#include "tests/support/engine_test_util.h"

namespace {

class GameFlow : public game_test::game_console {
 protected:
  // How often a text was written through the catalogue.
  static long written_count(const std::string& text) {
    const std::vector<std::string> w = written();
    return std::count(w.begin(), w.end(), text);
  }
};

// One strict question: the keys typed (a key script: each key goes in when
// the question waits for one, as a player types after the buzz, which
// empties the keys typed ahead), whether the caller takes a typed
// line, and the answer, the line and how often the question was asked.
struct strict_case {
  const char* keys;
  bool takes_line;
  game::strict_answer answer;
  const char* typed;
  long asked;
};

TEST_F(GameFlow, StrictQuestionTakesOnlyItsAnswers) {
  using game::strict_answer;
  const strict_case cases[] = {
      {"s", false, strict_answer::yes, "", 1},
      {"S", false, strict_answer::yes, "", 1},
      {"<Enter>", false, strict_answer::yes, "", 1},
      {"n", false, strict_answer::no, "", 1},
      {"N", false, strict_answer::no, "", 1},
      {"<Esc>", false, strict_answer::no, "", 1},
      // Other keys buzz and ask again.
      {"x5 s", false, strict_answer::yes, "", 4},
      {"<F2><Tab>n", false, strict_answer::no, "", 3},
      {"<Esc>", true, strict_answer::no, "", 1},
      // A move typed after a stray Esc comes back as a line...
      {"d2d4<Enter>", true, strict_answer::typed_line, "d2d4", 5},
      {"ab<Backspace><Enter>", true, strict_answer::typed_line, "a", 4},
      // ... or, where no line is taken, its Enter is refused as well.
      {"d2d4<Enter>n", false, strict_answer::no, "", 6},
      {"d2<Enter><Enter>", false, strict_answer::yes, "", 4},
  };
  for (const strict_case& c : cases) {
    game_test::record_speech();
    std::vector<platform::key_step> steps;
    std::string error;
    ASSERT_TRUE(platform::parse_key_script(c.keys, steps, error)) << error;
    platform::keyscript_start(std::move(steps));
    std::string typed = "unchanged";
    const strict_answer answer = game::ask_strictly("XDCNFFIM", c.takes_line ? &typed : nullptr);
    platform::keyscript_stop();
    EXPECT_EQ(answer, c.answer) << c.keys;
    EXPECT_EQ(typed, c.answer == strict_answer::typed_line ? c.typed : "unchanged") << c.keys;
    EXPECT_EQ(written_count("Confirma fim? "), c.asked) << c.keys;
    EXPECT_EQ(console::key_queue_count(), 0) << c.keys;
  }
}

TEST_F(GameFlow, TheGameGoesOnWithItsLastMove) {
  game_test::record_speech();
  game::say_game_goes_on();
  std::vector<std::string> said = spoken();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "A partida continua.");
  EXPECT_EQ(said[1], "Nenhum lance ainda.");

  engine_test::play_all({"e2e4"});
  game_test::record_speech();
  game::say_game_goes_on();
  said = spoken();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0], "A partida continua.");
  EXPECT_TRUE(std::find(said.begin(), said.end(), "Nenhum lance ainda.") == said.end());
}

TEST_F(GameFlow, WhoIsToMoveAndWhomTheComputerPlays) {
  struct turn_case {
    const char* fen;
    int computer;
    const char* side;
    const char* computer_text;
  };
  const turn_case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", engine::black, "Brancas",
       "O computador joga com as pretas."},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", engine::white, "Pretas",
       "O computador joga com as brancas."},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", engine::empty, "Brancas",
       "O computador est\xE1 em pausa; a letra J o faz jogar."},
  };
  for (const turn_case& c : cases) {
    engine_test::setup(c.fen);
    engine::state().computer_side = c.computer;
    game_test::record_speech();
    game::say_turn_and_computer();
    const std::vector<std::string> said = spoken();
    ASSERT_EQ(said.size(), 3u) << c.fen;
    EXPECT_EQ(said[0], c.side);
    EXPECT_EQ(said[1], " jogam");
    EXPECT_EQ(said[2], c.computer_text);
    EXPECT_TRUE(wrote(".")) << c.fen;
  }
}

// The game's keys: the player's file first, the shipped file for the keys
// it lacks, the designed default when neither holds a key.
TEST_F(GameFlow, SettingsTheFamilyFileLacksComeFromTheShippedFile) {
  struct settings_case {
    const char* lines;
    bool without_shipped;
    int computer;
    bool chosen;
    bool strict;
    bool new_game;
  };
  const settings_case cases[] = {
      // An opponent's level alone: the shipped side, questions and new game.
      {"[TORVELIN]\r\nNIVEL=iniciante\r\n", false, engine::black, true, true, true},
      {"[XADREZ]\r\nCOMPUTADOR=Brancas\r\nCONFIRMACAO=ESTRITA\r\nNOVAPARTIDA=sim\r\n", true,
       engine::white, true, true, true},
      // A key present, even empty, is the player's.
      {"[XADREZ]\r\nCOMPUTADOR=\r\nCONFIRMACAO=\r\nNOVAPARTIDA=N\r\n", false, engine::empty, false,
       false, false},
      // Neither file holds the keys: the designed game.
      {"[TORVELIN]\r\nNIVEL=iniciante\r\n", true, engine::empty, false, false, false},
  };
  for (const settings_case& c : cases) {
    use_family_file(c.lines, c.without_shipped);
    EXPECT_EQ(game::partner_side(), c.computer) << c.lines;
    EXPECT_EQ(game::partner_chosen(), c.chosen) << c.lines;
    EXPECT_EQ(game::strict_confirmations(), c.strict) << c.lines;
    EXPECT_EQ(game::new_game_offered(), c.new_game) << c.lines;
  }
}

}  // namespace
