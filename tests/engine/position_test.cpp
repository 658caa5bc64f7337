// Rules core: perft counts and fixed-depth search node counts, attacks,
// generation order, castling, en passant, promotions, legality, keys,
// repetition and capacity limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_test_util.h"

using namespace engine_test;

namespace {

const char* const start_position_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kiwipete_fen =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

struct perft_case {
  const char* fen;
  int depth;
  uint64_t nodes;
};

// Counts from the well-known perft suite (start position, Kiwipete and
// positions 3 to 6, position 4 also mirrored).
const perft_case perft_cases[] = {
    {start_position_fen, 1, 20},
    {start_position_fen, 2, 400},
    {start_position_fen, 3, 8902},
    {start_position_fen, 4, 197281},
    {kiwipete_fen, 1, 48},
    {kiwipete_fen, 2, 2039},
    {kiwipete_fen, 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 9467},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
};

TEST(Perft, MatchesKnownCounts) {
  for (const perft_case& c : perft_cases) {
    setup(c.fen);
    const int32_t key = engine::state().position_key;
    EXPECT_EQ(engine::perft(c.depth), c.nodes) << c.fen << " depth " << c.depth;
    // perft must undo each move it makes: the key, game_ply and search_ply come back to their
    // values before the count.
    EXPECT_EQ(engine::state().position_key, key);
    EXPECT_EQ(engine::state().game_ply, 0);
    EXPECT_EQ(engine::state().search_ply, 0);
  }
}

struct search_case {
  const char* fen;
  int depth;
  int32_t nodes;     // node_count at the end of the search
  const char* best;  // the move chosen
  int score;         // the last iteration's score
};

// Fixed-depth searches recorded from this engine: any change of generation
// order, make and undo, evaluation or search shows in the node count. Mirror
// positions (the last two) differ, as generation walks the board from a8.
const search_case search_cases[] = {
    {start_position_fen, 5, 22461, "e2e4", 35},
    {kiwipete_fen, 4, 65193, "d5e6", 42},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 31990, "e2e3", 8},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 13432, "d7c8d", 424},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 48608, "c3d5",
     62},
    {"8/8/4k3/3p4/3P4/4K3/8/8 b - - 0 1", 5, 916, "e6d6", 0},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 84796, "c5c4", -431},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 84604, "c4c5", -431},
};

// Set by keep_score on every iteration report, so after a search it holds the last iteration's
// score.
int last_iteration_score;
void keep_score(const engine::iteration_report& r) {
  last_iteration_score = r.score;
}

TEST(NodeCounts, FixedDepthSearchesArePinned) {
  // The report hook is global state; it is cleared at the end so later tests search without it.
  engine::set_iteration_report(keep_score);
  for (const search_case& c : search_cases) {
    setup(c.fen);
    engine::state().depth_limit = c.depth;
    // A sentinel, so a search that reports no iteration fails the score check.
    last_iteration_score = -99999;
    engine::find_move(0);
    EXPECT_EQ(engine::state().node_count, c.nodes) << c.fen;
    // pv_table[0][0] is the first move of the root principal variation, the move chosen.
    EXPECT_EQ(engine::move_text(engine::state().pv_table[0][0]), c.best) << c.fen;
    EXPECT_EQ(last_iteration_score, c.score) << c.fen;
  }
  engine::set_iteration_report(nullptr);
}

// The attack test by its definition: walk every piece of colour k.
bool attacked_by_walk(int sq, int k) {
  const engine::engine_state& e = engine::state();
  for (int i = 0; i < 64; ++i) {
    if (e.board_colour[i] != k) continue;
    const int piece = e.board_piece[i];
    if (piece == engine::pawn) {
      // Square numbers grow towards rank 1, so a white pawn at i attacks i - 9 and i - 7 and a
      // black pawn i + 7 and i + 9; the column tests stop a pawn on file a or h from wrapping to
      // the far edge.
      const int left = k == engine::white ? i - 9 : i + 7;
      const int right = k == engine::white ? i - 7 : i + 9;
      if ((engine::column_of(i) != 0 && left == sq) || (engine::column_of(i) != 7 && right == sq)) {
        return true;
      }
      continue;
    }
    for (int j = 0; j < engine::direction_count[piece]; ++j) {
      int n = i;
      for (;;) {
        // Each step goes through the 10 × 12 mailbox, where cells off the board map to -1, so a
        // ray ends at the edge without wrapping.
        n = engine::mailbox_120[engine::mailbox_index[n] + engine::directions[piece][j]];
        if (n == -1) break;
        if (n == sq) return true;
        // A ray stops at the first occupied square, after counting it as attacked, and after one
        // step for a piece that does not slide.
        if (e.board_colour[n] != engine::empty || !engine::slides[piece]) break;
      }
    }
  }
  return false;
}

