// Moves as people type them, tried after coordinate notation: squares in
// either case, apart or joined; algebraic notation with Portuguese and
// English letters; an ambiguous move answered with a question; anything
// else refused as before.
#include "game/move_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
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
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "Rf1", {"e1f1", "h1f1"}},  // R: the king and the rook
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "Rh2", {"h1h2"}},          // the rook alone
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
  console::queue_key(console::key::enter);  // no answer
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

// The prompt's answers in play: the question of an ambiguous move answered
// by number, square or move; lower case; R as the king or the rook; and
// why each refused move is refused.
TEST_F(MoveInput, AnswersAtThePrompt) {
  struct prompt_case {
    const char* fen;                   // the position ("" = the start position)
    const char* typed;                 // what the player typed
    const char* answer;                // typed after the question, before Enter; null: none asked
    std::vector<std::string> written;  // what the catalogue wrote
    const char* played;                // the move played in coordinates; "" none
  };
  const char* const two_knights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";
  const char* const king_and_rook = "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
  const char* const pawn_or_bishop = "4k3/8/8/8/8/2n5/1P1B4/4K3 w - - 0 1";
  const std::vector<std::string> which_knight = {"Qual lance: ", "Cavalo", " ",     "b1 d2", " ou ",
                                                 "Cavalo",       " ",      "f1 d2", "?"};
  const auto then = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const char* const pinned_knight = "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1";
  const std::string piece =
      "pe\xE7"
      "a";
  const std::string illegal = "Movimento ilegal.";
  const std::vector<std::string> refused_answer = {
      "Responda com o n\xFAmero do lance ou a casa de onde a " + piece + " sai."};
  const std::vector<std::string> no_move_hint = {illegal, "Use a nota\xE7\xE3o de coordenadas.",
                                                 "Exemplo: d2d4, ou numa promo\xE7\xE3o f7f8Q."};
  const prompt_case cases[] = {
      // The ambiguous move's question: by number, by the square left, by a move.
      {two_knights, "Cd2", "1", then(which_knight, {"Cavalo", "b1 d2"}), "b1d2"},
      {two_knights, "Cd2", "2", then(which_knight, {"Cavalo", "f1 d2"}), "f1d2"},
      {two_knights, "Cd2", "F1", then(which_knight, {"Cavalo", "f1 d2"}), "f1d2"},
      {two_knights, "Cd2", "Nbd2", then(which_knight, {"Cavalo", "b1 d2"}), "b1d2"},
      {two_knights, "Cd2", "3", then(which_knight, refused_answer), ""},
      {two_knights, "Cd2", "d2", then(which_knight, refused_answer), ""},
      {two_knights, "Cd2", "", which_knight, ""},
      // Lower case.
      {"", "nf3", nullptr, {"Cavalo", "g1 f3"}, "g1f3"},
      {"", "cf3", nullptr, {"Cavalo", "g1 f3"}, "g1f3"},
      {king_and_rook, "o-o", nullptr, {"Rei", "e1 g1", "roque pequeno"}, "e1g1"},
      {king_and_rook, "kd1", nullptr, {"Rei", "e1 d1"}, "e1d1"},
      {king_and_rook, "rh2", nullptr, {"Torre", "h1 h2"}, "h1h2"},
      {pawn_or_bishop, "bxc3", nullptr, {"Pe\xE3o", "b2 c3", "Toma ", "Cavalo"}, "b2c3"},
      {pawn_or_bishop, "b3", nullptr, {"Pe\xE3o", "b2 b3"}, "b2b3"},
      {pawn_or_bishop, "bf4", nullptr, {"Bispo", "d2 f4"}, "d2f4"},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1",
       "e8=q",
       nullptr,
       {"Pe\xE3o", "e7 e8", "promove a ", "Dama"},
       "e7e8d"},
      // R: the king (Portuguese) or the rook (English); both fit: asked.
      {king_and_rook,
       "Rf1",
       "2",
       {"Qual lance: ", "Rei", " ", "e1 f1", " ou ", "Torre", " ", "h1 f1", "?", "Torre", "h1 f1"},
       "h1f1"},
      {king_and_rook, "Rh2", nullptr, {"Torre", "h1 h2"}, "h1h2"},
      {king_and_rook, "Rd1", nullptr, {"Rei", "e1 d1"}, "e1d1"},
      // Why a move is refused.
      {pinned_knight, "Cc3", nullptr, {illegal, "A " + piece + " est\xE1 cravada."}, ""},
      {pinned_knight, "e2c3", nullptr, {"Cavalo", illegal, "A " + piece + " est\xE1 cravada."}, ""},
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "Re2", nullptr, {illegal, "O rei ficaria em xeque."}, ""},
      {"4k3/8/8/8/8/8/8/r3K2N w - - 0 1",
       "Cg3",
       nullptr,
       {illegal, "O rei est\xE1 em xeque e o lance n\xE3o o defende."},
       ""},
      {"", "Cf5", nullptr, {illegal, "Nenhuma " + piece + " pode ir para ", "f5."}, ""},
      {"", "e7e5", nullptr, {illegal, "Essa " + piece + " n\xE3o \xE9 sua."}, ""},
      {"", "e3e4", nullptr, {illegal, "N\xE3o h\xE1 " + piece + " em ", "e3."}, ""},
      {"", "E2-E5", nullptr, {illegal, "Essa " + piece + " n\xE3o pode ir para ", "e5."}, ""},
      {"", "O-O", nullptr, {illegal, "O roque n\xE3o \xE9 poss\xEDvel agora."}, ""},
      {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1",
       "O-O",
       nullptr,
       {illegal, "O rei ficaria em xeque."},
       ""},
      {"", "xyz", nullptr, no_move_hint, ""},
  };
  for (const prompt_case& c : cases) {
    if (*c.fen != '\0')
      engine_test::setup(c.fen);
    else
      engine_test::start_engine();
    game_test::record_speech();
    if (c.answer != nullptr) {
      for (const char* k = c.answer; *k != '\0'; ++k) console::queue_key(static_cast<uint8_t>(*k));
      console::queue_key(console::key::enter);
    }
    game::try_user_move(c.typed);
    const std::string label = std::string(c.typed) + " / " + (c.answer ? c.answer : "-");
    EXPECT_EQ(written(), c.written) << label;
    const engine::engine_state& st = engine::state();
    EXPECT_EQ(st.game_ply > 0 ? engine::move_text(st.game_record[st.game_ply - 1].move) : "",
              c.played)
        << label;
    EXPECT_EQ(console::key_queue_count(), 0) << label;
  }
}

}  // namespace
