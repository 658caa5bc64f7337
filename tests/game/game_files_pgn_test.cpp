// Game files as PGN and FEN: a scripted game (a capture, both castlings, an
// en passant capture, a promotion) saved as PGN and restored; the same file
// read by Debian's pgn-extract, whose FEN after every move must equal ours;
// the chooser labels of Latin-1 and UTF-8 tags; save names; a refused game
// that leaves the game in progress whole; the FEN of a game set up from a
// numbered FEN.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/pgn.h"
#include "engine/position.h"
#include "engine/state.h"
#include "game/game_files.h"
#include "tests/support/engine_test_util.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
  return test_support::file_contents(p.string());
}

// A scratch folder removed at the end.
struct scratch_folder {
  fs::path dir;
  scratch_folder() {
    std::string tmpl = (fs::temp_directory_path() / "torvelin-pgn-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) != nullptr) dir = buf.data();
  }
  ~scratch_folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The scripted game: 3. exf6 takes en passant, 4. fxg7 captures,
// 5. gxh8=Q captures and promotes, black castles long, white short.
const std::vector<std::string> script_moves = {"e2e4", "d7d5", "e4e5", "f7f5",  "e5f6",
                                               "b8c6", "f6g7", "d8d6", "g7h8d", "c8d7",
                                               "g1f3", "e8c8", "f1c4", "e7e5",  "e1g1"};
const char* const script_san =
    "1. e4 d5 2. e5 f5 3. exf6 Nc6 4. fxg7 Qd6 5. gxh8=Q Bd7 6. Nf3 O-O-O 7. Bc4 e5\n"
    "8. O-O *\n";

std::vector<int32_t> record_moves() {
  const engine::engine_state& e = engine::state();
  std::vector<int32_t> out;
  for (int i = 0; i < e.game_ply; ++i) out.push_back(e.game_record[i].move);
  return out;
}

// The FEN after each move of the current game, replayed from its start.
std::vector<std::string> fens_after_each_move() {
  const auto saved = std::make_unique<engine::engine_state>(engine::state());
  const std::vector<int32_t> moves = record_moves();
  std::vector<std::string> out;
  engine::engine_state& e = engine::state();
  while (e.game_ply > 0) {
    e.search_ply = 1;
    engine::undo_move();
  }
  e.search_ply = 0;
  for (int32_t m : moves) {
    EXPECT_TRUE(engine::play_move(m));
    e.search_ply = 0;
    engine::generate_moves();
    out.push_back(engine::pgn_current_fen(1));
  }
  std::memcpy(&e, saved.get(), sizeof e);
  return out;
}

// The comments of a PGN text, blanks collapsed.
std::vector<std::string> comments(const std::string& text) {
  std::vector<std::string> out;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
    const size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    std::string c;
    for (size_t i = open + 1; i < close; ++i) {
      const char ch = text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
      if (ch == ' ' && (c.empty() || c.back() == ' ')) continue;
      c += ch;
    }
    while (!c.empty() && c.back() == ' ') c.pop_back();
    out.push_back(c);
    open = close;
  }
  return out;
}

class GamePgn : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_test::start_engine();
    game::set_game_start_fen("");
  }
  scratch_folder folder;
};

TEST_F(GamePgn, RoundTripOfAScriptedGame) {
  engine_test::play_all(script_moves);
  engine::state().computer_side = engine::black;
  const std::string text = game::game_pgn_text();
  EXPECT_NE(text.find("[White \"Jogador\"]\n[Black \"Torvelin\"]\n[Result \"*\"]\n\n"),
            std::string::npos);
  EXPECT_NE(text.find(script_san), std::string::npos) << text;
  EXPECT_EQ(text.find("[FEN"), std::string::npos);

  const fs::path path = folder.dir / "partida.pgn";
  ASSERT_EQ(game::save_pgn_file(path.string()), game::file_result::ok);
  EXPECT_EQ(read_all(path), text);
  const std::string fen = engine::position_fen();
  const std::vector<int32_t> moves = record_moves();

  engine_test::new_game();
  engine::pgn_file file;
  std::string reason;
  ASSERT_EQ(game::read_pgn_file(path.string(), &file, &reason), game::file_result::ok) << reason;
  ASSERT_EQ(file.games.size(), 1u);
  engine::pgn_stop stop;
  ASSERT_TRUE(game::load_pgn_game(file.games[0], &stop)) << stop.reason;
  EXPECT_EQ(engine::position_fen(), fen);
  EXPECT_EQ(record_moves(), moves);
  EXPECT_EQ(engine::state().computer_side, engine::empty);
  // Undo works across the restore: back to the start position.
  while (engine::state().game_ply > 0) {
    engine::state().search_ply = 1;
    engine::undo_move();
  }
  engine::state().search_ply = 0;
  EXPECT_EQ(engine::position_fen(), engine::start_fen);
}