TEST(Attacks, AgreeWithWalkingEveryPiece) {
  for (const perft_case& c : perft_cases) {
    setup(c.fen);
    engine::engine_state& e = engine::state();
    engine::generate_moves();
    const int count = e.ply_start[1];
    // i = -1 checks the position itself; then each candidate play_move accepts is checked and
    // undone, and refused ones are skipped.
    for (int i = -1; i < count; ++i) {
      if (i >= 0 && !engine::play_move(e.move_stack[i].move)) continue;
      for (int sq = 0; sq < 64; ++sq) {
        for (int k = 0; k < 2; ++k) {
          ASSERT_EQ(engine::square_attacked(sq, k), attacked_by_walk(sq, k))
              << c.fen << " move " << i << " square " << sq << " colour " << k;
        }
      }
      if (i >= 0) engine::undo_move();
    }
  }
}

TEST(Generation, StartPositionOrder) {
  start_engine();
  const engine::engine_state& e = engine::state();
  std::vector<std::string> got;
  for (int i = 0; i < e.ply_start[1]; ++i) got.push_back(engine::move_text(e.move_stack[i].move));
  // 20 moves, then the two castlings that the rights allow; generation makes
  // no other test for them and play_move refuses them here.
  const std::vector<std::string> want = {
      "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4", "f2f3",
      "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3", "e1g1", "e1c1"};
  EXPECT_EQ(got, want);
  int legal = 0;
  for (int i = 0; i < e.ply_start[1]; ++i) {
    if (engine::play_move(e.move_stack[i].move)) {
      ++legal;
      engine::undo_move();
    } else {
      // Only the castling candidates are refused in the start position, as pieces stand between
      // king and rooks.
      EXPECT_EQ(engine::move_flags(e.move_stack[i].move), engine::flag_castle);
    }
  }
  EXPECT_EQ(legal, 20);
  EXPECT_EQ(engine::move_flags(e.move_stack[0].move), engine::flag_pawn);
  EXPECT_EQ(engine::move_flags(e.move_stack[1].move), engine::flag_pawn | engine::flag_double_step);
  // b1a3, at index 16, is a knight move with no flags.
  EXPECT_EQ(engine::move_flags(e.move_stack[16].move), 0);
}

TEST(Generation, CapturesOnlyAndOrderingScores) {
  // White pawn d5 can take c6 (knight) and e6 (pawn); the rook h1 takes g1.
  setup("4k3/8/2n1p3/3P4/8/8/8/4K1nR w K - 0 1");
  engine::engine_state& e = engine::state();
  engine::generate_captures();
  std::vector<std::string> got;
  for (int i = e.ply_start[0]; i < e.ply_start[1]; ++i) {
    got.push_back(engine::move_text(e.move_stack[i].move));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"d5c6", "d5e6", "h1g1"}));
  // A capture scores 1,000,000 plus ten times the captured piece minus the moving piece, so a pawn
  // taking a knight outranks a rook taking a knight.
  EXPECT_EQ(e.move_stack[0].score, 1000000 + 10 * engine::knight - engine::pawn);
  EXPECT_EQ(e.move_stack[1].score, 1000000 + 10 * engine::pawn - engine::pawn);
  EXPECT_EQ(e.move_stack[2].score, 1000000 + 10 * engine::knight - engine::rook);
  // Quiet moves take the history score.
  e.cutoff_history[60][59] = 321;
  engine::generate_moves();
  EXPECT_EQ(e.move_stack[engine::find_move_by_text("e1d1")].score, 321);
}

