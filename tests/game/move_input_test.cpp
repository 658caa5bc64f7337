// Moves as people type them, tried after coordinate notation: squares in
// either case, apart or joined; algebraic notation with Portuguese and
// English letters; an ambiguous move answered with a question; anything
// else refused as before.
#include "game/move_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/notation.h"
#include "engine/state.h"
#include "game/turn_loop.h"
#include "tests/game/game_console_fixture.h"

namespace {

class MoveInput : public game_test::game_console {};

struct input_case {
  const char* fen;                 // the position ("" = the start position)
  const char* typed;               // what the player typed
  std::vector<std::string> moves;  // the coordinate texts of the moves it names
};

TEST_F(MoveInput, TypedStyles) {
  const char* const two_knights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";
  const input_case cases[] = {
      {"", "E2E4", {"e2e4"}},
      {"", "e2-e4", {"e2e4"}},
      {"", "e2 e4", {"e2e4"}},
      {"", " G1-F3 ", {"g1f3"}},
      {"", "e2:e4", {"e2e4"}},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "E7E8=C", {"e7e8c"}},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7-e8=T", {"e7e8t"}},
      {"", "e2-e5", {}},
      {"", "e2e", {}},
      {"", "xyz", {}},
      {"", "e2--e4", {}},
      {two_knights, "b1-d2", {"b1d2"}},
      // Algebraic notation, Portuguese letters first, then English.
      {"", "Cf3", {"g1f3"}},
      {"", "Nf3", {"g1f3"}},
      {"", "e4", {"e2e4"}},
      {"", "Cf4", {}},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", {"e4d5"}},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e:d5", {"e4d5"}},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=D", {"e7e8d"}},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=Q", {"e7e8d"}},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8C", {"e7e8c"}},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "O-O", {"e1g1"}},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "0-0", {"e1g1"}},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "O-O-O", {"e1c1"}},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "Rf1", {"e1f1"}},  // R: the king when he can
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "Rh2", {"h1h2"}},  // else the rook
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "Tf1", {"h1f1"}},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "Kd1", {"e1d1"}},
      {two_knights, "Cd2", {"b1d2", "f1d2"}},
      {two_knights, "Nbd2", {"b1d2"}},
      {two_knights, "Cfd2", {"f1d2"}},
  };
  for (const input_case& c : cases) {
    if (*c.fen != '\0')
      engine_test::setup(c.fen);
    else
      engine_test::start_engine();
    std::vector<std::string> named;
    for (int32_t m : game::read_typed_move(c.typed)) named.push_back(engine::move_text(m));
    EXPECT_EQ(named, c.moves) << c.typed;
  }
}

TEST_F(MoveInput, AnAmbiguousMoveIsAskedAbout) {
  engine_test::setup("4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1");
  game_test::record_speech();
  EXPECT_FALSE(game::try_user_move("Cd2"));
  EXPECT_EQ(engine::state().game_ply, 0);  // nothing played
  EXPECT_EQ(written(), (std::vector<std::string>{"Qual lance: ", "Cavalo", " ", "b1 d2", " ou ",
                                                 "Cavalo", " ", "f1 d2", "?"}));
  EXPECT_EQ(spoken(), (std::vector<std::string>{"Qual lance: ", "Cavalo", "b1 d2", " ou ", "Cavalo",
                                                "f1 d2"}));
  EXPECT_FALSE(wrote("Movimento ilegal."));
  game_test::record_speech();
  EXPECT_TRUE(game::try_user_move("Cbd2"));
  EXPECT_EQ(engine::state().game_ply, 1);
}

TEST_F(MoveInput, PlayedThroughThePrompt) {
  game_test::record_speech();
  EXPECT_TRUE(game::try_user_move("E2-E4"));
  EXPECT_EQ(engine::state().game_ply, 1);
  EXPECT_EQ(written(), (std::vector<std::string>{"Pe\xE3o", "e2 e4"}));
  // Anything else keeps the coordinate notation's answer.
  game_test::record_speech();
  EXPECT_FALSE(game::try_user_move("zz-top"));
  EXPECT_EQ(engine::state().game_ply, 1);
  EXPECT_TRUE(wrote("Movimento ilegal."));
  EXPECT_TRUE(wrote("Use a nota\xE7\xE3o de coordenadas."));
}

}  // namespace
