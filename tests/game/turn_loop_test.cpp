// The turn loop's rules and the board listing, in-process on a headless
// console with the announcements recorded: results (mate by either side,
// stalemate, fifty moves, the game-length limit first; after a load as after
// a move), the complete announcement of a move (capture, en passant,
// castling, promotion), the player's move text, the settings' numbers, the board's
// geometry and colours, and the colour words of a square.
#include "game/turn_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/state.h"
#include "game/board_view.h"
#include "game/menu.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/keyscript.h"
#include "speech/speaker.h"
#include "speech/speech_log.h"
#include "tests/game/game_console_fixture.h"
#include "tests/game/speech_recorder.h"
#include "tests/support/engine_test_util.h"

namespace {

class GameRules : public game_test::game_console {};

struct result_case {
  const char* fen;
  const char* move;
  const char* text;  // the result written, "" for none
};

TEST_F(GameRules, ResultsAfterAMove) {
  const std::vector<result_case> cases = {
      // Fool's mate: black mates.
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2", "d8h4",
       "0-1 {Pretas: checkmate}"},
      // Scholar's mate: white mates.
      {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 4", "h5f7",
       "1-0 {Brancas: checkmate}"},
      // Stalemate: the black king has no move and is not in check.
      {"7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", "g1g6", "Jogo terminado em empate"},
      // Fifty moves: the clock reaches 100 half-moves.
      {"7k/8/8/8/8/8/8/K5R1 w - - 99 80", "g1g2",
       "Empate pela regra dos cinq\xFC"
       "enta movimentos"},
      // 98 half-moves after the move: no result.
      {"7k/8/8/8/8/8/8/K5R1 w - - 97 80", "g1g2", ""},
  };
  for (const result_case& c : cases) {
    engine_test::setup(c.fen);
    game_test::record_speech();
    game::set_game_running(true);
    EXPECT_TRUE(game::try_user_move(c.move)) << c.fen;
    if (*c.text == '\0') {
      EXPECT_TRUE(game::game_running()) << c.fen;
    } else {
      EXPECT_FALSE(game::game_running()) << c.fen;
      bool found = false;
      for (const std::string& w : written()) found = found || w.rfind(c.text, 0) == 0;
      EXPECT_TRUE(found) << c.fen << " " << c.text;
    }
  }
}

TEST_F(GameRules, GameLengthLimitEndsAsDrawAfterMateIsTested) {
  // The record at its longest: a mate is still a mate, any other move ends
  // the game as the limit's draw.
  struct limit_case {
    const char* fen;
    const char* move;
    const char* heard;      // the result written
    const char* not_heard;  // the other result, never written
  };
  const limit_case cases[] = {
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2", "d8h4",
       "0-1 {Pretas: checkmate}", "Limite de lances atingido: empate."},
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2", "b8c6",
       "Limite de lances atingido: empate.", "0-1 {Pretas: checkmate}"},
  };
  for (const limit_case& c : cases) {
    engine_test::setup(c.fen);
    engine::engine_state& st = engine::state();
    st.game_ply = engine::game_record_size - 2;  // 398: the move makes 399
    for (int i = 0; i < st.game_ply; ++i) {
      st.game_record[i] = engine::undo_record{0, engine::empty, 0, -1, 0, 0};
    }
    game_test::record_speech();
    game::set_game_running(true);
    EXPECT_TRUE(game::try_user_move(c.move)) << c.move;
    EXPECT_TRUE(engine::record_full()) << c.move;
    EXPECT_FALSE(game::game_running()) << c.move;
    EXPECT_TRUE(wrote(c.heard)) << c.move;
    EXPECT_FALSE(wrote(c.not_heard)) << c.move;
  }
}

