// torvelin-tool pgn check and pgn fen on the PGN fixtures, as a power user
// runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// One row of the table: the arguments together with the exit code and the exact standard output
// expected.
struct tool_case {
  std::vector<std::string> args;  // after "torvelin-tool pgn"
  int code;                       // exit code
  std::string out;                // standard output
};

std::string fixture(const std::string& name) {
  // The macro is a string literal, so it joins the literal beside it before the std::string +
  // name.
  return TORVELIN_SOURCE_DIR "/tests/engine/fixtures/pgn/" + name;
}

TEST(ToolPgn, CheckAndFen) {
  // Exit 0 means no errors, 1 means errors were found in the games, and 2 is a misuse that prints
  // nothing on standard output.
  const std::vector<tool_case> cases = {
      {{"check", fixture("several.pgn")}, 0, "3 games, 0 with errors\n"},
      {{"check", fixture("illegal_move.pgn")},
       1,
       "game 1 (line 1): move 3. Ke3: no legal move fits it\n1 game, 1 with errors\n"},
      {{"check", fixture("truncated.pgn")},
       1,
       "game 1 (line 1): the game ends without a result (line 9)\n1 game, 1 with errors\n"},
      {{"check", fixture("empty.pgn")}, 1, fixture("empty.pgn") + ": the file holds no game\n"},
      {{"fen", fixture("several.pgn"), "2"},
       0,
       "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\n"},
      {{"fen", fixture("fen_start.pgn")}, 0, "8/8/R4p2/5k2/8/6K1/5P2/8 w - - 2 43\n"},
      {{"fen", fixture("several.pgn"), "4"}, 1, fixture("several.pgn") + ": 3 games, no game 4\n"},
      {{"fen", fixture("several.pgn"), "x"}, 2, ""},
      {{"check", fixture("no-such.pgn")}, 2, ""},
      {{"check"}, 2, ""},
  };
  // A private scratch folder holds the out and err files that every case reuses.
  char dir[] = "/tmp/torvelin-tool-pgn-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/out";
  const std::string err = std::string(dir) + "/err";
  for (const tool_case& c : cases) {
    std::vector<std::string> argv = {TORVELIN_BINARY_DIR "/torvelin-tool", "pgn"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(test_support::run_program(argv, out, err), c.code) << c.args[0];
    EXPECT_EQ(test_support::file_contents(out), c.out) << c.args[0];
    // Standard error has text exactly when the code is 2: findings go to standard output, misuse
    // goes to standard error.
    EXPECT_EQ(test_support::file_contents(err).empty(), c.code != 2) << c.args[0];
  }
  std::remove(out.c_str());
  std::remove(err.c_str());
  // rmdir only removes an empty folder, so both files are removed first.
  rmdir(dir);
}

}  // namespace
