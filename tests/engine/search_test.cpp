// Search: mates, stalemate, the iteration lines, the time check, the
// fifty-move and repetition rules inside the tree, move ordering helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "engine/eval.h"
#include "tests/support/engine_test_util.h"

using namespace engine_test;

namespace {

// alpha_beta called outside find_move finds the search as the last search
// left it: a search stopped by a node limit keeps its stop flag. A search on
// a mated position (it finds no move) starts the flag and the clock afresh.
void start_search_afresh() {
  setup("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
  engine::find_move(0);
}

// Runs find_move with an output mode and returns the lines it wrote.
std::vector<std::string> search_lines(int output) {
  FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  engine::set_search_output(f);
  engine::find_move(output);
  engine::set_search_output(nullptr);
  std::rewind(f);
  std::vector<std::string> lines;
  std::string line;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  std::fclose(f);
  EXPECT_TRUE(line.empty());
  return lines;
}

int score_of(const std::string& line) {
  int ply = 0;
  int nodes = 0;
  int score = 0;
  std::sscanf(line.c_str(), "%d %d %d", &ply, &nodes, &score);
  return score;
}

struct mate_case {
  const char* fen;
  const char* best;
  int score;
};

// Mates in one and two from public puzzle collections.
TEST(Search, FindsMatesAtDepthFour) {
  const mate_case cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8", 9999},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1", "f3f7", 9999},
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", 9999},
      {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", "a1a6", 9997},
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "d5f6", 9997},
      {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "g2g1", 9997},
  };
  for (const mate_case& c : cases) {
    setup(c.fen);
    const engine::engine_state& e = engine::state();
    const int32_t key = e.position_key;
    engine::state().depth_limit = 4;
    const std::vector<std::string> lines = search_lines(2);
    ASSERT_FALSE(lines.empty()) << c.fen;
    EXPECT_GT(score_of(lines.back()), 9000) << c.fen;
    EXPECT_EQ(score_of(lines.back()), c.score) << c.fen;
    EXPECT_EQ(engine::move_text(e.pv_table[0][0]), c.best) << c.fen;
    // The deepening stops at the mate; a mate in one is seen by depth 2.
    if (c.score == 9999) {
      EXPECT_LE(lines.size(), 2u) << c.fen;
    }
    EXPECT_EQ(e.position_key, key);
    EXPECT_EQ(e.search_ply, 0);
    EXPECT_EQ(e.game_ply, 0);
  }
}

TEST(Search, MatedAndStalematedNodes) {
  start_search_afresh();
  // Black is mated: -10000 + ply.
  setup("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(engine::alpha_beta(-10000, 10000, 1), -10000);
  engine::find_move(0);
  EXPECT_EQ(engine::state().pv_table[0][0], 0);
  // Black is stalemated: 0, and no move is found.
  setup("k7/8/1Q6/8/8/8/8/7K b - - 0 1");
  EXPECT_EQ(engine::alpha_beta(-10000, 10000, 2), 0);
  engine::find_move(0);
  EXPECT_EQ(engine::state().pv_table[0][0], 0);
}

TEST(Search, IterationLinesWithOutputOne) {
  start_engine();
  engine::state().depth_limit = 3;
  const std::vector<std::string> lines = search_lines(1);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "ply    nodes  score  pv");
  const std::regex iteration(R"( {0,2}(\d+) +(\d+) +(-?\d+)( [a-h][1-8][a-h][1-8][cbtd]?)+)");
  int last_nodes = 0;
  for (int d = 1; d <= 3; ++d) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[d], m, iteration)) << lines[d];
    EXPECT_EQ(std::stoi(m[1]), d);
    EXPECT_GT(std::stoi(m[2]), last_nodes);
    last_nodes = std::stoi(m[2]);
    EXPECT_EQ(lines[d].substr(0, 3), std::string(d < 10 ? "  " : " ") + std::to_string(d));
  }
  // The line ends with the principal variation, whose first move is the answer.
  EXPECT_NE(lines[3].find(" " + engine::move_text(engine::state().pv_table[0][0])),
            std::string::npos);
  // Other output modes: no header; mode 0: nothing.
  EXPECT_EQ(search_lines(2).size(), 3u);
  EXPECT_TRUE(search_lines(0).empty());
  engine::state().depth_limit = 0;
  EXPECT_EQ(search_lines(1).size(), 1u);
  EXPECT_EQ(engine::state().pv_table[0][0], 0);
}

