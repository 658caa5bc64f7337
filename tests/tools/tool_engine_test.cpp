// torvelin-tool's engine commands, run as a developer runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tool_run.h"

namespace {

using tool_test::result;
using tool_test::run_tool;

const std::regex move_line_pattern(R"(([a-h][1-8][a-h][1-8][cbtd]?): (\d+))");

// Perft 3 from the start position prints one line for each of the 20 root moves and then the
// total, so 21 lines; the per-move counts must add up to that total, 8902.
TEST(ToolEngine, PerftDividesByRootMove) {
  const result r = run_tool("perft 3");
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.out.size(), 21u);
  uint64_t sum = 0;
  // The bound i + 1 < size stops before the last line, which is the "nodes" total and does not
  // match the move pattern.
  for (size_t i = 0; i + 1 < r.out.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.out[i], m, move_line_pattern)) << r.out[i];
    sum += std::stoull(m[2]);
  }
  EXPECT_EQ(r.out.front(), "a2a3: 380");
  EXPECT_EQ(r.out.back(), "nodes 8902");
  EXPECT_EQ(sum, 8902u);
  // At depth 2 this position gives 48 root-move lines plus the total line, which makes 49.
  const result k = run_tool(
      "perft --fen 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1' 2");
  ASSERT_EQ(k.code, 0);
  EXPECT_EQ(k.out.size(), 49u);
  EXPECT_EQ(k.out.back(), "nodes 2039");
}

TEST(ToolEngine, SearchPrintsIterationsThenTheBestMove) {
  const result r = run_tool("search --moves 'e2e4 e7e5' --depth 3");
  ASSERT_EQ(r.code, 0);
  // At depth 3 the output is the header, one line for each of plies 1 to 3, and the bestmove line,
  // so 5 lines.
  ASSERT_EQ(r.out.size(), 5u);
  EXPECT_EQ(r.out[0], "ply    nodes  score  pv");
  EXPECT_EQ(r.out[1].substr(0, 3), "  1");
  EXPECT_EQ(r.out[3].substr(0, 3), "  3");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(r.out[4], m, std::regex(R"(bestmove ([a-h][1-8][a-h][1-8]))")));
  // The best move must appear after a space in the depth-3 line, which places it in that
  // iteration's variation.
  EXPECT_NE(r.out[3].find(" " + m[1].str()), std::string::npos);

  // With no --depth given, the search must still find the one-move back-rank mate a1a8.
  const result mate = run_tool("search --fen '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1'");
  ASSERT_EQ(mate.code, 0);
  EXPECT_EQ(mate.out.back(), "bestmove a1a8");
  // Black to move has no legal move here, so the answer is the word "none" and not a move.
  const result none = run_tool("search --fen 'k7/8/1Q6/8/8/8/8/7K b - - 0 1' --depth 2");
  ASSERT_EQ(none.code, 0);
  EXPECT_EQ(none.out.back(), "bestmove none");
}

TEST(ToolEngine, SearchUsesTheBookOnlyWhenGiven) {
  const std::string book = std::string(TORVELIN_SOURCE_DIR) + "/tests/engine/fixtures/book.txt";
  const result r = run_tool("search --moves 'd2d4 g8f6' --book '" + book + "'");
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.out.size(), 1u);  // a book move: no search lines
  EXPECT_EQ(r.out[0], "bestmove c2c4");
  // Without --book, depth 1 prints the header, one iteration line and bestmove, so 3 lines.
  const result s = run_tool("search --moves 'd2d4 g8f6' --depth 1");
  ASSERT_EQ(s.code, 0);
  EXPECT_EQ(s.out.size(), 3u);
}

// 25 knight moves, 124 characters.
const char* const knight_dance =
    "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 "
    "f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3";

