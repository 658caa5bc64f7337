// Static evaluation: material, tables, pawn structure, rooks, king safety.
#include "engine/eval.h"

#include <gtest/gtest.h>

#include "tests/support/engine_test_util.h"

using namespace engine_test;

namespace {

int eval_of(const char* fen) {
  setup(fen);
  return engine::evaluate();
}

// The same position with colours swapped and the board turned over.
void mirror_colours() {
  engine::engine_state& e = engine::state();
  int colour[64];
  int piece[64];
  for (int sq = 0; sq < 64; ++sq) {
    const int from = engine::mirror[sq];
    colour[sq] = e.board_colour[from] == engine::empty ? engine::empty : 1 - e.board_colour[from];
    piece[sq] = e.board_piece[from];
  }
  for (int sq = 0; sq < 64; ++sq) {
    e.board_colour[sq] = colour[sq];
    e.board_piece[sq] = piece[sq];
  }
  e.side_to_move = 1 - e.side_to_move;
  e.other_side = 1 - e.other_side;
}

TEST(Eval, StartPositionIsZeroForEitherSide) {
  EXPECT_EQ(eval_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 0);
  EXPECT_EQ(eval_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 0);
}

TEST(Eval, HandComputedScores) {
  struct scored {
    const char* fen;
    int score;
  };
  const scored cases[] = {
      // Rook 500 + open file 15 + king e1 endgame 30, against king e8 endgame 30.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 515},
      // Half-open file for the rook (+10); the black a7 pawn: 100, isolated
      // -20, passed +20.
      {"4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", 410},
      // Own pawn on the rook's file: no file bonus; a2 pawn isolated and passed.
      {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", 600},
      // Rook on the seventh rank: 500 + 15 + 20, king e1 30, king e8 30.
      {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", 535},
      // The same from Black's side to move.
      {"4k3/R7/8/8/8/8/8/4K3 b - - 0 1", -535},
      // Rook and bishop (800) leave the white king to the endgame table: e4 60;
      // black: 800, bishop c1 -10, rook e1 open file +15, king e8 30.
      {"4k3/8/8/8/4K3/8/8/2b1r3 w - - 0 1", 60 - 835},
  };
  for (const scored& c : cases) EXPECT_EQ(eval_of(c.fen), c.score) << c.fen;
}

TEST(Eval, IsolatedAndBackwardPawnsAreExclusive) {
  // c3 backward: both neighbours' rearmost pawns (b4, d4) are further on.
  setup("4k3/8/8/8/1P1P4/2P5/8/4K3 w - - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::pawn_score<engine::white>(42), 3 - 8 + 40);
  // c3 alone: isolated only, not also backward.
  setup("4k3/8/8/8/8/2P5/8/4K3 w - - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::pawn_score<engine::white>(42), 3 - 20 + 40);
  // Doubled: the front pawn of c3/c4 has a pawn behind it.
  setup("4k3/8/8/8/2P5/2P5/8/4K3 w - - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::pawn_score<engine::white>(34), 6 - 10 - 20 + 60);
  EXPECT_EQ(engine::pawn_score<engine::white>(42), 3 - 20 + 40);
  // Black mirror of the backward case.
  setup("4k3/8/2p5/1p1p4/8/8/8/4K3 b - - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::pawn_score<engine::black>(18), 3 - 8 + 40);
}

TEST(Eval, KingShelter) {
  // King g1 behind unmoved f2 g2 h2, enemy pawns on those files: no shelter
  // penalty, the king scores king_table[g1] = 40 times 3100 / 3100.
  setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w kq - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::shelter<engine::white>(8) + engine::shelter<engine::white>(7) +
                engine::shelter<engine::white>(6) / 2,
            0);
  EXPECT_EQ(engine::king_score<engine::white>(62), 40);
  // King b1, no white pawn on the c file (-25) and a black pawn on c7: the
  // third file counts half, truncated toward zero (-12); factor 1400 / 3100.
  setup("rq2k3/ppp5/8/8/8/8/PP6/1K6 w - - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::shelter<engine::white>(3), -25);
  EXPECT_EQ(engine::king_score<engine::white>(57), (20 - 12) * 1400 / 3100);
  setup("rq2k3/ppp5/8/8/8/8/PP6/K7 w - - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::king_score<engine::white>(56), -5);  // -12 * 1400 / 3100 = -5.4
  // Shelter terms by pawn rows.
  setup("r3k3/8/8/8/8/7P/6P1/6K1 w - - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::shelter<engine::white>(8), -10 - 15);
  EXPECT_EQ(engine::shelter<engine::white>(7), 0 - 15);
  EXPECT_EQ(engine::shelter<engine::white>(6), -25 - 15);
  setup("r3k3/8/8/8/7p/6pP/6P1/6K1 w - - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::shelter<engine::white>(8), -10 - 5);
  EXPECT_EQ(engine::shelter<engine::white>(7), 0 - 10);
  setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  engine::evaluate();
  EXPECT_EQ(engine::shelter<engine::black>(4), -25 - 15);
}

TEST(Eval, ColourMirrorGivesTheSameScoreAndSideFlipsTheSign) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rq2k3/ppp5/8/8/8/8/PP6/1K6 w - - 0 1",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "6k1/1r3ppp/8/3P4/2P5/8/5PPP/3R2K1 w - - 0 1",
  };
  for (const char* fen : fens) {
    const int score = eval_of(fen);
    engine::engine_state& e = engine::state();
    e.side_to_move = 1 - e.side_to_move;
    e.other_side = 1 - e.other_side;
    EXPECT_EQ(engine::evaluate(), -score) << fen;
    e.side_to_move = 1 - e.side_to_move;
    e.other_side = 1 - e.other_side;
    mirror_colours();
    EXPECT_EQ(engine::evaluate(), score) << fen;
  }
}

}  // namespace