TEST(Generation, PromotionsAreFourAdjacentMovesKnightFirst) {
  setup("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  const engine::engine_state& e = engine::state();
  std::vector<std::string> got;
  for (int i = 0; i < 8; ++i) got.push_back(engine::move_text(e.move_stack[i].move));
  EXPECT_EQ(got, (std::vector<std::string>{"a7b8c", "a7b8b", "a7b8t", "a7b8d", "a7a8c", "a7a8b",
                                           "a7a8t", "a7a8d"}));
  // The capturing promotion on b8 carries flags 49 and the plain one on a8 carries 48.
  EXPECT_EQ(engine::move_flags(e.move_stack[0].move), 49);
  EXPECT_EQ(engine::move_flags(e.move_stack[4].move), 48);
  // A promotion that captures nothing scores 1,000,000 plus ten times the new piece, knight lowest
  // and queen highest of the four.
  EXPECT_EQ(e.move_stack[4].score, 1000000 + 10 * engine::knight);
  EXPECT_EQ(e.move_stack[7].score, 1000000 + 10 * engine::queen);
  ASSERT_TRUE(play("a7a8t"));
  EXPECT_EQ(e.board_piece[0], engine::rook);
  EXPECT_EQ(e.board_colour[0], engine::white);
  engine::undo_move();
  // Undo puts the pawn back on a7 (square 8) and empties a8.
  EXPECT_EQ(e.board_piece[8], engine::pawn);
  EXPECT_EQ(e.board_colour[0], engine::empty);
}

struct castle_case {
  const char* fen;
  const char* move;
  bool legal;
};

TEST(Castling, RulesOfTheRightsAndTheSquares) {
  // Castling is generated from the rights alone; play_move refuses it when the king stands in
  // check, passes or lands on an attacked square, or a square between king and rook is occupied.
  // An attacked b1 does not stop castling queen-side, since the king never crosses it.
  const castle_case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true},
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1g1", false},  // in check
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1c1", false},
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1g1", false},  // through attacked f1
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1c1", true},
      {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},  // onto attacked g1
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},   // through attacked d1
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true},
      {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},  // onto attacked c1
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true},   // b1 attacked only
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "e1c1", false},   // b1 occupied
      {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", "e1g1", false},   // g1 occupied
      {"r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", "e8g8", false},
      {"r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", "e8c8", true},
      {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8c8", true},
      {"r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", "e8c8", false},
  };
  for (const castle_case& c : cases) {
    setup(c.fen);
    const int32_t m = candidate(c.move);
    ASSERT_NE(m, 0) << c.fen << " " << c.move;
    EXPECT_EQ(engine::move_flags(m), engine::flag_castle);
    snapshot before;
    const bool made = engine::play_move(m);
    EXPECT_EQ(made, c.legal) << c.fen << " " << c.move;
    if (!made) {
      // A refused castling leaves every field as before.
      EXPECT_TRUE(before.same()) << c.fen << " " << c.move;
      continue;
    }
    engine::undo_move();
    EXPECT_TRUE(before.copy.position_key == engine::state().position_key);
    for (int sq = 0; sq < 64; ++sq) {
      EXPECT_EQ(engine::state().board_colour[sq], before.copy.board_colour[sq]);
      EXPECT_EQ(engine::state().board_piece[sq], before.copy.board_piece[sq]);
    }
  }
}

TEST(Castling, RookMovesWithTheKingAndRightsFollowTheMask) {
  setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const engine::engine_state& e = engine::state();
  ASSERT_TRUE(play("e1g1"));
  EXPECT_EQ(e.board_piece[61], engine::rook);
  EXPECT_EQ(e.board_piece[62], engine::king);
  EXPECT_EQ(e.board_colour[63], engine::empty);
  // 15 minus 12 shows bits 1 and 2 are white's; the cases below give 1 white king-side, 2 white
  // queen-side, 4 black king-side, 8 black queen-side.
  EXPECT_EQ(e.castle_rights, 12);
  ASSERT_TRUE(play("e8c8"));
  EXPECT_EQ(e.board_piece[3], engine::rook);
  EXPECT_EQ(e.board_piece[2], engine::king);
  EXPECT_EQ(e.castle_rights, 0);

  // A capture of a rook on its start square removes that side's right.
  setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  ASSERT_TRUE(play("a1a8"));
  // a1a8 moves white's a1 rook and takes black's a8 rook, so both queen-side rights (2 and 8) go.
  EXPECT_EQ(e.castle_rights, 1 | 4);
  setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  ASSERT_TRUE(play("h1h2"));
  // Moving the h1 rook drops white's king-side right (1); a black king move then drops both of
  // black's (4 and 8).
  EXPECT_EQ(e.castle_rights, 2 | 4 | 8);
  ASSERT_TRUE(play("e8d8"));
  EXPECT_EQ(e.castle_rights, 2);
}