TEST_F(GameRules, LoadedGameIsJudgedAsAfterAMove) {
  // A loaded record at the limit ends the game (at 400 entries no move can
  // be played at all); one entry short of the limit it goes on; a loaded
  // mate ends the game as a mate.
  struct load_case {
    const char* fen;
    int plies;         // the loaded record's length
    const char* text;  // the result written, "" for none
  };
  const char* const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const load_case cases[] = {
      {start, engine::game_record_size, "Limite de lances atingido: empate."},
      {start, engine::game_record_size - 1, "Limite de lances atingido: empate."},
      {start, engine::game_record_size - 2, ""},
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 4,
       "0-1 {Pretas: checkmate}"},
  };
  for (const load_case& c : cases) {
    engine_test::setup(c.fen);
    engine::engine_state& st = engine::state();
    st.game_ply = c.plies;
    for (int i = 0; i < st.game_ply; ++i) {
      st.game_record[i] = engine::undo_record{0, engine::empty, 0, -1, 0, 0};
    }
    game_test::record_speech();
    game::set_game_running(true);
    game::check_loaded_result();
    if (*c.text == '\0') {
      EXPECT_TRUE(game::game_running()) << c.plies;
      EXPECT_TRUE(written().empty()) << written().front();
    } else {
      EXPECT_FALSE(game::game_running()) << c.plies;
      bool found = false;
      for (const std::string& w : written()) found = found || w.rfind(c.text, 0) == 0;
      EXPECT_TRUE(found) << c.plies << " " << c.text;
    }
    EXPECT_FALSE(wrote("Jogo terminado em empate")) << c.plies;
  }
}

TEST_F(GameRules, EveryMoveAnnouncedInFull) {
  // What is written after the player's move: the piece's word, the squares,
  // then capture, castling, promotion, then check or the result.
  struct announce_case {
    const char* name;
    const char* fen;
    const char* move;
    std::vector<std::string> written;  // the texts written, in order
    bool check;                        // the turn loop says "Cheque" next
  };
  const announce_case cases[] = {
      {"capture",
       "n3k3/8/8/8/8/8/8/R3K3 w - - 0 1",
       "a1a8",
       {"Torre", "a1 a8", "Toma ", "Cavalo"},
       true},
      {"en passant",
       "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
       "e5d6",
       {"Pe\xE3o", "e5 d6", "Toma ", "Pe\xE3o", " en passant"},
       false},
      {"black en passant with check",
       "8/8/8/8/3Pp3/8/4K3/7k b - d3 0 1",
       "e4d3",
       {"Pe\xE3o", "e4 d3", "Toma ", "Pe\xE3o", " en passant"},
       true},
      {"short castling",
       "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
       "e1g1",
       {"Rei", "e1 g1", "roque pequeno"},
       false},
      {"long castling with check",
       "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1",
       "e1c1",
       {"Rei", "e1 c1", "roque grande"},
       true},
      {"black short castling",
       "4k2r/8/8/8/8/8/8/4K3 b k - 0 1",
       "e8g8",
       {"Rei", "e8 g8", "roque pequeno"},
       false},
      {"promotion",
       "8/4P3/8/8/8/8/k7/4K3 w - - 0 1",
       "e7e8c",
       {"Pe\xE3o", "e7 e8", "promove a ", "Cavalo"},
       false},
      {"promotion taking, mate",
       "1n5k/P7/7K/8/8/8/8/6R1 w - - 0 1",
       "a7b8d",
       {"Pe\xE3o", "a7 b8", "Toma ", "Cavalo", "promove a ", "Dama", "1-0 {Brancas: checkmate}"},
       true},
      {"promotion, stalemate",
       "8/6P1/8/8/8/8/2K5/k7 w - - 0 1",
       "g7g8d",
       {"Pe\xE3o", "g7 g8", "promove a ", "Dama", "Jogo terminado em empate"},
       false},
  };
  for (const announce_case& c : cases) {
    engine_test::setup(c.fen);
    game_test::record_speech();
    game::set_game_running(true);
    EXPECT_TRUE(game::try_user_move(c.move)) << c.name;
    EXPECT_EQ(engine::king_in_check(engine::state().side_to_move), c.check) << c.name;
    EXPECT_EQ(written(), c.written) << c.name;
  }
  // En passant: the pawn really is gone from d5.
  engine_test::setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  EXPECT_TRUE(game::try_user_move("e5d6"));
  EXPECT_EQ(engine::state().board_colour[27], engine::empty);
}

