// Puzzles: the puzzle file read line by line (bad lines skipped with a
// warning), the judgement of one clearly winning move, the rating update,
// the choice of a puzzle, the moves a solution accepts, mining with the real
// stockfish (a planted mate found, twin mates refused), and a seeded sample
// of the shipped set checked against stockfish at its recorded depth.
#include "engine/puzzles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/fen.h"
#include "engine/position.h"
#include "engine/state.h"

namespace {

// The back-rank mate: Ra8 is the one mate.
const char* const back_rank = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
// Two rooks: Ra8 and Rb8 both mate.
const char* const two_mates = "6k1/5ppp/8/8/8/8/5PPP/RR4K1 w - - 0 1";

// Each test starts from engine::make_keys and then engine::reset_position, so any position a test
// reads with position_fen comes from that reset unless the test itself changes it.
class Puzzles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::make_keys();
    engine::reset_position();
  }
};

// A puzzle line holds five ';' fields: id, FEN, the solution as space-separated coordinate moves,
// space-separated themes and the rating. puzzle_line must give back the exact input text, so the
// order of fields and themes survives the round trip.
TEST_F(Puzzles, ReadsAGoodLineAndWritesItBack) {
  const std::string line = std::string("t0001;") + back_rank + ";a1a8;mate1 endgame;900";
  engine::puzzle p;
  std::string error;
  ASSERT_TRUE(engine::parse_puzzle_line(line, p, &error)) << error;
  EXPECT_EQ(p.id, "t0001");
  EXPECT_EQ(p.fen, back_rank);
  EXPECT_EQ(p.moves, std::vector<std::string>{"a1a8"});
  EXPECT_EQ(p.themes, (std::vector<std::string>{"mate1", "endgame"}));
  EXPECT_EQ(p.rating, 900);
  EXPECT_EQ(engine::puzzle_line(p), line);
}

// Each line must be refused with an error that contains the listed reason. Some reach the legality
// check by playing moves: "a1a7 g8h8 a7a9" only fails on its third move. Comparing position_fen
// against the text taken before the loop shows that no refused line leaves the engine position
// changed.
TEST_F(Puzzles, RefusesBadLinesWithTheReasonAndKeepsTheEngineState) {
  struct bad_case {
    std::string line;
    const char* reason;
  };
  // The FEN is copied into a std::string so that "t1;" + fen can be built with operator+.
  const std::string fen = back_rank;
  const bad_case cases[] = {
      {"t1;" + fen + ";a1a8;mate1", "5 fields"},
      {"t1;" + fen + ";a1a8;mate1;900;x", "5 fields"},
      {";" + fen + ";a1a8;mate1;900", "bad id"},
      {"t 1;" + fen + ";a1a8;mate1;900", "bad id"},
      {"t1;8/8/8/8/8/8/8/8 w - - 0 1;a1a8;mate1;900", "bad FEN"},
      {"t1;" + fen + ";;mate1;900", "no solution"},
      {"t1;" + fen + ";a1a8 g8h8;mate1;900", "solver's move"},
      {"t1;" + fen + ";a1a9;mate1;900", "not legal"},
      {"t1;" + fen + ";a1h8;mate1;900", "not legal"},
      {"t1;" + fen + ";a1a7 g8h8 a7a9;material;900", "not legal"},
      {"t1;" + fen + ";a1a8;mate9;900", "unknown theme"},
      {"t1;" + fen + ";a1a8;mate1;-5", "bad rating"},
      {"t1;" + fen + ";a1a8;mate1;99999", "bad rating"},
      {"t1;" + fen + ";a1a8;mate1;" + std::string(2000, '9'), "too long"},
  };
  const std::string before = engine::position_fen();
  for (const bad_case& c : cases) {
    engine::puzzle p;
    std::string error;
    EXPECT_FALSE(engine::parse_puzzle_line(c.line, p, &error)) << c.line;
    // find rather than equality: the message only has to contain the reason, and may carry more
    // text.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    EXPECT_EQ(engine::position_fen(), before);
  }
}

