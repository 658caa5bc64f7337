// Opening book: matching lines, the weighted draw with a fixed seed, the
// half-move limit, the lines that offer nothing, and book files that are no
// plain files or never end.
#include "engine/book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/fen.h"
#include "engine/pgn.h"
#include "engine/position.h"
#include "tests/support/engine_test_util.h"

using namespace engine_test;

namespace {

const char* const book_path = TORVELIN_SOURCE_DIR "/tests/engine/fixtures/book.txt";

class Book : public ::testing::Test {
 protected:
  void SetUp() override {
    start_engine();
    ASSERT_TRUE(engine::open_book(book_path));
  }
  void TearDown() override { engine::close_book(); }
};

std::string book_move_text() {
  const int32_t m = engine::choose_book_move();
  return m == -1 ? "none" : engine::move_text(m);
}

// The generator's draw in 0..n-1, written out from its definition.
uint32_t reference_draw(uint32_t* seed, uint32_t n) {
  *seed = *seed * 134775813u + 1u;
  return static_cast<uint32_t>((static_cast<uint64_t>(*seed) * n) >> 32);
}

TEST_F(Book, DrawIsWeightedByTheNumberOfLines) {
  // At the start every line matches: e2e4 5 lines (the upper-case line is
  // ignored), d2d4 2, c2c4 1, g1f3 1; in order of first appearance.
  const char* order[] = {"e2e4", "d2d4", "c2c4", "g1f3"};
  const int counts[] = {5, 2, 1, 1};
  uint32_t seed = 12345;
  engine::set_random_seed(seed);
  std::map<std::string, int> seen;
  for (int draw = 0; draw < 900; ++draw) {
    int j = static_cast<int>(reference_draw(&seed, 32767) % 9);
    int k = 0;
    while (j - counts[k] >= 0) j -= counts[k++];
    const std::string got = book_move_text();
    ASSERT_EQ(got, order[k]) << "draw " << draw;
    ++seen[got];
  }
  EXPECT_NEAR(seen["e2e4"], 500, 60);
  EXPECT_NEAR(seen["d2d4"], 200, 45);
  EXPECT_NEAR(seen["c2c4"], 100, 35);
  EXPECT_NEAR(seen["g1f3"], 100, 35);
}

TEST_F(Book, FollowsTheGameAndIgnoresBadLines) {
  play_all({"e2e4"});
  std::map<std::string, int> seen;
  engine::set_random_seed(7);
  for (int i = 0; i < 300; ++i) ++seen[book_move_text()];
  // e7e5 from three lines (one with a CR LF end), c7c5 one, and e7e6 from the
  // line with two blanks, which still offers its second move.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_GT(seen["e7e5"], seen["c7c5"]);
  EXPECT_GT(seen["e7e5"], seen["e7e6"]);
  EXPECT_GT(seen["e7e6"], 0);
  play_all({"e7e6"});
  EXPECT_EQ(book_move_text(), "none");  // the two-blank line goes no further
  new_game();
  play_all({"e2e4", "e7e5"});
  EXPECT_EQ(book_move_text(), "g1f3");
  new_game();
  play_all({"c2c4"});
  EXPECT_EQ(book_move_text(), "none");  // the line ends where the game stands
  new_game();
  play_all({"d2d4", "g8f6"});
  EXPECT_EQ(book_move_text(), "c2c4");  // leading blanks and a trailing tab
}

TEST_F(Book, OnlyTheFirstTwentySixHalfMoves) {
  const char* dance[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(play(dance[i % 4]));
  EXPECT_EQ(engine::state().game_ply, 25);
  EXPECT_EQ(book_move_text(), dance[25 % 4]);
  ASSERT_TRUE(play(dance[25 % 4]));
  EXPECT_EQ(engine::state().game_ply, 26);
  EXPECT_EQ(book_move_text(), "none");
}

TEST(BookFile, IllegalNextMovesAreIgnored) {
  // After 1.e4 f6 2.Qh5+ the line's g8h6 leaves the king in check.
  char path[] = "/tmp/torvelin-book-test-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string lines = "e2e4 f7f6 d1h5 g8h6\ne2e4 f7f6 d1h5 g7g6 h5g6\n";
  ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  close(fd);
  start_engine();
  ASSERT_TRUE(engine::open_book(path));
  play_all({"e2e4", "f7f6", "d1h5"});
  for (int i = 0; i < 20; ++i) EXPECT_EQ(book_move_text(), "g7g6");
  engine::close_book();
  std::remove(path);
}

TEST(BookFile, OnlyTheFirst255CharactersOfALineAreRead) {
  // 130 leading blanks, then 26 moves: the 255th character ends the 25th
  // move's blank, so the 26th move lies beyond what is read (the blanks are
  // stripped only after the cut).
  const char* dance[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string line(130, ' ');
  for (int i = 0; i < 26; ++i) line += std::string(dance[i % 4]) + (i < 25 ? " " : "");
  line += "\r\n";
  char path[] = "/tmp/torvelin-book-test-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  close(fd);
  start_engine();
  ASSERT_TRUE(engine::open_book(path));
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(play(dance[i % 4]));
  EXPECT_EQ(book_move_text(), dance[24 % 4]);
  ASSERT_TRUE(play(dance[24 % 4]));
  EXPECT_EQ(book_move_text(), "none");
  engine::close_book();
  std::remove(path);
}

TEST(BookFile, MissingOrClosedBookGivesNoMove) {
  start_engine();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(engine::open_book(TORVELIN_SOURCE_DIR "/tests/engine/fixtures/no-such-book.txt"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Opening book missing.\n");
  EXPECT_FALSE(engine::book_is_open());
  EXPECT_EQ(engine::choose_book_move(), -1);
  ASSERT_TRUE(engine::open_book(book_path));
  EXPECT_NE(engine::choose_book_move(), -1);
  engine::close_book();
  EXPECT_EQ(engine::choose_book_move(), -1);
}

TEST(BookFile, OnlyAPlainFileIsABook) {
  // A device that never ends, a pipe that nobody writes (opening it would
  // block), a folder: each is a missing book, said at once.
  const std::string dir = testing::TempDir() + "torvelin-book-kinds";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/folder");
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  start_engine();
  for (const std::string& path : {std::string("/dev/zero"), dir + "/pipe", dir + "/folder"}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(engine::open_book(path.c_str())) << path;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Opening book missing.\n") << path;
    EXPECT_FALSE(engine::book_is_open()) << path;
    EXPECT_EQ(engine::choose_book_move(), -1) << path;
    std::vector<std::string> lines{"left over"};
    EXPECT_NE(engine::read_book_lines(path, lines), platform::regular_file_result::ok) << path;
    EXPECT_TRUE(lines.empty()) << path;
  }
  std::filesystem::remove_all(dir);
}

TEST(BookFile, ReadingStopsAtTheByteAndLineLimits) {
  const std::string path = testing::TempDir() + "torvelin-book-limits.txt";
  struct limit_case {
    std::string text;                      // the file
    platform::regular_file_result result;  // what reading says
    size_t lines;                          // lines read
    std::string last;                      // the last line read
    const char* move;                      // the book's move at the start
  };
  // 100 bytes a line: the byte limit comes before the line limit.
  const std::string line = "e2e4 e7e5" + std::string(90, ' ') + "\n";
  const size_t fit = engine::book_max_bytes / line.size();  // whole lines within the limit
  std::string at_byte_limit;
  for (size_t i = 0; i < fit; ++i) at_byte_limit += line;
  const limit_case cases[] = {
      {"e2e4\ne2e4 e7e5", platform::regular_file_result::ok, 2, "e2e4 e7e5", "e2e4"},
      // Bytes: the line the limit cuts is dropped, the rest is never read;
      // the lines read are still a book.
      {at_byte_limit + "d2d4 d7d5 c2c4" + std::string(engine::book_max_bytes, ' '),
       platform::regular_file_result::too_large, fit, line.substr(0, 99), "e2e4"},
      // Lines: short lines beyond the line limit are not read.
      {std::string(engine::book_max_lines, '\n') + "d2d4\n",
       platform::regular_file_result::too_large, engine::book_max_lines, "", "none"},
  };
  start_engine();
  for (const limit_case& c : cases) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << c.text;
    }
    std::vector<std::string> lines;
    EXPECT_EQ(engine::read_book_lines(path, lines), c.result);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines.back(), c.last);
    ASSERT_TRUE(engine::open_book(path.c_str()));
    EXPECT_EQ(book_move_text(), c.move);
    engine::close_book();
  }
  std::remove(path.c_str());
}

}  // namespace

namespace {

// A game set up from a FEN gets no book move, even where a book line's
// move would be legal, nor after moves that follow a book line; the
// standard start does.
TEST_F(Book, NoBookMoveAfterAFenStart) {
  const char* const no_h1_rook = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w Qkq - 0 1";
  ASSERT_TRUE(engine::set_position_from_fen(no_h1_rook, nullptr));
  EXPECT_EQ(book_move_text(), "none");
  ASSERT_TRUE(play("e2e4"));
  EXPECT_EQ(book_move_text(), "none");
  ASSERT_TRUE(engine::set_position_from_fen(engine::start_fen, nullptr));
  ASSERT_TRUE(play("e2e4"));
  EXPECT_NE(book_move_text(), "none");
}

}  // namespace
