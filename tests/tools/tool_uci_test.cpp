// torvelin-tool uci: scripted UCI sessions on standard input and output.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/tool_run.h"

namespace {

using tool_test::run_tool;

// The lines that start with a word.
std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                        const std::string& word) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.compare(0, word.size() + 1, word + " ") == 0 || l == word) out.push_back(l);
  }
  return out;
}

TEST(ToolUci, HandshakeAndReadiness) {
  const auto r = run_tool("uci --no-book", "uci\nisready\nbogus\nquit\ngo depth 1\n");
  ASSERT_EQ(r.code, 0);
  ASSERT_GE(r.out.size(), 5u);
  EXPECT_EQ(r.out[0].rfind("id name Torvelin ", 0), 0u) << r.out[0];
  EXPECT_EQ(r.out[1].rfind("id author ", 0), 0u);
  EXPECT_EQ(r.out[2], "option name OwnBook type check default false");
  EXPECT_EQ(r.out[3], "uciok");
  EXPECT_EQ(r.out[4], "readyok");
  EXPECT_EQ(r.out[5], "info string unknown command: bogus");
  // Nothing after quit.
  EXPECT_EQ(r.out.size(), 6u);
}

TEST(ToolUci, SearchTellsIterationsThenTheBestMove) {
  const auto r =
      run_tool("uci --no-book", "ucinewgame\nposition startpos moves e2e4 e7e5 g1f3\ngo depth 3\n");
  ASSERT_EQ(r.code, 0);
  const auto info = lines_starting(r.out, "info");
  ASSERT_EQ(info.size(), 3u);
  const std::regex line(
      R"(info depth (\d+) score (cp -?\d+|mate -?\d+) nodes (\d+) nps \d+ time \d+ pv( [a-h][1-8][a-h][1-8][qrbn]?)+)");
  for (size_t i = 0; i < info.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(info[i], m, line)) << info[i];
    EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i) + 1);
  }
  const auto best = lines_starting(r.out, "bestmove");
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(r.out.back(), best[0]);
  // Black answers: the first move of the last line's variation.
  const std::string move = best[0].substr(9);
  EXPECT_NE(info.back().find(" pv " + move), std::string::npos) << info.back();
}

struct answer_case {
  const char* script;  // the session
  const char* best;    // the bestmove line expected
  const char* info;    // a text one info line holds ("" for none)
};

TEST(ToolUci, AnswersByCase) {
  const answer_case cases[] = {
      // Mate in one, told as a mate score.
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo depth 4\n", "bestmove a1a8",
       "score mate 1 "},
      // A promotion with the standard letter.
      {"position fen 1r5k/P7/8/8/8/8/8/K7 w - - 0 1\ngo depth 3\n", "bestmove a7b8q", ""},
      // Moves after a FEN, promotions read as q r b n: black takes the knight.
      {"position fen 7k/P7/8/8/8/8/6q1/K7 w - - 0 1 moves a7a8n\ngo depth 2\n", "bestmove g2a8",
       ""},
      // No legal move: the null move.
      {"position fen k7/8/1Q6/8/8/8/8/7K b - - 0 1\ngo depth 2\n", "bestmove 0000", ""},
      // A clock, a fixed time, and infinite ended by stop.
      {"position startpos\ngo wtime 2000 btime 2000 winc 0 binc 0\n", "bestmove ", ""},
      {"position startpos moves d2d4\ngo movetime 200\n", "bestmove ", ""},
      {"position startpos\ngo infinite\nstop\n", "bestmove ", ""},
  };
  for (const answer_case& c : cases) {
    const auto r = run_tool("uci --no-book", c.script);
    ASSERT_EQ(r.code, 0) << c.script;
    const auto best = lines_starting(r.out, "bestmove");
    ASSERT_EQ(best.size(), 1u) << c.script;
    EXPECT_EQ(best[0].rfind(c.best, 0), 0u) << c.script << " -> " << best[0];
    EXPECT_EQ(best[0].size() >= 13 || best[0] == "bestmove 0000", true) << best[0];
    if (*c.info != '\0') {
      bool seen = false;
      for (const std::string& l : lines_starting(r.out, "info"))
        seen |= l.find(c.info) != std::string::npos;
      EXPECT_TRUE(seen) << c.script;
    }
  }
}

TEST(ToolUci, BadPositionsAreToldAndLeaveAPlayablePosition) {
  const auto r = run_tool("uci --no-book",
                          "position startpos moves e2e4 e2e5\nposition fen nonsense\ngo depth 1\n");
  ASSERT_EQ(r.code, 0);
  const auto info = lines_starting(r.out, "info");
  ASSERT_GE(info.size(), 2u);
  EXPECT_EQ(info[0], "info string 'e2e5' is not a legal move here");
  EXPECT_EQ(info[1].rfind("info string ", 0), 0u);
  EXPECT_EQ(lines_starting(r.out, "bestmove").size(), 1u);
}

TEST(ToolUci, OwnBookAnswersFromTheBookWithoutSearching) {
  const std::string book = std::string(TORVELIN_SOURCE_DIR) + "/tests/engine/fixtures/book.txt";
  const auto r =
      run_tool("uci --book '" + book + "'", "position startpos moves d2d4 g8f6\ngo depth 5\n");
  ASSERT_EQ(r.code, 0);
  EXPECT_TRUE(lines_starting(r.out, "info").empty());
  ASSERT_EQ(lines_starting(r.out, "bestmove").size(), 1u);
  EXPECT_EQ(lines_starting(r.out, "bestmove")[0], "bestmove c2c4");
  // From a FEN the book is not asked.
  const auto f =
      run_tool("uci --book '" + book + "'",
               "position fen rnbqkb1r/pppppppp/5n2/8/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 1 2\n"
               "go depth 2\n");
  EXPECT_EQ(lines_starting(f.out, "info").size(), 2u);
}

}  // namespace

namespace {

// The referee plays a real game through UCI: the built-in engine against
// stockfish at its lowest level, cut short by the length limit.
TEST(ToolMatch, RefereesAShortGameAgainstStockfish) {
  const auto r = tool_test::run_tool("match --games 1 --movetime 10 --max-plies 8");
  ASSERT_EQ(r.code, 0) << (r.err.empty() ? "" : r.err[0]);
  ASSERT_EQ(r.out.size(), 2u);
  EXPECT_TRUE(std::regex_match(
      r.out[0],
      std::regex(
          R"(game 1: Torvelin \S+ (1-0|0-1|1/2-1/2) - Stockfish .*\(Elo 1350\), .* plies \(e2e4 e7e5\))")))
      << r.out[0];
  EXPECT_TRUE(std::regex_match(
      r.out[1],
      std::regex(R"(Torvelin \S+ vs Stockfish .*: \+\d =\d -\d, \d\.\d/1, Elo difference .*)")))
      << r.out[1];
  const auto bad = tool_test::run_tool("match --games 1 --second /nonexistent/engine");
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err.size(), 1u);
}

}  // namespace