TEST_F(Puzzles, AFileSkipsEachBadLineWithOneWarningAndLoadsTheRest) {
  const std::string text = std::string("# depth 14\n") + "t1;" + back_rank +
                           ";a1a8;mate1;900\n"
                           "garbage line\n"
                           "\n"
                           "t2;" +
                           back_rank + ";a1a7;material;1200\r\n" + "t1;" + back_rank +
                           ";a1a8;mate1;900\n" + "t3;" + two_mates + ";b1b8;mate1;800";
  engine::puzzle_set set;
  std::string error;
  ASSERT_TRUE(engine::read_puzzles(text, set, &error)) << error;
  ASSERT_EQ(set.puzzles.size(), 3u);
  EXPECT_EQ(set.puzzles[0].id, "t1");
  EXPECT_EQ(set.puzzles[1].id, "t2");
  EXPECT_EQ(set.puzzles[2].id, "t3");
  EXPECT_EQ(set.depth, 14);
  ASSERT_EQ(set.warnings.size(), 2u);
  // rfind(prefix, 0) == 0 tests for a leading prefix, so only the line number of the garbage
  // warning is fixed, not its reason.
  EXPECT_EQ(set.warnings[0].rfind("line 3: ", 0), 0u) << set.warnings[0];
  EXPECT_EQ(set.warnings[1], "line 6: id t1 already used");
}

// A depth header alone, blank lines or bad lines all count as a file without a puzzle and give the
// same error.
TEST_F(Puzzles, AnEmptyFileOrOneWithoutAGoodLineIsRefused) {
  for (const char* text : {"", "\n\n", "# depth 12\n", "nothing here\n"}) {
    engine::puzzle_set set;
    std::string error;
    EXPECT_FALSE(engine::read_puzzles(text, set, &error)) << text;
    EXPECT_EQ(error, "no puzzle in the file");
  }
}

// A MultiPV line with only a rank and a score set. Value is a mate distance when mate is true,
// otherwise centipawns; the pv holds just a placeholder move.
engine::uci_line line_of(int rank, bool mate, int value) {
  engine::uci_line l;
  l.multipv = rank;
  l.score.mate = mate;
  l.score.value = value;
  l.pv = {"a1a2"};
  return l;
}

// The cases trace the rule. A mate of 1 to 3 moves counts when the second line is no mate; mate 4
// is refused, and so is a negative mate, which means being mated. Without a mate, the best line
// must be a win (250 and 350 are, 150 is not) and must lead the second by at least 150: 250
// against 100 passes, 250 against 101 fails.
TEST(PuzzleJudgement, OneClearlyWinningMove) {
  struct judgement_case {
    bool best_mate;
    int best;
    bool second_mate;
    int second;
    bool puzzle;
  };
  const judgement_case cases[] = {
      {true, 1, false, 30, true},        // the one mate
      {true, 2, false, 900, true},       // a mate, the rest only wins material
      {true, 3, false, -200, true},      // the longest mate taken
      {true, 4, false, 0, false},        // a mate too long to hear
      {true, 1, true, 2, false},         // two moves mate
      {true, -2, false, -900, false},    // being mated
      {false, 350, false, 20, true},     // a win of material, the rest level
      {false, 350, false, 200, false},   // the second move wins as well
      {false, 250, false, 101, false},   // less than 1.5 pawns between them
      {false, 250, false, 100, true},    // exactly 1.5 pawns
      {false, 150, false, -300, false},  // the best is no win
      {false, 400, true, -3, true},      // the second move is mated
  };
  for (const judgement_case& c : cases) {
    const std::vector<engine::uci_line> lines = {line_of(1, c.best_mate, c.best),
                                                 line_of(2, c.second_mate, c.second)};
    EXPECT_EQ(engine::one_winning_move(lines), c.puzzle)
        << c.best_mate << " " << c.best << " / " << c.second_mate << " " << c.second;
  }
  // With one line, as in a position with a single legal move, nothing is judged a puzzle; with no
  // line, likewise.
  EXPECT_FALSE(engine::one_winning_move({line_of(1, true, 1)})) << "a single legal move";
  EXPECT_FALSE(engine::one_winning_move({}));
}