TEST(Search, TimeCheckStopsTheDeepening) {
  start_engine();
  engine::engine_state& e = engine::state();
  snapshot before;
  e.depth_limit = 12;
  e.time_limit_ms = 0;
  const std::vector<std::string> lines = search_lines(2);
  EXPECT_TRUE(engine::search_time_over());
  EXPECT_LT(lines.size(), 12u);
  EXPECT_NE(candidate(engine::move_text(e.pv_table[0][0])), 0);
  EXPECT_EQ(e.position_key, before.copy.position_key);
  EXPECT_EQ(e.search_ply, 0);
  EXPECT_EQ(e.game_ply, 0);
  for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(e.board_piece[sq], before.copy.board_piece[sq]);
  // The next search clears the flag.
  e.time_limit_ms = engine::default_time_limit_ms;
  e.depth_limit = 1;
  engine::find_move(0);
  EXPECT_FALSE(engine::search_time_over());
}

TEST(Search, TimeCheckIgnoresWallClockChanges) {
  start_engine();
  engine::engine_state& e = engine::state();
  e.depth_limit = 1;
  engine::find_move(0);
  // The wall clock is set back a day (or summer time ends) mid-search: the
  // limit still holds.
  e.search_started_at = engine::now_days() + 1.0;
  e.time_limit_ms = 0;
  EXPECT_TRUE(engine::time_up());
  EXPECT_TRUE(engine::search_time_over());
  // Set forward a day: the search is not cut short.
  e.search_started_at = engine::now_days() - 1.0;
  e.time_limit_ms = engine::default_time_limit_ms;
  EXPECT_FALSE(engine::time_up());
  EXPECT_FALSE(engine::search_time_over());
}

TEST(Search, MsBetween) {
  EXPECT_EQ(engine::ms_between(45000.0, 45000.5), 43200000);
  EXPECT_EQ(engine::ms_between(45000.5, 45000.0), -43200000);
  EXPECT_EQ(engine::ms_between(45000.0, 45000.0 + 1.5 / 86400000.0), 1);
  EXPECT_EQ(engine::ms_between(0.0, 1e9), INT32_MAX);
}

TEST(Search, FiftyMoveNodeScoresZero) {
  start_search_afresh();
  // White is a rook up; at quiet_plies 100 the node is a draw.
  setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_GT(engine::alpha_beta(-10000, 10000, 2), 400);
  setup("4k3/8/8/8/8/8/8/R3K3 w - - 100 80");
  EXPECT_EQ(engine::alpha_beta(-10000, 10000, 2), 0);
}

TEST(Search, RepeatedPositionInTheTreeIsScoredByTheCaptureSearch) {
  start_search_afresh();
  setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  engine::engine_state& e = engine::state();
  play_all({"a1a2", "e8d8", "a2a1", "d8e8"});
  e.search_ply = 1;  // a node below the root
  ASSERT_EQ(engine::count_repeats(), 1);
  e.following_pv = 0;
  const int repeated = engine::alpha_beta(-10000, 10000, 3);
  EXPECT_EQ(repeated, engine::evaluate());
  EXPECT_EQ(repeated, 515);
  // Searched at the root instead (search_ply 0), the rook finds the seventh rank.
  setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_GT(engine::alpha_beta(-10000, 10000, 3), 515);
}

// The rules a setting adds, in force for one test and put back after it.
class SearchRules : public ::testing::Test {
 protected:
  void TearDown() override { engine::set_search_rules(engine::search_rules{}); }
};

