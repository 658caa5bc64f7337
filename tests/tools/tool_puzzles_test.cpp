// torvelin-tool mine-puzzles and self-play: on a small PGN the miner finds a
// planted mate in one and refuses a position with two winning moves; a
// missing chess program is exit 2; self-play writes games the miner reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/tool_run.h"

namespace {

// Two games: the first starts at a back-rank mate in one (Ra8 alone
// mates), the second where both rooks mate.
const char* const planted_games =
    "[Event \"planted\"]\n[SetUp \"1\"]\n"
    "[FEN \"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\"]\n\n1. h3 h6 2. Ra8+ Kh7 *\n\n"
    "[Event \"twins\"]\n[SetUp \"1\"]\n"
    "[FEN \"6k1/5ppp/8/8/8/8/5PPP/RR4K1 w - - 0 1\"]\n\n1. Ra8# 1-0\n";

std::string scratch_file(const std::string& name, const std::string& text) {
  const std::string path = std::string(TORVELIN_BINARY_DIR) + "/tests/" + name;
  std::ofstream(path) << text;
  return path;
}

std::vector<std::string> puzzle_lines(const std::vector<std::string>& out) {
  std::vector<std::string> lines;
  for (const std::string& l : out) {
    if (!l.empty() && l[0] != '#') lines.push_back(l);
  }
  return lines;
}

TEST(ToolMinePuzzles, FindsThePlantedMateAndRefusesTwinWins) {
  const std::string pgn = scratch_file("planted_puzzles.pgn", planted_games);
  const tool_test::result r = tool_test::run_tool("mine-puzzles " + pgn + " --depth 10");
  ASSERT_EQ(r.code, 0) << (r.err.empty() ? "" : r.err[0]);
  EXPECT_EQ(r.out[0].rfind("# Puzzles mined", 0), 0u);
  EXPECT_NE(std::find(r.out.begin(), r.out.end(), "# depth 10"), r.out.end());
  // Only the start of the first game: after 1. h3 h6 the king has h7.
  const std::vector<std::string> found = puzzle_lines(r.out);
  ASSERT_EQ(found.size(), 1u) << r.err.back();
  EXPECT_EQ(found[0], "t0001;6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1;a1a8;mate1 endgame;900");
  for (const std::string& l : found) EXPECT_EQ(l.find("RR4K1"), std::string::npos) << l;
}

TEST(ToolMinePuzzles, AMissingChessProgramIsExitTwoWithAClearError) {
  const std::string pgn = scratch_file("planted_puzzles.pgn", planted_games);
  const tool_test::result r =
      tool_test::run_tool("mine-puzzles " + pgn + " --engine /nonexistent/stockfish");
  EXPECT_EQ(r.code, 2);
  ASSERT_FALSE(r.err.empty());
  EXPECT_NE(r.err[0].find("'/nonexistent/stockfish' was not found"), std::string::npos) << r.err[0];
}

TEST(ToolMinePuzzles, RefusesAMissingGamesFileAndBadOptions) {
  EXPECT_EQ(tool_test::run_tool("mine-puzzles /nonexistent/games.pgn").code, 1);
  EXPECT_EQ(tool_test::run_tool("mine-puzzles").code, 2);
  EXPECT_EQ(tool_test::run_tool("mine-puzzles x.pgn --depth 0").code, 2);
  EXPECT_EQ(tool_test::run_tool("self-play --games -3").code, 2);
}

TEST(ToolSelfPlay, WritesGamesTheMinerReads) {
  const tool_test::result games = tool_test::run_tool("self-play --games 2 --seed 5 --nodes 500");
  ASSERT_EQ(games.code, 0) << (games.err.empty() ? "" : games.err[0]);
  std::string text;
  int events = 0;
  for (const std::string& l : games.out) {
    text += l + "\n";
    if (l.rfind("[Event \"Torvelin self-play\"]", 0) == 0) ++events;
  }
  EXPECT_EQ(events, 2);
  EXPECT_NE(text.find("[White \"stockfish skill "), std::string::npos);
  const std::string pgn = scratch_file("self_play.pgn", text);
  const tool_test::result mined =
      tool_test::run_tool("mine-puzzles " + pgn + " --scan-depth 4 --depth 6");
  EXPECT_EQ(mined.code, 0);
  ASSERT_FALSE(mined.err.empty());
  EXPECT_EQ(mined.err.back().rfind("mine-puzzles: ", 0), 0u) << mined.err.back();
}

}  // namespace
