// The opponent's settings: level names, think times, the side file of a
// saved game.
#include "game/external_opponent.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/state.h"
#include "game/messages.h"
#include "game/opponent_choice.h"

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
      {"novato", true, game::opponent_level::novice},
      {"6", true, game::opponent_level::novice},
      {" Aprendiz", true, game::opponent_level::learner},
      {"7", true, game::opponent_level::learner},
      {"8", false, game::opponent_level::classic},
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

// The ladder lists every level once, weakest first as measured: a level
// for a first game, stockfish at 1350, a short-think level, the built-in engine,
// and the stronger levels; the rating is told where it was measured.
TEST(ExternalOpponent, TheLadderGoesFromAFirstGameToMaster) {
  const game::opponent_level order[] = {
      game::opponent_level::novice,  game::opponent_level::beginner, game::opponent_level::learner,
      game::opponent_level::classic, game::opponent_level::club,     game::opponent_level::strong,
      game::opponent_level::master};
  ASSERT_EQ(std::size(order), static_cast<size_t>(game::opponent_level_count));
  int last_rating = 0;
  for (int i = 0; i < game::opponent_level_count; ++i) {
    const game::ladder_rung& rung = game::opponent_ladder[i];
    EXPECT_EQ(rung.level, order[i]) << i;
    EXPECT_NE(std::string(rung.description), "") << i;
    if (rung.rating > 0) {
      EXPECT_GT(rung.rating, last_rating) << i;
      last_rating = rung.rating;
    }
  }
  EXPECT_EQ(game::ladder_entry_text(game::opponent_ladder[4]),
            "clube: jogador de clube (cerca de 1850)");
  EXPECT_EQ(game::ladder_entry_text(game::opponent_ladder[0]),
            "novato: para quem est\xE1 come\xE7"
            "ando (cerca de 1100)");
}

// Each way the outside program fails has its own sentence, said after the
// program's name; every one says who plays on.
TEST(ExternalOpponent, EachFailureHasItsSentence) {
  struct failure_case {
    engine::uci_failure failure;
    const char* key;
    const char* starts;  // the sentence's first words
  };
  const failure_case cases[] = {
      {engine::uci_failure::missing, "XDADVAUS", "n\xE3o foi encontrado"},
      {engine::uci_failure::cannot_start, "XDADVINI",
       "n\xE3o p\xF4"
       "de ser iniciado"},
      {engine::uci_failure::no_handshake, "XDADVUCI", "n\xE3o respondeu como"},
      {engine::uci_failure::silent, "XDADVSIL", "n\xE3o respondeu a tempo"},
      {engine::uci_failure::ended, "XDADVPAR", "parou de funcionar"},
      {engine::uci_failure::no_move, "XDADVSEM", "n\xE3o deu nenhum lance"},
  };
  for (const failure_case& c : cases) {
    EXPECT_STREQ(game::opponent_failure_key(c.failure), c.key);
    const std::string text = game::message_text(c.key);
    EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
    EXPECT_NE(text.find("; o motor interno joga esta partida."), std::string::npos) << text;
  }
}

// The built-in engine can always play; the program's levels only when the
// program is found.
TEST(ExternalOpponent, LevelsAvailableFollowTheProgram) {
  game::set_opponent(game::opponent_level::classic, "/nonexistent/engine");
  EXPECT_TRUE(game::level_available(game::opponent_level::classic));
  EXPECT_FALSE(game::level_available(game::opponent_level::novice));
  EXPECT_FALSE(game::level_available(game::opponent_level::master));
  game::set_opponent(game::opponent_level::classic, "/bin/sh");
  EXPECT_TRUE(game::level_available(game::opponent_level::novice));
  EXPECT_TRUE(game::level_available(game::opponent_level::master));
  game::set_opponent(game::opponent_level::classic, "stockfish");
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

// A file at the side file's name that this program did not write (a letter,
// a link, a pipe, /dev/zero through a link) is neither written over nor
// deleted, at a level or with the built-in engine, and a restore refuses it
// at once: the settings stay.
TEST(ExternalOpponent, AFileThatIsNoSideFileIsLeftAlone) {
  char dir[] = "/tmp/torvelin-opponent-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string folder = dir;
  const std::string svx = folder + "/carta.txt";
  const std::string side = folder + "/carta.adv";
  struct foreign_case {
    const char* what;
    void (*make)(const std::string& side);
  };
  const foreign_case cases[] = {
      {"letter",
       [](const std::string& p) { std::ofstream(p, std::ios::binary) << "Querida tia\r\n"; }},
      {"link to a side file",
       [](const std::string& p) {
         std::ofstream(p + ".real", std::ios::binary) << "NIVEL=forte\r\n";
         std::filesystem::create_symlink(p + ".real", p);
       }},
      {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"/dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
  };
  for (const foreign_case& c : cases) {
    c.make(side);
    const auto before = std::filesystem::symlink_status(side).type();
    for (const game::opponent_level level :
         {game::opponent_level::strong, game::opponent_level::classic}) {
      game::set_opponent(level, "stockfish");
      EXPECT_FALSE(game::save_opponent_beside(svx)) << c.what;
      ASSERT_EQ(std::filesystem::symlink_status(side).type(), before) << c.what;
    }
    game::set_opponent(game::opponent_level::club, "stockfish");
    if (std::string(c.what) != "link to a side file") {
      EXPECT_FALSE(game::load_opponent_beside(svx)) << c.what;
      EXPECT_EQ(game::current_level(), game::opponent_level::club) << c.what;
    }
    std::filesystem::remove(side);
    std::filesystem::remove(side + ".real");
  }
  std::filesystem::remove_all(folder);
  game::set_opponent(game::opponent_level::classic, "stockfish");
}

// What a side file's text says: only PROGRAMA= and NIVEL= lines make one.
TEST(ExternalOpponent, SideFileText) {
  struct text_case {
    const char* text;
    bool side_file;      // is_side_file_text
    bool names_a_level;  // level_from_side_text
  };
  const text_case cases[] = {
      {"PROGRAMA=x\r\nNIVEL=forte\r\n", true, true},
      {"NIVEL=2\n\n", true, true},
      {"", true, false},
      {"PROGRAMA=stockfish\r\n", true, false},
      {"NIVEL=nenhum\r\n", true, false},
      {"NIVEL=forte\r\nQuerida tia\r\n", false, false},
      {"nivel=forte", false, false},
  };
  for (const text_case& c : cases) {
    game::opponent_level level = game::opponent_level::classic;
    EXPECT_EQ(game::is_side_file_text(c.text), c.side_file) << c.text;
    EXPECT_EQ(game::level_from_side_text(c.text, level), c.names_a_level) << c.text;
  }
}

}  // namespace