// Debian's pgn-extract reads what we write without a complaint, and the
// FEN it writes after every move equals ours: from the start position and
// from a FEN start with black to move.
TEST_F(GamePgn, PgnExtractAgrees) {
  const char* const pgn_extract = "/usr/games/pgn-extract";
  ASSERT_EQ(::access(pgn_extract, X_OK), 0) << "pgn-extract is installed by tools/setup.sh";
  struct game_case {
    std::string fen;                  // the start, empty for the standard one
    std::vector<std::string> script;  // moves in coordinate notation
  };
  const std::vector<game_case> cases = {
      {"", script_moves},
      {"", {"f2f3", "e7e5", "g2g4", "d8h4"}},
      {"r3k2r/2p2ppp/8/3P4/8/8/1p4PP/R3K2R b KQkq - 0 21",
       {"c7c5", "d5c6", "e8c8", "e1g1", "b2a1t", "c6c7", "h7h6", "c7d8t"}},
  };
  for (const game_case& c : cases) {
    engine_test::start_engine();
    if (!c.fen.empty()) engine_test::setup(c.fen);
    game::set_game_start_fen(c.fen);
    engine_test::play_all(c.script);
    const fs::path path = folder.dir / "export.pgn";
    ASSERT_EQ(game::save_pgn_file(path.string()), game::file_result::ok);
    const fs::path out = folder.dir / "out.pgn";
    const fs::path err = folder.dir / "err.txt";
    ASSERT_EQ(test_support::run_program(
                  {pgn_extract, "-s", "--fencomments", "-o", out.string(), path.string()},
                  (folder.dir / "stdout.txt").string(), err.string()),
              0);
    EXPECT_EQ(read_all(err), "") << read_all(path);
    std::vector<std::string> ours = fens_after_each_move();
    if (!c.fen.empty()) {
      // Ours counted from 1; the file numbers from the FEN's move number.
      const int first = engine::fen_move_number(c.fen);
      for (std::string& f : ours) {
        const size_t at = f.rfind(' ') + 1;
        f = f.substr(0, at) + std::to_string(std::stoi(f.substr(at)) + first - 1);
      }
    }
    EXPECT_EQ(comments(read_all(out)), ours) << read_all(out);
  }
}

TEST_F(GamePgn, LabelsOfLatin1AndUtf8Tags) {
  for (const char* name : {"latin1_names.pgn", "utf8_names.pgn"}) {
    engine::pgn_file file;
    std::string reason;
    ASSERT_EQ(
        game::read_pgn_file(std::string(TORVELIN_SOURCE_DIR "/tests/engine/fixtures/pgn/") + name,
                            &file, &reason),
        game::file_result::ok)
        << name << reason;
    EXPECT_EQ(game::pgn_game_label(file.games[0]), "Jo\xE3o \x96 M\xE1rcia, 09/07/2023, *") << name;
  }
  engine::pgn_file file;
  std::string reason;
  ASSERT_TRUE(engine::pgn_read("[Date \"????.??.??\"]\n1. e4 *\n", &file, &reason));
  EXPECT_EQ(game::pgn_game_label(file.games[0]), "? \x96 ?, *");
}

TEST_F(GamePgn, NamesOfSavedGamesAndTwins) {
  struct name_case {
    const char* given;  // the name the player gives
    const char* saved;  // the saved game's name
    const char* twin;   // the PGN beside a study file of that name
  };
  const std::vector<name_case> cases = {
      {"jogo", "jogo.svx", "jogo.pgn"},
      {"jogo.svx", "jogo.svx", "jogo.pgn"},
      {"Jogo.PGN", "Jogo.PGN", "Jogo.pgn"},
      {"estudo.xad", "estudo.xad", "estudo.pgn"},
      {"pasta.v1/jogo", "pasta.v1/jogo.svx", "pasta.v1/jogo.pgn"},
      {".oculto", ".oculto.svx", ".oculto.pgn"},
      {"pasta/", "pasta/", "pasta/.pgn"},
  };
  for (const name_case& c : cases) {
    EXPECT_EQ(game::save_name(c.given), c.saved) << c.given;
    EXPECT_EQ(game::pgn_twin_name(c.given), c.twin) << c.given;
  }
  EXPECT_TRUE(game::is_pgn_name("a.PgN"));
  EXPECT_FALSE(game::is_pgn_name("pgn"));
}

TEST_F(GamePgn, RefusedFilesKeepTheGameInProgress) {
  engine_test::play_all({"d2d4", "d7d5"});
  const auto before = std::make_unique<engine::engine_state>(engine::state());
  const std::string fixtures = TORVELIN_SOURCE_DIR "/tests/engine/fixtures/pgn/";
  engine::pgn_file file;
  std::string reason;
  EXPECT_EQ(game::read_pgn_file(fixtures + "empty.pgn", &file, &reason),
            game::file_result::not_pgn);
  const fs::path image = folder.dir / "jogo.svx";
  ASSERT_EQ(game::save_game_file(image.string()), game::file_result::ok);
  EXPECT_EQ(game::read_pgn_file(image.string(), &file, &reason), game::file_result::not_pgn);
  EXPECT_EQ(reason, "the file is not text");
  for (const char* name : {"illegal_move.pgn", "truncated.pgn"}) {
    ASSERT_EQ(game::read_pgn_file(fixtures + name, &file, &reason), game::file_result::ok) << name;
    engine::pgn_stop stop;
    EXPECT_FALSE(game::load_pgn_game(file.games[0], &stop)) << name;
  }
  EXPECT_EQ(std::memcmp(before.get(), &engine::state(), sizeof(engine::engine_state)), 0);
}

TEST_F(GamePgn, FenOfAGameFromANumberedStart) {
  const std::string start = "4k3/8/8/8/8/8/4P3/4K2R b K - 5 30";
  engine_test::setup(start);
  game::set_game_start_fen(start);
  EXPECT_EQ(game::current_fen(), start);
  engine_test::play_all({"e8d7", "e1g1"});
  EXPECT_EQ(game::current_fen(), "8/3k4/8/8/8/8/4P3/5RK1 b - - 7 31");
  EXPECT_NE(game::game_pgn_text().find("[FEN \"" + start + "\"]"), std::string::npos);
  // A new game forgets the number: it no longer starts from that position.
  engine_test::new_game();
  engine_test::play_all({"e2e4"});
  EXPECT_EQ(game::current_fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
}

}  // namespace