// Under the repetition rule a node repeated inside the search, or met for
// the third time, is the draw; one earlier occurrence before the root is
// not. The rook-up side's node is searched with the plies below the root
// that the moves played make (search_ply), as the search would reach it.
TEST_F(SearchRules, RepeatedPositionIsADrawUnderTheRepetitionRule) {
  struct repetition_case {
    const char* what;
    std::vector<std::string> moves;  // played from the position, the last ones inside the search
    int inside;                      // how many of them lie inside the search
    int draw_score;                  // the rules' draw_score
    int expected;                    // the node's score; 1 for "above 515"
  };
  const repetition_case cases[] = {
      {"repeated inside the search", {"a1a2", "e8d8", "a2a1", "d8e8"}, 4, 0, 0},
      {"a contempt, at an odd ply", {"e1d1", "e8d8", "d1e1", "d8e8", "e1d1"}, 5, 30, -30},
      {"third occurrence",
       {"a1a2", "e8d8", "a2a1", "d8e8", "a1a2", "e8d8", "a2a1", "d8e8"},
       1,
       0,
       0},
      {"second occurrence, before the root", {"a1a2", "e8d8", "a2a1", "d8e8"}, 1, 0, 1},
  };
  for (const repetition_case& c : cases) {
    start_search_afresh();
    engine::set_search_rules(engine::search_rules{true, c.draw_score, false});
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    engine::engine_state& e = engine::state();
    play_all(c.moves);
    e.search_ply = c.inside;
    e.following_pv = 0;
    const int score = engine::alpha_beta(-10000, 10000, 3);
    if (c.expected == 1) {
      EXPECT_GT(score, 515) << c.what;
    } else {
      EXPECT_EQ(score, c.expected) << c.what;
    }
    e.search_ply = 0;
  }
}

// Of equal gains the shorter way: the pawn promotes at once under the
// rule, at every depth.
TEST_F(SearchRules, TheShorterGainPromotesAtOnce) {
  for (int depth = 2; depth <= 5; ++depth) {
    start_search_afresh();
    engine::set_search_rules(engine::search_rules{false, 0, true});
    setup("8/P6k/8/8/8/8/6K1/8 w - - 0 1");
    engine::state().depth_limit = depth;
    engine::find_move(0);
    EXPECT_EQ(engine::move_text(engine::state().pv_table[0][0]), "a7a8d") << "depth " << depth;
  }
}

TEST(Search, PickBestAndFollowPv) {
  start_engine();
  engine::engine_state& e = engine::state();
  const int n = e.ply_start[1];
  for (int i = 0; i < n; ++i) e.move_stack[i].score = 0;
  e.move_stack[5].score = 50;
  e.move_stack[9].score = 80;
  e.move_stack[12].score = 80;
  const int32_t m9 = e.move_stack[9].move;
  const int32_t m0 = e.move_stack[0].move;
  engine::pick_best(0);
  EXPECT_EQ(e.move_stack[0].move, m9);  // ties keep the earlier entry
  EXPECT_EQ(e.move_stack[9].move, m0);
  EXPECT_EQ(e.ply_start[1], n);
  e.pv_table[0][0] = e.move_stack[7].move;
  e.following_pv = 1;
  engine::follow_pv_move();
  EXPECT_EQ(e.following_pv, 1);
  EXPECT_EQ(e.move_stack[7].score, 10000000);
  e.pv_table[0][0] = engine::make_move(0, 1, 0, 0);
  engine::follow_pv_move();
  EXPECT_EQ(e.following_pv, 0);
}

TEST(Search, HistoryAndPvAreClearedBySearchesNotByBookMoves) {
  start_engine();
  engine::engine_state& e = engine::state();
  e.depth_limit = 2;
  e.cutoff_history[1][2] = 77;
  e.pv_table[3][3] = 123;
  ASSERT_TRUE(engine::open_book(TORVELIN_SOURCE_DIR "/tests/engine/fixtures/book.txt"));
  EXPECT_TRUE(search_lines(1).empty());
  EXPECT_NE(candidate(engine::move_text(e.pv_table[0][0])), 0);
  EXPECT_EQ(e.cutoff_history[1][2], 77);
  EXPECT_EQ(e.pv_table[3][3], 123);
  engine::close_book();
  engine::find_move(0);
  EXPECT_EQ(e.cutoff_history[1][2], 0);
  EXPECT_EQ(e.pv_table[3][3], 0);
}

}  // namespace

