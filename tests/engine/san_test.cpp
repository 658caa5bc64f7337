// Algebraic notation: writing legal moves and reading text back to them.
#include "engine/san.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/engine_test_util.h"

namespace {

using engine::san_letters;
using engine_test::candidate;
using engine_test::setup;

struct written_case {
  const char* fen;
  const char* move;  // coordinate text
  const char* san;   // English letters
  const char* pt;    // Portuguese letters
};

// Each position shows one rule of the writing.
const written_case written_cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3", "Cf3"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4", "e4"},
    // A pawn capture names its file.
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", "exd5", "exd5"},
    // En passant is a capture.
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", "exf6", "exf6"},
    // Castling both ways.
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1g1", "O-O", "O-O"},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8c8", "O-O-O", "O-O-O"},
    // Two knights reach d2: the file tells them apart.
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2", "Cbd2"},
    // Two rooks on one file: the rank tells them apart.
    {"4k3/8/R7/8/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3", "T1a3"},
    // Three queens: file and rank both needed.
    {"8/7k/8/8/Q2Q4/8/8/Q3K3 w - - 0 1", "a4d1", "Qa4d1", "Da4d1"},
    // Promotions, and one that mates.
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8d", "e8=Q", "e8=D"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8t", "e8=R", "e8=T"},
    {"k7/4P3/1K6/8/8/8/8/8 w - - 0 1", "e7e8d", "e8=Q#", "e8=D#"},
    // A check.
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+", "Ta8+"},
    // Fool's mate.
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#", "Dh4#"},
};

TEST(San, WritesEveryRuleInBothLetterSets) {
  for (const written_case& c : written_cases) {
    setup(c.fen);
    const int32_t move = candidate(c.move);
    ASSERT_NE(move, 0) << c.move;
    EXPECT_EQ(engine::move_to_san(move), c.san) << c.fen;
    EXPECT_EQ(engine::move_to_san(move, san_letters::portuguese), c.pt) << c.fen;
  }
}

TEST(San, ReadsBackWhatItWrites) {
  for (const written_case& c : written_cases) {
    setup(c.fen);
    const int32_t move = candidate(c.move);
    EXPECT_EQ(engine::moves_from_san(c.san, san_letters::english), std::vector<int32_t>{move})
        << c.san;
    EXPECT_EQ(engine::moves_from_san(c.pt, san_letters::portuguese), std::vector<int32_t>{move})
        << c.pt;
  }
}

struct read_case {
  const char* fen;
  const char* text;
  san_letters letters;
  std::vector<const char*> moves;  // coordinate texts of the moves found
};

const char* const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const two_knights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";
const char* const castles = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";

const read_case read_cases[] = {
    {start, "Nf3", san_letters::english, {"g1f3"}},
    {start, "  Cf3+!? ", san_letters::portuguese, {"g1f3"}},
    {start, "Ng1f3", san_letters::english, {"g1f3"}},
    {start, "e4", san_letters::english, {"e2e4"}},
    {start, "e5", san_letters::english, {}},      // no pawn reaches e5
    {start, "Nf3", san_letters::portuguese, {}},  // N is no Portuguese letter
    {start, "Kf3", san_letters::english, {}},
    {start, "", san_letters::english, {}},
    {start, "xyz", san_letters::english, {}},
    {start, "e2e4", san_letters::english, {"e2e4"}},  // long algebraic: file and rank given
    {two_knights, "Nd2", san_letters::english, {"b1d2", "f1d2"}},  // ambiguous
    {two_knights, "Cd2", san_letters::portuguese, {"b1d2", "f1d2"}},
    {two_knights, "Cfd2", san_letters::portuguese, {"f1d2"}},
    {two_knights, "Nb1d2", san_letters::english, {"b1d2"}},
    {castles, "O-O", san_letters::english, {"e1g1"}},
    {castles, "0-0-0", san_letters::portuguese, {"e1c1"}},
    {castles, "Kg1", san_letters::english, {}},  // castling is written as castling
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
     "exf6 e.p.",
     san_letters::english,
     {"e5f6"}},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
     "e:f6",
     san_letters::portuguese,
     {"e5f6"}},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8N", san_letters::english, {"e7e8c"}},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=C", san_letters::portuguese, {"e7e8c"}},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8", san_letters::english, {"e7e8d"}},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=K", san_letters::english, {}},
    // A pinned knight cannot move: no legal move fits.
    {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "Nc3", san_letters::english, {}},
};

TEST(San, ReadsTheTextsPeopleWrite) {
  for (const read_case& c : read_cases) {
    setup(c.fen);
    std::vector<int32_t> expected;
    for (const char* m : c.moves) expected.push_back(candidate(m));
    EXPECT_EQ(engine::moves_from_san(c.text, c.letters), expected)
        << c.fen << " [" << c.text << "]";
  }
}

TEST(San, LeavesTheEngineStateAsItWas) {
  setup("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
  const engine::engine_state before = engine::state();
  engine::legal_moves();
  engine::move_to_san(candidate("e1g1"));
  engine::moves_from_san("O-O", san_letters::english);
  const engine::engine_state& after = engine::state();
  EXPECT_EQ(std::memcmp(before.board_piece, after.board_piece, sizeof before.board_piece), 0);
  EXPECT_EQ(before.ply_start[1], after.ply_start[1]);
  EXPECT_EQ(std::memcmp(before.move_stack, after.move_stack,
                        sizeof(engine::move_entry) * static_cast<size_t>(before.ply_start[1])),
            0);
  EXPECT_EQ(before.position_key, after.position_key);
  EXPECT_EQ(before.game_ply, after.game_ply);
  EXPECT_EQ(before.search_ply, after.search_ply);
}

TEST(San, CountsTheLegalMovesOfKnownPositions) {
  setup(start);
  EXPECT_EQ(engine::legal_moves().size(), 20u);
  // A position with pins, en passant and castling (perft 1 = 48).
  setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  EXPECT_EQ(engine::legal_moves().size(), 48u);
  // Mate: no legal move.
  setup("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  EXPECT_TRUE(engine::legal_moves().empty());
}

}  // namespace
