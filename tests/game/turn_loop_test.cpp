// The turn loop's rules and the board listing, in-process on a headless
// console with the announcements recorded: results (mate by either side,
// stalemate, fifty moves, the game-length limit first; after a load as after
// a move), capture words (none
// for en passant), the player's move text, the settings' numbers, the board's
// geometry and colours, and the colour words of a square.
#include "game/turn_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "engine/board.h"
#include "engine/state.h"
#include "game/board_view.h"
#include "game/menu.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/keyscript.h"
#include "speech/speaker.h"
#include "tests/game/speech_recorder.h"
#include "tests/support/engine_test_util.h"

namespace {

[[noreturn]] void throwing_exit(int code) {
  throw code;
}

class GameRules : public ::testing::Test {
 protected:
  void SetUp() override {
    console_shutdown();
    set_console_exit_hook(&throwing_exit);
    console_options options;
    options.display = display_choice::headless;
    console_use_backend(create_display(options));
    clock_set_virtual(true);
    ensure_console();
    audio_start(audio_backend::null);
    engine_test::start_engine();
    game_test::record_speech();
    game::set_game_running(true);
  }
  void TearDown() override {
    audio_end();
    console_shutdown();
  }
  // The keys announced (text events of the recorder, "write:" dropped).
  static std::vector<std::string> written() {
    std::vector<std::string> out;
    for (const std::string& e : game_test::recorder().events) {
      if (e.rfind("write:", 0) != 0) continue;
      std::string t = e.substr(6);
      while (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
      if (!t.empty()) out.push_back(t);
    }
    return out;
  }
  static bool wrote(const std::string& text) {
    const std::vector<std::string> w = written();
    return std::find(w.begin(), w.end(), text) != w.end();
  }
};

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

TEST_F(GameRules, CaptureWordsButNotEnPassant) {
  engine_test::setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  game_test::record_speech();
  EXPECT_TRUE(game::try_user_move("e5d6"));
  EXPECT_EQ(engine::state().board_colour[27], engine::empty);  // the d5 pawn is gone
  EXPECT_FALSE(wrote("Toma "));
  engine_test::setup("n3k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  game_test::record_speech();
  EXPECT_TRUE(game::try_user_move("a1a8"));
  EXPECT_EQ(written(), (std::vector<std::string>{"Torre", "Toma ", "Cavalo"}));
}

TEST_F(GameRules, PlayerMoveTexts) {
  // A pinned pawn: its word, "illegal" only, the turn ends without a move.
  engine_test::setup("rnbqkbnr/pppp1ppp/8/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2");
  const std::string fen = engine::position_fen();
  game_test::record_speech();
  EXPECT_TRUE(game::try_user_move("f7f6"));
  EXPECT_EQ(written(), (std::vector<std::string>{"Pe\xE3o", "Movimento ilegal."}));
  EXPECT_EQ(engine::position_fen(), fen);
  // Text that names no move: three messages, false, nothing changed.
  for (const char* text : {"xyz", "", "e2e5", "e7e4"}) {
    game_test::record_speech();
    EXPECT_FALSE(game::try_user_move(text)) << text;
    EXPECT_EQ(written(),
              (std::vector<std::string>{"Movimento ilegal.", "Use a nota\xE7\xE3o de coordenadas.",
                                        "Exemplo: d2d4, ou numa promo\xE7\xE3o f7f8Q."}))
        << text;
    EXPECT_EQ(engine::position_fen(), fen);
  }
}

// Keys typed at once (a terminal queues them together) keep their order
// when the prompt reads the first one and hands the line to the editor.
TEST_F(GameRules, TypedAheadMoveKeepsItsOrder) {
  for (char c : std::string("e2e4\r")) queue_key(static_cast<uint8_t>(c));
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
  engine_test::setup("4k3/8/8/8/8/8/8/R3K2q w - - 0 1");
  set_text_window(1, 3, 40, 25);
  set_cursor(5, 7);
  game::show_board();
  EXPECT_EQ(cursor_column(), 5);
  EXPECT_EQ(cursor_row(), 7);
  EXPECT_EQ(text_window().left, 0);
  EXPECT_EQ(text_window().top, 2);
  EXPECT_EQ(text_window().right, 39);
  auto cell = [](int col, int row) { return console_chars()[(row - 1) * 80 + col - 1]; };
  auto attr = [](int col, int row) { return console_attrs()[(row - 1) * 80 + col - 1]; };
  // Rank labels and file letters.
  EXPECT_EQ(cell(51, 3), '8');
  EXPECT_EQ(cell(51, 10), '1');
  EXPECT_EQ(cell(55, 12), 'a');
  EXPECT_EQ(cell(76, 12), 'h');
  // a1 white rook: yellow on black (a1 is dark); h1 black queen: cyan on
  // brown (h1 is light, like a8 and e8).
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

// Runs the game menu with a key script; returns the command character.
char run_menu(const std::string& keys) {
  std::vector<key_step> steps;
  std::string error;
  EXPECT_TRUE(parse_key_script(keys, steps, error)) << error;
  keyscript_start(std::move(steps));
  set_text_window(1, 3, 40, 25);
  set_cursor(1, 5);
  const char ch = game::game_menu();
  keyscript_stop();
  return ch;
}

TEST_F(GameRules, MenuItemsLettersAndLabels) {
  // Item k is reached with k - 1 Down keys; Enter gives its letter.
  const std::string letters = "TUHCNGRPJD\x1B";
  for (int k = 1; k <= 11; ++k) {
    std::string keys;
    for (int i = 1; i < k; ++i) keys += "<Down>";
    EXPECT_EQ(run_menu(keys + "<Enter>"), letters[static_cast<size_t>(k - 1)]) << k;
  }
  // Left without a choice, or moved past the end: the character code 1.
  EXPECT_EQ(run_menu("<Esc>"), '\x01');
  EXPECT_EQ(run_menu("<Up><Enter>"), '\x01');

  // Every item is said as it is reached, in the menu's order.
  const std::string log = testing::TempDir() + "menu_speech.log";
  ASSERT_TRUE(speech_log_open(log));
  run_menu("<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Esc>");
  speech_log_close();
  std::ifstream in(log, std::ios::binary);
  std::ostringstream said;
  said << in.rdbuf();
  std::remove(log.c_str());
  const char* const labels[11] = {"Informar tempo de jogo",
                                  "desfazer \xC3\xBAltima jogada",
                                  "hist\xC3\xB3rico",
                                  "configurar",
                                  "novo jogo",
                                  "grava jogo",
                                  "recupera jogo",
                                  "pausa jogadas do computador",
                                  "inicia jogadas do computador",
                                  "cria arquivo para debug",
                                  "termina o jogo"};
  size_t at = 0;
  for (int k = 0; k < 11; ++k) {
    const std::string item =
        "phrase " + std::string(k == 10 ? "ESC" : std::string(1, letters[static_cast<size_t>(k)])) +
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
