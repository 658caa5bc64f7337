// FEN: set-up of the whole position, writing it back, the move number, and
// the records refused without any change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_test_util.h"

using namespace engine_test;

namespace {

// The standard starting position.
const char* const start_position_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kiwipete_fen =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(Fen, SetsTheWholePositionAndRoundTrips) {
  const char* fens[] = {
      start_position_fen,
      kiwipete_fen,
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 7 1",
      "r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1",
  };
  for (const char* fen : fens) {
    setup(fen);
    EXPECT_EQ(engine::position_fen(), fen);
  }
  // The move number is 3, but game_ply counts plies played since set-up, so it is 0.
  setup("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 12 3");
  const engine::engine_state& e = engine::state();
  // Squares run from a8 = 0 along the ranks, so f6 is 2 * 8 + 5 = 21.
  EXPECT_EQ(e.ep_square, 21);
  EXPECT_EQ(e.quiet_plies, 12);
  EXPECT_EQ(e.game_ply, 0);
  // KQkq sets all four castling rights, which gives 15.
  EXPECT_EQ(e.castle_rights, 15);
  EXPECT_EQ(e.ply_start[0], 0);
  // e5d6 is no move here, since the en-passant square is f6, not d6.
  EXPECT_EQ(candidate("e5d6"), 0);
  // The en-passant capture e5f6 is generated from the FEN's square.
  EXPECT_EQ(engine::move_flags(candidate("e5f6")), 21);
  // The key built during set-up must equal a full recomputation.
  const int32_t key = e.position_key;
  engine::compute_key();
  EXPECT_EQ(e.position_key, key);
}

// The move number of the FEN written: it starts at 1 and grows after each
// black move, whichever side moved first.
TEST(Fen, MoveNumberGrowsAfterEachBlackMove) {
  // A number case holds the FEN set up, the moves played after it, and the last two fields
  // written.
  struct number_case {
    const char* fen;                 // the position set up
    std::vector<std::string> moves;  // then played
    const char* counters;            // the last two fields written
  };
  // From a Black-to-move FEN: a8a7 makes it " 1 2", h1h2 keeps move 2, and a7a6 makes it " 3 3".
  // Each Black move adds one to the move number, and the quiet clock counts every move.
  const number_case cases[] = {
      {start_position_fen, {}, " 0 1"},
      {start_position_fen, {"e2e4"}, " 0 1"},
      {start_position_fen, {"e2e4", "e7e5"}, " 0 2"},
      {start_position_fen, {"e2e4", "e7e5", "g1f3"}, " 1 2"},
      {"r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1", {}, " 0 1"},
      {"r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1", {"a8a7"}, " 1 2"},
      {"r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1", {"a8a7", "h1h2"}, " 2 2"},
      {"r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1", {"a8a7", "h1h2", "a7a6"}, " 3 3"},
  };
  for (const number_case& c : cases) {
    setup(c.fen);
    play_all(c.moves);
    const std::string fen = engine::position_fen();
    // Cuts from the second-to-last space, leaving the half-move clock and the move number with
    // their leading spaces.
    const std::string counters = fen.substr(fen.rfind(' ', fen.rfind(' ') - 1));
    EXPECT_EQ(counters, c.counters) << c.fen << " + " << c.moves.size() << " moves: " << fen;
  }
}

TEST(Fen, MalformedOrImpossibleRecordsAreRefusedAndChangeNothing) {
  // Covered: broken rank counts and squares, bad characters, side and castling fields, en-passant
  // squares that cannot hold, out-of-range or missing counters, extra fields, two white kings, a
  // missing black king, pawns on the first or last rank, a side to move that could capture the
  // enemy king, and castling rights with no rook or king to match.
  const char* bad[] = {
      "",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqK - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w X - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 10000 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w - - 0 1",
      "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/4K2p w - - 0 1",
      "4k3/8/8/8/8/8/8/4K2r b - - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w K - 0 1",
      "4k3/8/8/8/8/8/8/R4K2 w Q - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w q - 0 1",
  };
  start_engine();
  // Moves played first mean the state differs from a fresh start, so a refused FEN that was partly
  // applied would show.
  play_all({"e2e4", "e7e5"});
  for (const char* fen : bad) {
    // snapshot records the state when built, and same() compares the present state against it.
    snapshot before;
    std::string error;
    EXPECT_FALSE(engine::set_position_from_fen(fen, &error)) << fen;
    EXPECT_FALSE(error.empty()) << fen;
    EXPECT_TRUE(before.same()) << fen;
  }
  // A side's men beyond what a game can reach, and move numbers out of range.
  struct reason_case {
    const char* fen;
    const char* reason;
  };
  // Promotion counts for RRRNNNB1 with seven pawns: one extra rook and one extra knight need two
  // promotions, but only one pawn is missing. Move numbers are refused at 0 and at or above
  // 1000000.
  const reason_case reasons[] = {
      {"QQQQQQQQ/QQQQQQQQ/PPPPPPPP/4k3/8/8/8/4K3 b - - 0 1",
       "more pieces than promotions can explain"},
      {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "more than 8 pawns"},
      {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", "more pieces than promotions can explain"},
      {"4k3/8/8/8/8/8/PPPPPPP1/RRRNNNB1 w - - 0 1", "more pieces than promotions can explain"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "from 1 to 999999"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 2147483647", "from 1 to 999999"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1000000", "from 1 to 999999"},
  };
  for (const reason_case& c : reasons) {
    snapshot before;
    std::string error;
    EXPECT_FALSE(engine::set_position_from_fen(c.fen, &error)) << c.fen;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.fen << ": " << error;
    EXPECT_TRUE(before.same()) << c.fen;
  }
}

// What promotions can explain is taken, and so are the ends of the move
// number's range.
TEST(Fen, ArmiesThatPromotionsExplainAreTaken) {
  start_engine();
  // Seven pawns leave one promotion, which explains the second queen. Seven queens and no pawns
  // need six of the eight promotions. 999999 is the top of the move number's range.
  for (const char* fen :
       {"4k3/8/8/8/8/8/PPPPPPP1/QQ2K3 w - - 0 1", "4k3/8/8/8/8/8/8/QQQQKQQQ w - - 0 999999",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}) {
    std::string error;
    EXPECT_TRUE(engine::set_position_from_fen(fen, &error)) << fen << ": " << error;
  }
}

}  // namespace
