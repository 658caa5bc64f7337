// The opponent's settings: level names, think times, the side file of a
// saved game.
#include "game/external_opponent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/state.h"

namespace {

TEST(ExternalOpponent, LevelNames) {
  struct level_case {
    const char* text;
    bool known;
    game::opponent_level level;
  };
  const level_case cases[] = {
      {"cl\xE1ssico", true, game::opponent_level::classic},
      {" Cl\xC3\xA1ssico ", true, game::opponent_level::classic},
      {"CLASSICO", true, game::opponent_level::classic},
      {"iniciante", true, game::opponent_level::beginner},
      {"2", true, game::opponent_level::beginner},
      {"Clube", true, game::opponent_level::club},
      {"forte", true, game::opponent_level::strong},
      {"mestre\r", true, game::opponent_level::master},
      {"5", true, game::opponent_level::master},
      {"6", false, game::opponent_level::classic},
      {"", false, game::opponent_level::classic},
      {"grande mestre", false, game::opponent_level::classic},
  };
  for (const level_case& c : cases) {
    game::opponent_level level = game::opponent_level::classic;
    EXPECT_EQ(game::level_from_text(c.text, level), c.known) << c.text;
    if (c.known) {
      EXPECT_EQ(level, c.level) << c.text;
    }
  }
  EXPECT_EQ(game::level_elo(game::opponent_level::classic), 0);
  EXPECT_EQ(game::level_elo(game::opponent_level::beginner), 1350);
  EXPECT_EQ(game::level_elo(game::opponent_level::club), 1850);
  EXPECT_EQ(game::level_elo(game::opponent_level::strong), 2350);
  EXPECT_EQ(game::level_elo(game::opponent_level::master), 2850);
  EXPECT_STREQ(game::level_name(game::opponent_level::classic), "cl\xE1ssico");
}

TEST(ExternalOpponent, ThinkTimeFollowsTheGameTimeLimit) {
  EXPECT_EQ(game::external_think_ms(engine::default_time_limit_ms), 1000);
  EXPECT_EQ(game::external_think_ms(60000), 60000);
  EXPECT_EQ(game::external_think_ms(0), 1000);
}

TEST(ExternalOpponent, TheBuiltInEngineNeedsNoProgram) {
  game::set_opponent(game::opponent_level::classic, "/nonexistent/engine");
  EXPECT_EQ(game::external_move(100), 0);
  EXPECT_EQ(game::current_level(), game::opponent_level::classic);
}

TEST(ExternalOpponent, SavedGameKeepsTheLevelBesideItButNeverTheProgram) {
  char dir[] = "/tmp/torvelin-opponent-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string svx = std::string(dir) + "/partida.svx";
  game::set_opponent(game::opponent_level::strong, "my-engine");
  ASSERT_TRUE(game::save_opponent_beside(svx));
  std::ifstream in(std::string(dir) + "/partida.adv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "PROGRAMA=my-engine\r\nNIVEL=forte\r\n");

  game::set_opponent(game::opponent_level::classic, "stockfish");
  // A game file from elsewhere naming another program: the level is taken,
  // the program stays the player's own.
  std::ofstream(std::string(dir) + "/partida.adv", std::ios::binary | std::ios::trunc)
      << "PROGRAMA=/tmp/anything\r\nNIVEL=mestre\r\n";
  EXPECT_TRUE(game::load_opponent_beside(svx));
  EXPECT_EQ(game::current_level(), game::opponent_level::master);
  EXPECT_EQ(game::opponent_program(), "stockfish");
  // A side file that names no level: the settings stay.
  std::ofstream(std::string(dir) + "/partida.adv", std::ios::binary | std::ios::trunc)
      << "NIVEL=nenhum\r\n";
  EXPECT_FALSE(game::load_opponent_beside(svx));
  EXPECT_EQ(game::current_level(), game::opponent_level::master);
  // Saved against the built-in engine: no side file (the earlier one goes),
  // and a game without one is played by the built-in engine.
  game::set_opponent(game::opponent_level::classic, "stockfish");
  EXPECT_TRUE(game::save_opponent_beside(svx));
  EXPECT_NE(::access((std::string(dir) + "/partida.adv").c_str(), F_OK), 0);
  game::set_opponent(game::opponent_level::club, "stockfish");
  EXPECT_TRUE(game::load_opponent_beside(std::string(dir) + "/outra.svx"));
  EXPECT_EQ(game::current_level(), game::opponent_level::classic);
  rmdir(dir);
  game::set_opponent(game::opponent_level::classic, "stockfish");
}

}  // namespace
