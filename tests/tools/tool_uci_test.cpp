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
  EXPECT_EQ(r.out[3], "option name RepetitionDraw type check default true");
  EXPECT_EQ(r.out[4], "option name ShorterGain type check default true");
  EXPECT_EQ(r.out[5], "uciok");
  EXPECT_EQ(r.out[6], "readyok");
  EXPECT_EQ(r.out[7], "info string unknown command: bogus");
  // Nothing after quit.
  EXPECT_EQ(r.out.size(), 8u);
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

// A refused position leaves none: "go" then says why and answers the null
// move, until a position is set again.
TEST(ToolUci, RefusedPositionsAreToldAndLeaveNoPosition) {
  struct refused_case {
    const char* position;  // the refused command
    const char* reason;    // what its info string holds
  };
  const refused_case cases[] = {
      {"position startpos moves e2e4 e2e5", "info string 'e2e5' is not a legal move here"},
      {"position fen nonsense", "info string "},
      // Castling rights without the rooks, after a good position.
      {"position startpos moves e2e4\nposition fen 4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
       "info string "},
  };
  for (const refused_case& c : cases) {
    const auto r = run_tool("uci --no-book", std::string(c.position) +
                                                 "\ngo depth 2\nposition startpos moves e2e4\n"
                                                 "go depth 1\n");
    ASSERT_EQ(r.code, 0) << c.position;
    const auto info = lines_starting(r.out, "info");
    ASSERT_GE(info.size(), 2u) << c.position;
    EXPECT_EQ(info[0].rfind(c.reason, 0), 0u) << info[0];
    EXPECT_EQ(info[1].rfind("info string no position to search", 0), 0u) << info[1];
    const auto best = lines_starting(r.out, "bestmove");
    ASSERT_EQ(best.size(), 2u) << c.position;
    EXPECT_EQ(best[0], "bestmove 0000") << c.position;
    // The position set after it is searched: a move of Black.
    EXPECT_TRUE(std::regex_match(best[1], std::regex("bestmove [a-h][78][a-h][1-8]"))) << best[1];
  }
}

// Games longer than the saved game's record: the knights go out and back
// 100 times (400 plies) and once more (401 plies); the answer is a legal
// move of the side to move in the start position's array.
TEST(ToolUci, GamesOfAnyLengthAreTaken) {
  std::string moves;
  for (int i = 0; i < 100; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
  struct long_case {
    std::string extra;  // moves after the 400 plies
    const char* best;   // the answer's pattern
  };
  const long_case cases[] = {
      {"", "bestmove [a-h][12][a-h][1-8]"},
      {" g1f3", "bestmove [a-h][78][a-h][1-8]"},
      {" g1f3 b8c6 f3g1 c6b8 e2e4", "bestmove [a-h][78][a-h][1-8]"},
  };
  for (const long_case& c : cases) {
    const auto r =
        run_tool("uci --no-book", "position startpos moves" + moves + c.extra + "\ngo depth 3\n");
    ASSERT_EQ(r.code, 0);
    for (const std::string& l : lines_starting(r.out, "info")) {
      EXPECT_EQ(l.find("info string"), std::string::npos) << c.extra << ": " << l;
    }
    const auto best = lines_starting(r.out, "bestmove");
    ASSERT_EQ(best.size(), 1u);
    EXPECT_TRUE(std::regex_match(best[0], std::regex(c.best))) << c.extra << ": " << best[0];
  }
}

// The game where the engine, ahead, repeated the position a third time.
constexpr const char* repetition_game =
    "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5d3 g8f6 e1g1 d7d5 b1c3 d5d4 c3e2 "
    "f8c5 c2c3 c8g4 c3d4 g4f3 g2f3 e5d4 d1c2 d8e7 e2f4 e8c8 d3e2 g7g5 f4d3 c5d6 a1b1 e7e6 g1g2 "
    "e6a2 h2h3 h7h5 f1h1 h8e8 e2d1 g5g4 h3g4 h5g4 f3g4 f6e4 h1e1 e4g5 e1e8 a2d5 f2f3 d8e8 d3f2 "
    "d5e5 c2f5 e5f5 g4f5 e8g8 g2f1 c6e7 f5f6 e7d5 f2g4 d4d3 g4f2 d5f4 b2b3 g5h3 f2g4 f4d5 c1b2 "
    "d6b4 b2d4 b4d2 b1a1 h3g5 d4e5 g5e6 a1a2 d2b4 a2a1 b4d2 a1a2 d2b4 a2a1\n";

// The repetition rule and the shorter gain, on by default and each turned
// off by its option: ahead, the engine no longer plays the third
// occurrence; with a pawn on the seventh rank it promotes at once.
TEST(ToolUci, RepetitionsAreDrawsAndTheShorterGainIsPlayed) {
  struct rule_case {
    std::string script;  // the session
    bool is;             // whether the answer is the move
    const char* move;    // the bestmove line
  };
  const rule_case cases[] = {
      {std::string(repetition_game) + "go depth 3\n", false, "bestmove b4d2"},
      {"setoption name RepetitionDraw value false\n" + std::string(repetition_game) +
           "go depth 3\n",
       true, "bestmove b4d2"},
      {"position fen 8/P6k/8/8/8/8/6K1/8 w - - 0 1\ngo depth 5\n", true, "bestmove a7a8q"},
      {"setoption name ShorterGain value false\nposition fen 8/P6k/8/8/8/8/6K1/8 w - - 0 1\n"
       "go depth 5\n",
       false, "bestmove a7a8q"},
  };
  for (const rule_case& c : cases) {
    const auto r = run_tool("uci --no-book", c.script);
    ASSERT_EQ(r.code, 0);
    const auto best = lines_starting(r.out, "bestmove");
    ASSERT_EQ(best.size(), 1u) << c.script;
    EXPECT_EQ(best[0] == c.move, c.is) << c.script << " -> " << best[0];
  }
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