namespace {

// The finished iterations of a search to a depth: nodes at the end of each
// and the answer it left.
struct finished_iteration {
  int32_t nodes;
  int32_t move;
};
std::vector<finished_iteration> iterations_seen;

void note_iteration(const engine::iteration_report& r) {
  iterations_seen.push_back({r.nodes, engine::state().pv_table[0][0]});
}

std::vector<finished_iteration> iterations_to(const std::string& fen, int depth) {
  setup(fen);
  engine::state().depth_limit = depth;
  iterations_seen.clear();
  engine::set_iteration_report(note_iteration);
  engine::find_move(0);
  engine::set_iteration_report(nullptr);
  return iterations_seen;
}

// Searches the position to the depth, stopped after `nodes` nodes.
int32_t answer_after(const std::string& fen, int depth, int32_t nodes) {
  setup(fen);
  engine::state().depth_limit = depth;
  engine::set_search_node_limit(nodes);
  engine::find_move(0);
  engine::set_search_node_limit(0);
  return engine::state().pv_table[0][0];
}

}  // namespace

// A search stopped in the middle of an iteration answers with the last
// finished iteration's move; every node returns as soon as the stop fires.
TEST(Search, StoppedSearchAnswersWithTheLastFinishedIteration) {
  const char* const fens[] = {
      // Black threatens mate on the back rank (a search to depth 31 with a
      // time limit used to answer h2h3 here after finishing d1f1).
      "r5k1/5ppp/8/8/8/8/q4PPP/3R2K1 w - - 0 1",
      "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 5",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
  };
  for (const char* fen : fens) {
    const std::vector<finished_iteration> done = iterations_to(fen, 4);
    ASSERT_EQ(done.size(), 4u) << fen;
    for (int k = 1; k < 4; ++k) {
      // One node into iteration k + 1: nothing of it is finished.
      const int32_t limit = done[k - 1].nodes + 1;
      const int32_t key = engine::state().position_key;
      EXPECT_EQ(answer_after(fen, 4, limit), done[k - 1].move) << fen << " depth " << k;
      EXPECT_TRUE(engine::search_time_over());
      // No node was visited after the stop, and the position is whole.
      EXPECT_EQ(engine::state().node_count, limit) << fen;
      EXPECT_EQ(engine::state().search_ply, 0);
      EXPECT_EQ(engine::state().game_ply, 0);
      EXPECT_EQ(engine::state().position_key, key);
      // One node before iteration k + 1 ends, its first root move (the
      // previous best) was fully searched: its best move so far stands.
      EXPECT_EQ(answer_after(fen, 4, done[k].nodes - 1), done[k].move) << fen << " depth " << k;
    }
  }
}

TEST(Search, StoppedBeforeAnyRootMoveIsSearchedAnswersWithALegalMove) {
  setup("r5k1/5ppp/8/8/8/8/q4PPP/3R2K1 w - - 0 1");
  const int32_t move = answer_after("r5k1/5ppp/8/8/8/8/q4PPP/3R2K1 w - - 0 1", 5, 2);
  ASSERT_NE(move, 0);
  ASSERT_TRUE(engine::play_move(move));
  engine::undo_move();
  // A side without a legal move still gets none.
  EXPECT_EQ(answer_after("k7/8/1Q6/8/8/8/8/7K b - - 0 1", 5, 2), 0);
}

namespace {
int interrupt_calls = 0;
bool interrupt_at_third_check() {
  return ++interrupt_calls >= 3;
}
}  // namespace

TEST(Search, InterruptHookStopsAtATimeCheck) {
  start_engine();
  engine::state().depth_limit = 12;
  interrupt_calls = 0;
  engine::set_search_interrupt(interrupt_at_third_check);
  engine::find_move(0);
  engine::set_search_interrupt(nullptr);
  EXPECT_EQ(interrupt_calls, 3);
  EXPECT_TRUE(engine::search_time_over());
  EXPECT_EQ(engine::state().node_count, 3 * 1024);
  EXPECT_NE(candidate(engine::move_text(engine::state().pv_table[0][0])), 0);
}