// The fixture has 10 lines and two bad ones, 6 and 7; each is reported as "N: reason", then a
// summary, and any bad line makes the exit code 1.
TEST(ToolEngine, BookCheckReportsBadLinesByNumber) {
  const std::string book = std::string(TORVELIN_SOURCE_DIR) + "/tests/engine/fixtures/book.txt";
  const result r = run_tool("book-check '" + book + "'");
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.out.size(), 3u);
  EXPECT_EQ(r.out[0].substr(0, 3), "6: ");
  EXPECT_EQ(r.out[1].substr(0, 3), "7: ");
  EXPECT_EQ(r.out[2], "book-check: 10 lines, 2 bad");

  // mkstemp rewrites the XXXXXX in place, so the template must be a writable array and not a
  // literal.
  char path[] = "/tmp/torvelin-book-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string lines =
      "e2e4 e7e5 g1f3 b8c6\r\n"
      "e2e4 e7e5 e1e3\n"   // not a king move
      "e2e4 e7e5 e4e5\n"   // blocked pawn
      "d2d4 d7d5 g1f3x\n"  // stray fifth character
      "e2e4 d7d5 e4d5 c7c6 d5c6 b7b6 c6c7 b6b5 c7b8c\n"
      "e2e4 e7e5 \n" +
      // 255 characters and a CR LF: read whole. One more move is not.
      std::string(131, ' ') + knight_dance + "\r\n" + std::string(131, ' ') + knight_dance +
      " g1f3\r\n";
  ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  close(fd);
  const result c = run_tool(std::string("book-check ") + path);
  // The file is removed before any ASSERT can return early, so it is never left in /tmp.
  std::remove(path);
  EXPECT_EQ(c.code, 1);
  ASSERT_EQ(c.out.size(), 5u);
  EXPECT_EQ(c.out[0].substr(0, 3), "2: ");
  EXPECT_EQ(c.out[1].substr(0, 3), "3: ");
  EXPECT_EQ(c.out[2].substr(0, 3), "4: ");
  EXPECT_EQ(c.out[3], "8: longer than 255 characters");
  EXPECT_EQ(c.out[4], "book-check: 8 lines, 4 bad");
}

// A misuse (a missing or bad argument, an unreadable file, an extra word) gives exit 2 and exactly
// one line on standard error, unlike bad book lines, which give 1.
TEST(ToolEngine, ErrorsGiveOneLineAndExitCodeTwo) {
  const char* bad[] = {
      "perft",
      "perft 0",
      "perft --fen 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1' 2",
      "search --depth x",
      "search --depth 0",
      "search --time -5",
      "search --moves 'e2e5'",
      "search --book /nonexistent/book.txt",
      "search --fen 'not a fen'",
      "search --fen '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1' --book '" TORVELIN_SOURCE_DIR
      "/tests/engine/fixtures/book.txt'",
      "book-check /nonexistent/book.txt",
      "book-check /dev/zero",
      "book-check /tmp",
      "book-check",
      "play --depth 99",
      "bench extra",
  };
  for (const char* args : bad) {
    const result r = run_tool(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(r.err.size(), 1u) << args;
  }
}

// Unlike book-check, which exits with 2 on /dev/zero, search treats an endless device as a missing
// book and goes on searching.
TEST(ToolEngine, ABookThatIsNoPlainFileIsMissing) {
  // A device that never ends: the book is missing, the search goes on.
  const result r = run_tool("search --depth 1 --book /dev/zero");
  EXPECT_EQ(r.code, 0);
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.front(), "Opening book missing.");
}

TEST(ToolEngine, PlayAnswersMovesAndEndsOnQuitOrEndOfInput) {
  // The input "zz" is refused once, and each of the two legal moves gets one reply before quit.
  const result r = run_tool("play --depth 1 --book /dev/null", "e2e4\nzz\nd2d4\nquit\n");
  ASSERT_EQ(r.code, 0);
  int replies = 0;
  int refused = 0;
  for (const std::string& line : r.out) {
    if (line.find("Meu jogo: ") != std::string::npos) ++replies;
    if (line.find("Lance ilegal: zz") != std::string::npos) ++refused;
  }
  EXPECT_EQ(replies, 2);
  EXPECT_EQ(refused, 1);
  // Input that ends without "quit" also ends play with exit 0.
  const result eof = run_tool("play --depth 1 --book /dev/null", "e2e4\n");
  EXPECT_EQ(eof.code, 0);
}

TEST(ToolEngine, SearchWithATimeAndNoDepthGoesPastTheDefaultDepth) {
  const auto r = run_tool("search --time 300 --fen '8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1'");
  ASSERT_EQ(r.code, 0);
  ASSERT_GE(r.out.size(), 3u);
  // More than the default four iterations in a quiet king and pawn ending.
  EXPECT_GT(r.out.size(), 6u);
  // rfind with position 0 only matches at the start, so this is a prefix test.
  EXPECT_EQ(r.out.back().rfind("bestmove ", 0), 0u);
}

}  // namespace