TEST(EnPassant, SquareKeyCaptureAndUndo) {
  start_engine();
  engine::engine_state& e = engine::state();
  ASSERT_TRUE(play("e2e4"));
  EXPECT_EQ(e.ep_square, 44);  // e3, although no black pawn can take
  int32_t key = 0;
  for (int sq = 0; sq < 64; ++sq) {
    if (e.board_colour[sq] != engine::empty) {
      key ^= e.piece_keys[e.board_colour[sq]][e.board_piece[sq]][sq];
    }
  }
  // With black to move the side key is in the key, with the en passant key of e3; the rest is one
  // piece key per occupied square, all combined by XOR.
  key ^= e.side_key ^ e.ep_keys[44];
  EXPECT_EQ(e.position_key, key);
  play_all({"a7a6", "e4e5", "d7d5"});
  EXPECT_EQ(e.ep_square, 19);  // d6
  const int32_t ep = candidate("e5d6");
  ASSERT_NE(ep, 0);
  EXPECT_EQ(engine::move_flags(ep), 21);
  snapshot before;
  ASSERT_TRUE(engine::play_move(ep));
  // En passant records no captured piece, because the target square d6 was empty; the pawn taken
  // on d5 (27) is removed as well.
  EXPECT_EQ(e.game_record[e.game_ply - 1].captured, engine::empty);
  EXPECT_EQ(e.board_colour[27], engine::empty);  // d5 emptied
  EXPECT_EQ(e.board_piece[19], engine::pawn);
  engine::undo_move();
  EXPECT_EQ(e.board_piece[27], engine::pawn);
  EXPECT_EQ(e.board_colour[27], engine::black);
  EXPECT_EQ(e.board_colour[19], engine::empty);
  // Undo restores the pawn on d5, the key and the en passant square d6.
  EXPECT_EQ(e.position_key, before.copy.position_key);
  EXPECT_EQ(e.ep_square, 19);
}