TEST_F(GameRules, PlayerMoveTexts) {
  // A pinned pawn: its word, "illegal" only, the turn ends without a move.
  engine_test::setup("rnbqkbnr/pppp1ppp/8/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2");
  const std::string fen = engine::position_fen();
  game_test::record_speech();
  EXPECT_TRUE(game::try_user_move("f7f6"));
  EXPECT_EQ(written(), (std::vector<std::string>{"Pe\xE3o", "Movimento ilegal.",
                                                 "A pe\xE7"
                                                 "a est\xE1 cravada."}));
  EXPECT_EQ(engine::position_fen(), fen);
  // Text that names no move: false, nothing changed, and why. Text that is
  // no move at all: the coordinate notation's hint.
  const std::vector<std::string> hint = {"Use a nota\xE7\xE3o de coordenadas.",
                                         "Exemplo: d2d4, ou numa promo\xE7\xE3o f7f8Q."};
  const std::vector<std::string> no_piece = {
      "N\xE3o h\xE1 pe\xE7"
      "a em "};
  const std::pair<const char*, std::vector<std::string>> refusals[] = {
      {"xyz", hint},
      {"", hint},
      {"e2e5", {no_piece[0], "e2."}},
      {"e7e4", {no_piece[0], "e7."}},
  };
  for (const auto& [text, reason] : refusals) {
    game_test::record_speech();
    EXPECT_FALSE(game::try_user_move(text)) << text;
    std::vector<std::string> expected = {"Movimento ilegal."};
    expected.insert(expected.end(), reason.begin(), reason.end());
    EXPECT_EQ(written(), expected) << text;
    EXPECT_EQ(engine::position_fen(), fen);
  }
}

// Keys typed at once (a terminal queues them together) keep their order
// when the prompt reads the first one and hands the line to the editor.
TEST_F(GameRules, TypedAheadMoveKeepsItsOrder) {
  for (char c : std::string("e2e4\r")) console::queue_key(static_cast<uint8_t>(c));
  EXPECT_NO_THROW(game::user_turn());
  EXPECT_EQ(engine::state().side_to_move, engine::black);
  EXPECT_EQ(engine::state().board_piece[36], engine::pawn);  // e4
}

