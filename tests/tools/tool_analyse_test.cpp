// torvelin-tool analyse as a script runs it: twelve games annotated that
// pgn-extract takes whole, one [%eval] per move; a game with an illegal
// move analysed up to it; errors of use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/pgn.h"
#include "tests/support/run_program.h"

namespace {

// Builds the path of a file in the engine's PGN fixture folder, joining the source-folder literal
// to the fixed suffix before appending the name.
std::string fixture(const std::string& name) {
  return TORVELIN_SOURCE_DIR "/tests/engine/fixtures/pgn/" + name;
}

// Occurrences of a text.
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Searching again from at + 1 rather than past the match also counts overlapping occurrences;
  // "aaa" holds "aa" twice.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Returns the first of the two usual install paths that is executable, or "" when neither is; the
// first test skips its pgn-extract check on "".
std::string pgn_extract() {
  for (const char* p : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"}) {
    if (access(p, X_OK) == 0) return p;
  }
  return "";
}

class ToolAnalyse : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX of dir_ in place, so each test gets its own folder, and every
    // path below is built on that real name.
    ASSERT_NE(mkdtemp(dir_), nullptr);
    out_ = std::string(dir_) + "/out.pgn";
    err_ = std::string(dir_) + "/err";
    checked_ = std::string(dir_) + "/checked";
    check_err_ = std::string(dir_) + "/check_err";
  }
  void TearDown() override {
    // Removes only the four known files, so rmdir fails and leaves the folder behind if anything
    // else was written there.
    for (const std::string& f : {out_, err_, checked_, check_err_}) std::remove(f.c_str());
    rmdir(dir_);
  }
  int run(const std::vector<std::string>& args) {
    // argv[0] is the tool's path because run_program spawns it directly, with no shell and no PATH
    // search; the result is the exit code, or -1.
    std::vector<std::string> argv = {TORVELIN_BINARY_DIR "/torvelin-tool", "analyse"};
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::run_program(argv, out_, err_);
  }
  // The 33-character template and its terminator fit in the 40 bytes.
  char dir_[40] = "/tmp/torvelin-tool-analyse-XXXXXX";  // the scratch folder
  std::string out_;                                     // the tool's standard output
  std::string err_;                                     // its standard error
  std::string checked_;                                 // pgn-extract's output
  std::string check_err_;                               // pgn-extract's complaints
};

TEST_F(ToolAnalyse, TwelveGamesAnnotatedForPgnExtract) {
  ASSERT_EQ(run({fixture("twelve_games.pgn"), "--movetime", "40"}), 0)
      << test_support::file_contents(err_);
  const std::string pgn = test_support::file_contents(out_);
  const std::string err = test_support::file_contents(err_);

  engine::pgn_file original;
  std::string why;
  ASSERT_TRUE(
      engine::pgn_read(test_support::file_contents(fixture("twelve_games.pgn")), &original, &why));
  // One [%eval] per half-move, so the expected count is the total of moves over all twelve games.
  size_t plies = 0;
  for (const engine::pgn_game& g : original.games) plies += g.moves.size();
  EXPECT_EQ(count_of(pgn, "[%eval "), plies);
  // Standard error should hold exactly twelve newline-ended lines, one summary per game.
  EXPECT_EQ(count_of(err, "\n"), 12u) << err;
  EXPECT_NE(err.find("game 12: 14 half-moves; White accuracy"), std::string::npos) << err;
  EXPECT_NE(err.find("Stockfish"), std::string::npos) << err;

  // The annotated file read back keeps every game's moves and result.
  engine::pgn_file annotated;
  ASSERT_TRUE(engine::pgn_read(pgn, &annotated, &why)) << why;
  ASSERT_EQ(annotated.games.size(), original.games.size());
  for (size_t i = 0; i < original.games.size(); ++i) {
    EXPECT_EQ(annotated.games[i].moves, original.games[i].moves) << i;
    EXPECT_EQ(annotated.games[i].result, original.games[i].result) << i;
    EXPECT_EQ(engine::pgn_tag_value(annotated.games[i], "Event"),
              engine::pgn_tag_value(original.games[i], "Event"));
  }
  // The first game's 3...Nf6 lets mate in: a blunder with a better move.
  EXPECT_NE(pgn.find("Nf6 $4"), std::string::npos) << pgn;

  const std::string checker = pgn_extract();
  // Skips rather than fails when pgn-extract is absent; every check above has already run by then.
  if (checker.empty()) GTEST_SKIP() << "pgn-extract is not installed";
  // pgn-extract must accept the file without complaint and find all twelve games in it.
  EXPECT_EQ(test_support::run_program({checker, "-s", out_}, checked_, check_err_), 0);
  EXPECT_EQ(test_support::file_contents(check_err_), "");
  EXPECT_EQ(count_of(test_support::file_contents(checked_), "[Event "), 12u);
}

TEST_F(ToolAnalyse, IllegalMoveAnalysedUpToIt) {
  // The engine path does not exist, so the run falls back to the built-in engine that the check
  // below expects; exit 1 goes with the illegal move.
  EXPECT_EQ(run({fixture("illegal_move.pgn"), "--depth", "3", "--engine", "/nonexistent/engine"}),
            1);
  const std::string err = test_support::file_contents(err_);
  EXPECT_NE(err.find("game 1: analysed up to the last legal move; stops at 3. Ke3"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("game 1: 4 half-moves;"), std::string::npos) << err;
  EXPECT_NE(err.find("built-in"), std::string::npos) << err;
  const std::string pgn = test_support::file_contents(out_);
  // The four half-moves before 3. Ke3 each get an evaluation, and the illegal move itself is left
  // out of the output.
  EXPECT_EQ(count_of(pgn, "[%eval "), 4u) << pgn;
  EXPECT_EQ(pgn.find("Ke3"), std::string::npos) << pgn;
}

TEST_F(ToolAnalyse, ErrorsOfUse) {
  // Each case must end with exit 2, a message and no output: no arguments, --movetime without a
  // value or with 0, a non-numeric depth, both limits at once, a missing file and an empty file.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {fixture("several.pgn"), "--movetime"},
      {fixture("several.pgn"), "--movetime", "0"},
      {fixture("several.pgn"), "--depth", "x"},
      {fixture("several.pgn"), "--depth", "3", "--movetime", "10"},
      {fixture("no-such.pgn")},
      {fixture("empty.pgn")},
  };
  for (const std::vector<std::string>& args : cases) {
    // Failures are labelled with the last argument, or "" for the case with none.
    EXPECT_EQ(run(args), 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(test_support::file_contents(err_), "") << (args.empty() ? "" : args.back());
    EXPECT_EQ(test_support::file_contents(out_), "");
  }
}

}  // namespace
