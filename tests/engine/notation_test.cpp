// Move notation: reading coordinate text against the candidate list and
// writing move codes as text.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_test_util.h"

using namespace engine_test;

namespace {

// Returns the text of the candidate the parser picked, or "none" when find_move_by_text gives a
// negative index.
std::string found(const std::string& text) {
  const int i = engine::find_move_by_text(text);
  return i < 0 ? "none" : engine::move_text(engine::state().move_stack[i].move);
}

TEST(Parse, ReadsCoordinateText) {
  start_engine();
  struct read_case {
    const char* text;
    const char* move;
  };
  // Leading spaces and control characters are skipped and reading stops after the four
  // coordinates, so "e2e4x" and "g1f3 g8f6" give their first move. Upper-case coordinates, ranks 0
  // and 9, file i and squares that name no white candidate give none.
  const read_case cases[] = {
      {"e2e4", "e2e4"},  {"  e2e4\t\r\n", "e2e4"},
      {"e2e4x", "e2e4"}, {"g1f3 g8f6", "g1f3"},
      {"E2E4", "none"},  {"e2E4", "none"},
      {"e2e", "none"},   {"", "none"},
      {"a9a8", "none"},  {"a0a1", "none"},
      {"e2e5", "none"},  {"i2i4", "none"},
      {"e7e5", "none"},  {" \x01 e2e3 \x02", "e2e3"},
  };
  for (const read_case& c : cases) EXPECT_EQ(found(c.text), c.move) << "'" << c.text << "'";
}

TEST(Parse, PromotionLetters) {
  setup("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
  struct promo_case {
    const char* text;
    int piece;
  };
  // The letters move_text writes (c, b, t, d) and also n, r, q are read in either case; no letter,
  // a space or an unknown letter such as x gives a queen.
  const promo_case cases[] = {
      {"e7e8", engine::queen},   {"e7e8 ", engine::queen},  {"e7e8n", engine::knight},
      {"e7e8N", engine::knight}, {"e7e8c", engine::knight}, {"e7e8C", engine::knight},
      {"e7e8b", engine::bishop}, {"e7e8B", engine::bishop}, {"e7e8r", engine::rook},
      {"e7e8t", engine::rook},   {"e7e8T", engine::rook},   {"e7e8q", engine::queen},
      {"e7e8d", engine::queen},  {"e7e8x", engine::queen},
  };
  for (const promo_case& c : cases) {
    const int i = engine::find_move_by_text(c.text);
    ASSERT_GE(i, 0) << c.text;
    EXPECT_EQ(engine::move_promotion(engine::state().move_stack[i].move), c.piece) << c.text;
  }
}

TEST(Parse, WritesPortugueseInitials) {
  // Castling is written with the king's own squares.
  EXPECT_EQ(engine::move_text(engine::make_move(60, 62, 0, engine::flag_castle)), "e1g1");
  EXPECT_EQ(engine::move_text(engine::make_move(12, 4, engine::knight, 48)), "e7e8c");
  EXPECT_EQ(engine::move_text(engine::make_move(12, 4, engine::bishop, 48)), "e7e8b");
  EXPECT_EQ(engine::move_text(engine::make_move(12, 4, engine::rook, 48)), "e7e8t");
  EXPECT_EQ(engine::move_text(engine::make_move(12, 4, engine::queen, 48)), "e7e8d");
  // Squares 55 and 0 are h2 and a8: move_text writes any code's squares without checking that the
  // move could be played.
  EXPECT_EQ(engine::move_text(engine::make_move(55, 0, 0, 1)), "h2a8");
  // The promotion letter is written only with the promotion flag.
  EXPECT_EQ(engine::move_text(engine::make_move(12, 4, engine::queen, 16)), "e7e8");
}

// find_move_by_text must return each candidate's own index, so no two candidates of one position
// may share a text.
TEST(Parse, EveryCandidateReadsBackToItself) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r3k3/1P6/8/8/8/8/6p1/4K2R w K - 0 1",
      "r3k3/1P6/8/8/8/8/6p1/4K2R b K - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
  };
  for (const char* fen : fens) {
    setup(fen);
    const engine::engine_state& e = engine::state();
    int promotions = 0;
    for (int i = 0; i < e.ply_start[1]; ++i) {
      const std::string text = engine::move_text(e.move_stack[i].move);
      EXPECT_EQ(engine::find_move_by_text(text), i) << fen << " " << text;
      // Only promotions carry a fifth letter.
      if (text.size() == 5) ++promotions;
    }
    // Both positions with a pawn on g2 must yield promotions, so promotion texts are covered.
    if (std::string(fen).find("/6p1/") != std::string::npos) {
      EXPECT_GT(promotions, 0) << fen;
    }
  }
}

TEST(Parse, MoveIntoCheckIsStillFound) {
  setup("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  const int i = engine::find_move_by_text("e2d3");
  ASSERT_GE(i, 0);
  // The bishop on e2 shields its king from the rook on e7: the text finds the pseudo-legal
  // candidate and play_move refuses it.
  EXPECT_FALSE(engine::play_move(engine::state().move_stack[i].move));
}

// A move played by its text: taken only when it names a candidate that
// leaves its king safe; then the next turn is ready (search_ply 0, the
// candidates of the new position), else nothing changes.
TEST(PlayText, PlaysOnlyALegalCandidateAndReadiesTheNextTurn) {
  struct play_case {
    const char* fen;
    const char* text;
    bool played;
    int candidates;  // of the position after it (castling is a candidate while its
                     // rights last)
  };
  // After e2e4 black has 20 moves plus two castling candidates, 22. With the pinned rook white has
  // 4 king moves and 13 rook moves, 17. After e2e8 black's king has 5 squares, counted even where
  // the rook now attacks them.
  const play_case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", true, 22},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e5", false, 22},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", false, 22},
      // The rook is pinned: its move is a candidate that play_move refuses.
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", false, 17},
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2e8", true, 5},
  };
  for (const play_case& c : cases) {
    setup(c.fen);
    const snapshot before;
    EXPECT_EQ(engine::play_move_text(c.text), c.played) << c.fen << " " << c.text;
    const engine::engine_state& e = engine::state();
    EXPECT_EQ(e.game_ply, c.played ? 1 : 0) << c.text;
    EXPECT_EQ(e.search_ply, 0) << c.text;
    EXPECT_EQ(e.ply_start[1] - e.ply_start[0], c.candidates) << c.text;
    // A refused text leaves the position as it was, although its candidates are generated again.
    if (!c.played) {
      EXPECT_TRUE(before.same_position()) << c.text;
    }
  }
}

}  // namespace