// The numbers match a factor of 32 and an expected score of 1/(1+10^((puzzle-player)/400)),
// rounded. At 1500 against 1900 the expected score is 1/11, so the gain is 32*10/11 ≈ 29, giving
// 1529. At 105, a loss of 16 would give 89, so the result is clamped to puzzle_rating_floor
// instead.
TEST(PuzzleRating, EloUpdateBothWaysAndItsFloor) {
  EXPECT_EQ(engine::updated_rating(1500, 1500, true), 1516);
  EXPECT_EQ(engine::updated_rating(1500, 1500, false), 1484);
  // A hard puzzle solved gains more than an easy one; failing an easy one costs more.
  EXPECT_EQ(engine::updated_rating(1500, 1900, true), 1529);
  EXPECT_EQ(engine::updated_rating(1500, 1100, true), 1503);
  EXPECT_EQ(engine::updated_rating(1500, 1100, false), 1471);
  EXPECT_EQ(engine::updated_rating(105, 105, false), engine::puzzle_rating_floor);
}

// Builds bare puzzles with only an id, a rating and one theme: ids starting with 'm' get mate2,
// all others material.
std::vector<engine::puzzle> rated(const std::vector<std::pair<std::string, int>>& list) {
  std::vector<engine::puzzle> out;
  for (const auto& [id, rating] : list) {
    engine::puzzle p;
    p.id = id;
    p.rating = rating;
    p.themes = {id[0] == 'm' ? "mate2" : "material"};
    out.push_back(p);
  }
  return out;
}

// pick_puzzle takes the set, the player's rating, a theme filter ("" for any), the ids already
// done and a seed, and returns an index or -1. At 1500, m1 is 50 away and a2 is 60, so it returns
// 1. With m1 done it returns a2, index 2. At 1000, a1 is 100 away and a3 200, so it returns 0.
TEST(PuzzlePick, NearestRatingThemeAndDoneOnesLeftOut) {
  const std::vector<engine::puzzle> set =
      rated({{"a1", 900}, {"m1", 1450}, {"a2", 1560}, {"m2", 2000}, {"a3", 1200}});
  EXPECT_EQ(engine::pick_puzzle(set, 1500, "", {}, 1), 1);
  EXPECT_EQ(engine::pick_puzzle(set, 1500, "", {"m1"}, 1), 2);
  EXPECT_EQ(engine::pick_puzzle(set, 1500, "mate2", {"m1"}, 1), 3);
  EXPECT_EQ(engine::pick_puzzle(set, 1000, "material", {}, 1), 0);
  EXPECT_EQ(engine::pick_puzzle(set, 1500, "mate2", {"m1", "m2"}, 1), -1);
  EXPECT_EQ(engine::pick_puzzle(set, 1500, "promotion", {}, 1), -1);
  // Equally near puzzles are each chosen for some seed.
  const std::vector<engine::puzzle> ties = rated({{"a1", 1400}, {"a2", 1600}, {"a3", 1400}});
  std::vector<int> chosen;
  for (uint32_t seed = 0; seed < 40; ++seed)
    chosen.push_back(engine::pick_puzzle(ties, 1500, "", {}, seed));
  for (int i : {0, 1, 2}) EXPECT_NE(std::find(chosen.begin(), chosen.end(), i), chosen.end()) << i;
}

// In two_mates the recorded move is a1a8, and b1b8 is accepted only because it also mates. a1a7 is
// legal but neither recorded nor mate. a1a9 is off the board, and index 1 lies past a one-move
// solution.
TEST_F(Puzzles, ASolutionAcceptsItsMoveOrAnyMateOnly) {
  engine::puzzle p;
  p.fen = two_mates;
  p.moves = {"a1a8"};
  EXPECT_TRUE(engine::solution_accepts(p, 0, "a1a8"));
  EXPECT_TRUE(engine::solution_accepts(p, 0, "b1b8")) << "another mate";
  EXPECT_FALSE(engine::solution_accepts(p, 0, "a1a7"));
  EXPECT_FALSE(engine::solution_accepts(p, 0, "a1a9"));
  EXPECT_FALSE(engine::solution_accepts(p, 1, "a1a8")) << "past the end";
}