TEST_F(GameRules, SettingNumbers) {
  struct number_case {
    const char* text;
    bool integer;
    long long value;
  };
  const std::vector<number_case> cases = {
      {"5", true, 5},
      {" 12 ", true, 12},
      {"+7", true, 7},
      {"-3", true, -3},
      {"0", true, 0},
      {"abc", false, 0},
      {"5x", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"1 2", false, 0},
      {"99999999999999999999", true, 9223372036854775807LL},
  };
  for (const number_case& c : cases) {
    long long v = 0;
    EXPECT_EQ(game::parse_setting(c.text, v), c.integer) << c.text;
    if (c.integer) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // The largest time in minutes still fits the 32-bit millisecond count.
  EXPECT_LE(static_cast<long long>(game::max_time_minutes) * 60000, 2147483647LL);
  EXPECT_GT(static_cast<long long>(game::max_time_minutes + 1) * 60000, 2147483647LL);
}

TEST_F(GameRules, BoardGeometryColoursAndDialogueCursor) {
  use_family_file("[BRAILLE]\r\nMODO=0\r\n", true);  // no colour keys anywhere
  engine_test::setup("4k3/8/8/8/8/8/8/R3K2q w - - 0 1");
  console::set_text_window(1, 3, 40, 25);
  console::set_cursor(5, 7);
  game::show_board();
  EXPECT_EQ(console::cursor_column(), 5);
  EXPECT_EQ(console::cursor_row(), 7);
  EXPECT_EQ(console::text_window().left, 0);
  EXPECT_EQ(console::text_window().top, 2);
  EXPECT_EQ(console::text_window().right, 39);
  auto cell = [](int col, int row) { return console::console_chars()[(row - 1) * 80 + col - 1]; };
  auto attr = [](int col, int row) { return console::console_attrs()[(row - 1) * 80 + col - 1]; };
  // Rank labels and file letters.
  EXPECT_EQ(cell(51, 3), '8');
  EXPECT_EQ(cell(51, 10), '1');
  EXPECT_EQ(cell(55, 12), 'a');
  EXPECT_EQ(cell(76, 12), 'h');
  // Without the colour keys: a1 white rook yellow on black (a1 is dark); h1
  // black queen cyan on brown (h1 is light, like a8 and e8).
  EXPECT_EQ(cell(55, 10), 'T');
  EXPECT_EQ(attr(55, 10), 0x0E);
  EXPECT_EQ(cell(76, 10), 'd');
  EXPECT_EQ(attr(76, 10), 0x63);
  EXPECT_EQ(cell(67, 3), 'r');
  EXPECT_EQ(attr(67, 3), 0x63);
  EXPECT_EQ(attr(70, 3), 0x0F);  // f8: dark, empty
  EXPECT_EQ(cell(55, 3), '.');
  EXPECT_EQ(attr(55, 3), 0x6F);
}

TEST_F(GameRules, BoardColoursFromTheSettings) {
  // The shipped colours: grey light squares, black dark ones, white and
  // yellow letters on a black plate.
  use_family_file(
      "[VIDEO]\r\nCORCASACLARA=8\r\nCORCASAESCURA=0\r\nCORPECABRANCA=15\r\nCORPECAPRETA=14\r\n"
      "FUNDOPECA=0\r\n");
  engine_test::setup("4k3/8/8/8/8/8/8/R3K2q w - - 0 1");
  game::show_board();
  auto attr = [](int col, int row) { return console::console_attrs()[(row - 1) * 80 + col - 1]; };
  const std::pair<int, int> cells[][2] = {
      // {letter cell, its left blank} -> attributes below
      {{55, 10}, {54, 10}},  // a1 white rook, dark square
      {{76, 10}, {75, 10}},  // h1 black queen, light square
      {{55, 3}, {54, 3}},    // a8 empty, light
      {{58, 3}, {57, 3}},    // b8 empty, dark
  };
  const uint8_t expected[][2] = {{0x0F, 0x0F}, {0x0E, 0x8F}, {0x8F, 0x8F}, {0x0F, 0x0F}};
  for (size_t i = 0; i < std::size(cells); ++i) {
    EXPECT_EQ(attr(cells[i][0].first, cells[i][0].second), expected[i][0]) << i;
    EXPECT_EQ(attr(cells[i][1].first, cells[i][1].second), expected[i][1]) << i;
  }
}

TEST_F(GameRules, BoardFromBlacksSideWhenTheComputerPlaysWhite) {
  use_family_file("[VIDEO]\r\nTABULEIROPRETAS=S\r\n");
  engine_test::start_engine();
  auto cell = [](int col, int row) { return console::console_chars()[(row - 1) * 80 + col - 1]; };
  for (const int computer : {engine::empty, engine::white}) {
    engine::state().computer_side = computer;
    game::show_board();
    const bool flipped = computer == engine::white;
    EXPECT_EQ(cell(51, 3), flipped ? '1' : '8');
    EXPECT_EQ(cell(55, 12), flipped ? 'h' : 'a');
    EXPECT_EQ(cell(55, 3), flipped ? 'T' : 't');  // h1 or a8
    EXPECT_EQ(cell(64, 3), flipped ? 'R' : 'd');  // e1 or d8
  }
}

// Runs the game menu with a key script; returns the command character.
char run_menu(const std::string& keys) {
  std::vector<platform::key_step> steps;
  std::string error;
  EXPECT_TRUE(platform::parse_key_script(keys, steps, error)) << error;
  platform::keyscript_start(std::move(steps));
  console::set_text_window(1, 3, 40, 25);
  console::set_cursor(1, 5);
  const char ch = game::game_menu();
  platform::keyscript_stop();
  return ch;
}

TEST_F(GameRules, MenuItemsLettersAndLabels) {
  // Item k is reached with k - 1 Down keys; Enter gives its letter.
  const std::string letters = "TUHCNGRPJDAEO\x1B";
  ASSERT_EQ(letters.size(), static_cast<size_t>(game::menu_item_count));
  for (int k = 1; k <= game::menu_item_count; ++k) {
    std::string keys;
    for (int i = 1; i < k; ++i) keys += "<Down>";
    EXPECT_EQ(run_menu(keys + "<Enter>"), letters[static_cast<size_t>(k - 1)]) << k;
  }
  // Left without a choice, or moved past the end: the character code 1.
  EXPECT_EQ(run_menu("<Esc>"), '\x01');
  EXPECT_EQ(run_menu("<Up><Enter>"), '\x01');

  // Every item is said as it is reached, in the menu's order.
  const std::string log = testing::TempDir() + "menu_speech.log";
  ASSERT_TRUE(speech::speech_log_open(log));
  std::string all_items;
  for (int k = 1; k < game::menu_item_count; ++k) all_items += "<Down>";
  run_menu(all_items + "<Esc>");
  speech::speech_log_close();
  std::ifstream in(log, std::ios::binary);
  std::ostringstream said;
  said << in.rdbuf();
  std::remove(log.c_str());
  const char* const labels[game::menu_item_count] = {"Informar tempo de jogo",
                                                     "desfazer \xC3\xBAltima jogada",
                                                     "hist\xC3\xB3rico",
                                                     "configurar",
                                                     "novo jogo",
                                                     "grava jogo",
                                                     "recupera jogo",
                                                     "pausa jogadas do computador",
                                                     "inicia jogadas do computador",
                                                     "cria arquivo para debug",
                                                     "analisa a partida",
                                                     "problemas de xadrez",
                                                     "jogar online no lichess",
                                                     "termina o jogo"};
  size_t at = 0;
  for (int k = 0; k < game::menu_item_count; ++k) {
    const std::string item = "phrase " +
                             std::string(k == game::menu_item_count - 1
                                             ? "ESC"
                                             : std::string(1, letters[static_cast<size_t>(k)])) +
                             "\n";
    at = said.str().find(item, at);
    ASSERT_NE(at, std::string::npos) << item << said.str();
    at = said.str().find("phrase " + std::string(labels[k]) + "\n", at);
    ASSERT_NE(at, std::string::npos) << labels[k] << "\n" << said.str();
  }
}

TEST_F(GameRules, SquareWords) {
  engine_test::setup("3qk3/8/8/8/8/8/8/R3K1N1 w - - 0 1");
  struct square_case {
    int column, row;
    std::vector<std::string> keys;
  };
  const std::vector<square_case> cases = {
      {3, 0, {"XDDAMA", "XDNEGRA"}},     // black queen d8: feminine
      {0, 7, {"XDTORRE", "XDBRANCA"}},   // white rook a1: feminine
      {6, 7, {"XDCAVALO", "XDBRANCO"}},  // white knight g1
      {4, 0, {"XDREI", "XDNEGRO"}},      // black king e8
      {4, 4, {}},                        // empty e4: coordinates only
  };
  for (const square_case& c : cases) {
    game_test::record_speech();
    game::say_square(c.column, c.row);
    std::vector<std::string> asked;
    for (const std::string& e : game_test::recorder().events) {
      if (e.rfind("exists:", 0) == 0) asked.push_back(e.substr(7));
    }
    EXPECT_EQ(asked, c.keys) << c.column << "," << c.row;
  }
}

}  // namespace