TEST(Legality, MoveIntoCheckIsRefusedWithStateUnchanged) {
  setup("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  const int32_t pinned = candidate("e2d3");
  ASSERT_NE(pinned, 0);  // pseudo-legal: generated
  snapshot before;
  EXPECT_FALSE(engine::play_move(pinned));
  EXPECT_TRUE(before.same_position());
  EXPECT_TRUE(engine::play_move(candidate("e1d1")));
}

TEST(Legality, SideWithoutKingIsAlwaysInCheck) {
  setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  engine::engine_state& e = engine::state();
  // With the white king removed, the side without a king counts as in check, so play_move refuses
  // every white candidate.
  e.board_colour[60] = engine::empty;
  e.board_piece[60] = engine::empty;
  EXPECT_TRUE(engine::king_in_check(engine::white));
  EXPECT_FALSE(engine::king_in_check(engine::black));
  engine::generate_moves();
  for (int i = 0; i < e.ply_start[1]; ++i) EXPECT_FALSE(engine::play_move(e.move_stack[i].move));
}

TEST(Keys, MakeKeysIsDeterministicAndDistinct) {
  engine::make_keys();
  const engine::engine_state& e = engine::state();
  const int32_t first = e.piece_keys[0][0][0];
  const int32_t side = e.side_key;
  // The first key from seed 0 by the generator's definition.
  uint32_t seed = 0;
  uint32_t k = 0;
  for (int i = 0; i < 32; ++i) {
    // Each of the 32 rounds advances a 32-bit linear congruential seed (× 134775813 + 1), shifts k
    // left one bit and XORs in seed >> 17, which is what the product with 32768 gives above bit
    // 32.
    seed = seed * 134775813u + 1u;
    k = (k << 1) ^ static_cast<uint32_t>((static_cast<uint64_t>(seed) * 32768u) >> 32);
  }
  EXPECT_EQ(first, static_cast<int32_t>(k));
  // A second make_keys gives the same keys again.
  engine::make_keys();
  EXPECT_EQ(e.side_key, side);
  EXPECT_NE(e.piece_keys[0][0][0], e.piece_keys[0][0][1]);
  EXPECT_NE(e.ep_keys[0], e.ep_keys[63]);
}

TEST(Repetition, CountsEarlierPositionsSinceTheLastIrreversibleMove) {
  start_engine();
  const engine::engine_state& e = engine::state();
  // count_repeats counts earlier occurrences of the current position; each four-move knight dance
  // returns to the start position once more.
  EXPECT_EQ(engine::count_repeats(), 0);
  play_all({"g1f3", "g8f6", "f3g1", "f6g8"});
  EXPECT_EQ(engine::count_repeats(), 1);
  play_all({"g1f3", "g8f6", "f3g1", "f6g8"});
  EXPECT_EQ(engine::count_repeats(), 2);
  play_all({"g1f3", "g8f6", "f3g1", "f6g8"});
  EXPECT_EQ(engine::count_repeats(), 3);
  play_all({"e2e4"});
  EXPECT_EQ(e.quiet_plies, 0);
  // e2e4 is a pawn move and resets quiet_plies; count_repeats looks back no further than that, so
  // it falls to 0.
  EXPECT_EQ(engine::count_repeats(), 0);
  // The position after e2e4 carries its en passant square in the key, so the
  // first return to it is a new position.
  play_all({"g8f6", "g1f3", "f6g8", "f3g1"});
  EXPECT_EQ(engine::count_repeats(), 0);
  play_all({"g8f6", "g1f3", "f6g8", "f3g1"});
  EXPECT_EQ(engine::count_repeats(), 1);
}

TEST(Repetition, NeverReadsBeforeTheGameRecord) {
  // A half-move clock from FEN exceeds game_ply; the memory before the game
  // record is filled with the current key so that reading it would count.
  setup("4k3/8/8/8/8/8/8/R3K3 w - - 90 60");
  engine::engine_state& e = engine::state();
  // cutoff_history[63] is the row stored just before game_record, as the image layout shows, so
  // filling it with the current key would make any look-back before entry 0 count as a repeat.
  for (int i = 0; i < 64; ++i) e.cutoff_history[63][i] = e.position_key;
  EXPECT_EQ(engine::count_repeats(), 0);
  play_all({"a1a2", "e8d8", "a2a1", "d8e8"});
  for (int i = 0; i < 64; ++i) e.cutoff_history[63][i] = e.position_key;
  EXPECT_EQ(e.quiet_plies, 94);
  // quiet_plies is 94 but only 4 plies are in the record; the single repeat is the real return
  // after four moves.
  EXPECT_EQ(engine::count_repeats(), 1);
}

TEST(Capacity, PlayMoveRefusesWhenTheGameRecordIsFull) {
  start_engine();
  engine::engine_state& e = engine::state();
  const char* dance[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  // The knight dance is always legal, so 399 moves fill all but the last entry of the game record.
  for (int i = 0; i < engine::game_record_size - 1; ++i) ASSERT_TRUE(play(dance[i % 4])) << i;
  // At 399 half-moves the game is at its end: the search finds no move.
  EXPECT_TRUE(engine::record_full());
  e.depth_limit = 2;
  engine::find_move(0);
  // A zero move code in pv_table[0][0] means the search chose no move.
  EXPECT_EQ(e.pv_table[0][0], 0);
  ASSERT_TRUE(play(dance[399 % 4]));
  EXPECT_EQ(e.game_ply, engine::game_record_size);
  snapshot before;
  // With the record full even a legal move is refused and nothing changes.
  EXPECT_FALSE(engine::play_move(candidate("g1f3")));
  EXPECT_FALSE(engine::play_move(candidate("e2e4")));
  EXPECT_TRUE(before.same());
  engine::undo_move();
  engine::undo_move();
  // Two undos leave room in the record again.
  EXPECT_FALSE(engine::record_full());
}

TEST(Capacity, GenerationNeverWritesPastTheMoveStack) {
  start_engine();
  engine::engine_state& e = engine::state();
  // Only 10 slots remain above ply_start[0]; ply_start[2] holds a marker to show generation writes
  // no further than ply_start[1].
  e.ply_start[0] = engine::move_stack_size - 10;
  e.ply_start[2] = 12345;
  engine::generate_moves();
  EXPECT_EQ(e.ply_start[0], engine::move_stack_size - 10);
  // Generation stops at the end of the stack, so ply_start[1] equals move_stack_size and only the
  // first 10 start-position moves, a2a3 to e2e4, are stored.
  EXPECT_EQ(e.ply_start[1], engine::move_stack_size);
  EXPECT_EQ(e.ply_start[2], 12345);
  EXPECT_EQ(engine::move_text(e.move_stack[engine::move_stack_size - 10].move), "a2a3");
  EXPECT_EQ(engine::move_text(e.move_stack[engine::move_stack_size - 1].move), "e2e4");

  // No generation at the last ply: ply_start has no room for its end.
  start_engine();
  e.search_ply = engine::max_plies - 1;
  e.ply_start[engine::max_plies - 1] = 0;
  e.cutoff_history[0][0] = 777;  // the word after ply_start
  engine::generate_moves();
  engine::generate_captures();
  EXPECT_EQ(e.cutoff_history[0][0], 777);
  // A move played at that ply is refused as well.
  EXPECT_FALSE(engine::play_move(engine::make_move(52, 36, 0, 24)));
}

}  // namespace