// A stockfish with MultiPV 2 for the mining tests.
class PuzzlesWithStockfish : public Puzzles {
 protected:
  // MultiPV 2 makes stockfish report its best two lines, which the one-clear-move judgement
  // compares. A failed start ends the test through the ASSERT.
  void SetUp() override {
    Puzzles::SetUp();
    ASSERT_TRUE(engine::uci_start(client, "stockfish", {{"MultiPV", "2"}, {"Threads", "1"}}))
        << "stockfish is installed by tools/setup.sh: " << client.detail;
  }
  // TearDown still runs after a fatal failure in SetUp, so uci_stop is always called.
  void TearDown() override { engine::uci_stop(client); }
  engine::uci_client client;
};

// two_mates is refused by both scan_position and make_puzzle because its second line is also a
// mate. The start position is refused because no move there wins clearly.
TEST_F(PuzzlesWithStockfish, MinesThePlantedMateAndRefusesTwinMates) {
  engine::mining_settings settings;
  settings.depth = 10;
  engine::puzzle p;
  EXPECT_EQ(engine::scan_position(client, back_rank, settings), engine::mining_outcome::puzzle);
  ASSERT_EQ(engine::make_puzzle(client, back_rank, settings, p), engine::mining_outcome::puzzle);
  EXPECT_EQ(p.moves, std::vector<std::string>{"a1a8"});
  EXPECT_EQ(p.themes, (std::vector<std::string>{"mate1", "endgame"}));
  std::string why;
  EXPECT_TRUE(engine::check_puzzle(client, p, 10, &why)) << why;
  EXPECT_EQ(engine::scan_position(client, two_mates, settings),
            engine::mining_outcome::not_a_puzzle);
  EXPECT_EQ(engine::make_puzzle(client, two_mates, settings, p),
            engine::mining_outcome::not_a_puzzle);
  // The start position holds no puzzle.
  EXPECT_EQ(engine::scan_position(
                client, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", settings),
            engine::mining_outcome::not_a_puzzle);
}

// The solution holds the solver's move, the reply and the mating move, so index 2 is the last move
// the solver plays.
TEST_F(PuzzlesWithStockfish, MinesAMateInTwoToItsEnd) {
  // 1. Qd8+ Rxd8 2. Rxd8#: the queen opens the file for the rook behind it.
  const char* const mate_in_two = "r5k1/5ppp/8/8/8/8/3Q1PPP/3R2K1 w - - 0 1";
  engine::mining_settings settings;
  settings.depth = 12;
  engine::puzzle p;
  ASSERT_EQ(engine::make_puzzle(client, mate_in_two, settings, p), engine::mining_outcome::puzzle);
  EXPECT_EQ(p.moves, (std::vector<std::string>{"d2d8", "a8d8", "d1d8"}));
  EXPECT_EQ(p.themes[0], "mate2");
  EXPECT_TRUE(engine::solution_accepts(p, 2, p.moves[2]));
  std::string why;
  EXPECT_TRUE(engine::check_puzzle(client, p, 12, &why)) << why;
  // A solution with a wrong first move fails the check.
  engine::puzzle wrong = p;
  wrong.moves[0] = "b2b3";
  wrong.moves.resize(1);
  EXPECT_FALSE(engine::check_puzzle(client, wrong, 12, &why));
}

// A fixed seed keeps the shuffle, and so the sample of at most 12 shipped puzzles, the same on
// every run. Each puzzle is checked at the depth the file records.
TEST_F(PuzzlesWithStockfish, ASeededSampleOfTheShippedSetHoldsAtItsRecordedDepth) {
  std::ifstream in(std::string(TORVELIN_SOURCE_DIR) + "/data/puzzles/puzzles.txt");
  std::ostringstream text;
  text << in.rdbuf();
  engine::puzzle_set set;
  std::string error;
  ASSERT_TRUE(engine::read_puzzles(text.str(), set, &error)) << error;
  EXPECT_TRUE(set.warnings.empty()) << set.warnings.front();
  EXPECT_GE(set.puzzles.size(), 300u);
  ASSERT_GT(set.depth, 0) << "the set records its depth";
  std::mt19937 random(20261217);
  std::vector<engine::puzzle> sample = set.puzzles;
  std::shuffle(sample.begin(), sample.end(), random);
  sample.resize(std::min<size_t>(sample.size(), 12));
  for (const engine::puzzle& p : sample) {
    std::string why;
    EXPECT_TRUE(engine::check_puzzle(client, p, set.depth, &why)) << p.id << ": " << why;
  }
}

}  // namespace
