// The UCI protocol's texts: commands read, moves and scores written, the
// game's position command, think times.
#include "engine/uci_protocol.h"

#include <gtest/gtest.h>

#include "tests/support/engine_test_util.h"

using namespace engine_test;

namespace {

// Runs of spaces, a tab and a trailing carriage return between words are accepted, and the FEN's
// six fields come back joined by single spaces.
TEST(UciProtocol, ReadsPositionCommands) {
  engine::uci_position p;
  std::string error;
  ASSERT_TRUE(engine::parse_uci_position("position startpos", p, &error));
  EXPECT_TRUE(p.startpos);
  EXPECT_TRUE(p.moves.empty());
  ASSERT_TRUE(engine::parse_uci_position("position  startpos moves e2e4\te7e5\r", p, &error));
  EXPECT_EQ(p.moves, (std::vector<std::string>{"e2e4", "e7e5"}));
  ASSERT_TRUE(engine::parse_uci_position(
      "position fen 7k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8q h8g7", p, &error));
  EXPECT_FALSE(p.startpos);
  EXPECT_EQ(p.fen, "7k/P7/8/8/8/8/8/K7 w - - 0 1");
  EXPECT_EQ(p.moves.size(), 2u);
  for (const char* bad :
       {"position", "position fen", "position middle", "go depth 2", "position startpos e2e4"}) {
    EXPECT_FALSE(engine::parse_uci_position(bad, p, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(UciProtocol, ReadsGoCommands) {
  struct go_case {
    const char* line;
    int depth;
    int32_t movetime, wtime, btime, winc, binc;
    int movestogo;
    bool infinite;
  };
  // Unset times read as -1, increments and movestogo as 0, depth as 0; a depth of 99 comes back as
  // 31.
  const go_case cases[] = {
      {"go depth 6", 6, -1, -1, -1, 0, 0, 0, false},
      {"go depth 99", 31, -1, -1, -1, 0, 0, 0, false},
      {"go movetime 1500", 0, 1500, -1, -1, 0, 0, 0, false},
      {"go wtime 60000 btime 50000 winc 1000 binc 900 movestogo 20", 0, -1, 60000, 50000, 1000, 900,
       20, false},
      {"go infinite", 0, -1, -1, -1, 0, 0, 0, true},
      // Unknown words are skipped with their values; bad numbers ignored.
      {"go ponder nodes 5000 depth x movetime 10", 0, 10, -1, -1, 0, 0, 0, false},
  };
  for (const go_case& c : cases) {
    engine::uci_go g;
    ASSERT_TRUE(engine::parse_uci_go(c.line, g)) << c.line;
    EXPECT_EQ(g.depth, c.depth) << c.line;
    EXPECT_EQ(g.movetime, c.movetime) << c.line;
    EXPECT_EQ(g.wtime, c.wtime) << c.line;
    EXPECT_EQ(g.btime, c.btime) << c.line;
    EXPECT_EQ(g.winc, c.winc) << c.line;
    EXPECT_EQ(g.binc, c.binc) << c.line;
    EXPECT_EQ(g.movestogo, c.movestogo) << c.line;
    EXPECT_EQ(g.infinite, c.infinite) << c.line;
  }
  engine::uci_go g;
  EXPECT_FALSE(engine::parse_uci_go("stop", g));
}

TEST(UciProtocol, ThinkTimes) {
  engine::uci_go g;
  EXPECT_EQ(engine::uci_think_time(g, engine::white), 0);
  g.movetime = 700;
  EXPECT_EQ(engine::uci_think_time(g, engine::black), 700);
  g = {};
  g.wtime = 30000;
  g.btime = 9000;
  g.winc = 400;
  // White gets 30000 / 30 = 1000 plus 300 for the 400 ms increment; black, with no increment, gets
  // 9000 / 30 = 300.
  EXPECT_EQ(engine::uci_think_time(g, engine::white), 30000 / 30 + 300);
  EXPECT_EQ(engine::uci_think_time(g, engine::black), 300);
  g.movestogo = 3;
  // With three moves to go black gets 9000 / 3 = 3000.
  EXPECT_EQ(engine::uci_think_time(g, engine::black), 3000);
  // Never the whole clock: the margin stays.
  g.btime = 40;
  g.binc = 10000;
  // The time is held 50 ms under the clock: 2000 gives 1950 below, and 40, which would go
  // negative, gives 1.
  EXPECT_EQ(engine::uci_think_time(g, engine::black), 1);
  g.btime = 2000;
  EXPECT_EQ(engine::uci_think_time(g, engine::black), 1950);
}

TEST(UciProtocol, MovesBothWays) {
  // The pawn on b7 can take the rook on a8 with each promotion or push to b8, and both kings may
  // castle either way.
  setup("r3k2r/1P6/8/8/8/8/6p1/R3K2R w KQkq - 0 1");
  for (const char* text : {"b7a8q", "b7a8r", "b7a8b", "b7a8n", "b7b8q", "e1g1", "a1a8", "e1c1"}) {
    const int i = engine::find_uci_move(text);
    ASSERT_GE(i, 0) << text;
    EXPECT_EQ(engine::uci_move_text(engine::state().move_stack[i].move), text);
  }
  // Squares must be lower case, though the promotion letter may be upper case and is written back
  // lower case.
  EXPECT_EQ(engine::find_uci_move("B7A8Q"), -1);
  EXPECT_EQ(engine::uci_move_text(engine::state().move_stack[engine::find_uci_move("b7a8Q")].move),
            "b7a8q");
  // Refused are a missing or king promotion, an unknown piece letter, a square off the board, a
  // move with no pawn on e2, an empty text and trailing characters.
  for (const char* bad : {"b7a8", "b7a8k", "b7a8d", "a1a9", "e2e4", "", "e1g1x"}) {
    EXPECT_EQ(engine::find_uci_move(bad), -1) << bad;
  }
}

TEST(UciProtocol, Scores) {
  EXPECT_EQ(engine::uci_score(35), "cp 35");
  EXPECT_EQ(engine::uci_score(-9000), "cp -9000");
  // Scores near 10000 are mates counted in plies: 9997 is three plies short, mate in 2; -9998 is
  // two plies short, mated in 1.
  EXPECT_EQ(engine::uci_score(9999), "mate 1");
  EXPECT_EQ(engine::uci_score(9997), "mate 2");
  EXPECT_EQ(engine::uci_score(-9998), "mate -1");
  EXPECT_EQ(engine::uci_score(-9996), "mate -2");
}

TEST(UciProtocol, ApplyingAPositionPlaysItsMoves) {
  start_engine();
  engine::uci_position p;
  ASSERT_TRUE(engine::parse_uci_position("position startpos moves e2e4 e7e5 g1f3", p, nullptr));
  std::string error;
  ASSERT_TRUE(engine::apply_uci_position(p, &error)) << error;
  EXPECT_EQ(engine::state().game_ply, 3);
  EXPECT_EQ(engine::state().side_to_move, engine::black);
  // After three moves black is to move, so a white king move must be refused with its text in the
  // error.
  p.moves.push_back("e1e2");
  EXPECT_FALSE(engine::apply_uci_position(p, &error));
  EXPECT_EQ(error, "'e1e2' is not a legal move here");
}

TEST(UciProtocol, PositionCommandOfTheGame) {
  start_engine();
  EXPECT_EQ(engine::uci_position_command(), "position startpos");
  play_all({"e2e4", "e7e5", "g1f3"});
  // The snapshot is compared after the command is built, showing that building it leaves the game
  // unchanged.
  snapshot before;
  EXPECT_EQ(engine::uci_position_command(), "position startpos moves e2e4 e7e5 g1f3");
  EXPECT_TRUE(before.same());
  setup("7k/P7/8/8/8/8/8/K7 w - - 0 1");
  // The promotion played as "a7a8c" is written in UCI as "a7a8n", after the FEN the game began
  // from.
  play_all({"a7a8c", "h8g7"});
  EXPECT_EQ(engine::uci_position_command(),
            "position fen 7k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8n h8g7");
}

TEST(UciProtocol, BestmoveAnswers) {
  EXPECT_EQ(engine::parse_uci_bestmove("bestmove e2e4 ponder e7e5"), "e2e4");
  EXPECT_EQ(engine::parse_uci_bestmove("bestmove a7a8q\r"), "a7a8q");
  // Both "(none)" and "0000" mean no move; a ponder move and a trailing carriage return are
  // dropped, and a line without a move gives an empty text.
  EXPECT_EQ(engine::parse_uci_bestmove("bestmove (none)"), "none");
  EXPECT_EQ(engine::parse_uci_bestmove("bestmove 0000"), "none");
  EXPECT_EQ(engine::parse_uci_bestmove("info depth 3"), "");
  EXPECT_EQ(engine::parse_uci_bestmove("bestmove"), "");
}

}  // namespace
