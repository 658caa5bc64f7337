// Engine start-up for the programs and tests without the front end: from
// any earlier state (a book open, another position with moves, other limits,
// the search writing elsewhere) it gives the game's start.
#include "engine/start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/book.h"
#include "engine/fen.h"
#include "engine/notation.h"
#include "engine/pgn.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/state.h"

namespace {

TEST(EngineStart, GivesTheGamesStartFromAnyState) {
  engine::start_engine();
  ASSERT_TRUE(engine::open_book(TORVELIN_SOURCE_DIR "/tests/engine/fixtures/book.txt"));
  ASSERT_TRUE(engine::set_position_from_fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", nullptr));
  ASSERT_TRUE(engine::play_move_text("e2e4"));
  engine::engine_state& e = engine::state();
  e.computer_side = engine::white;
  e.time_limit_ms = 1000;
  e.depth_limit = 9;
  e.game_started_at = 0;
  FILE* elsewhere = std::tmpfile();
  ASSERT_NE(elsewhere, nullptr);
  engine::set_search_output(elsewhere);

  const double before = engine::now_days();
  engine::start_engine();
  const double after = engine::now_days();
  EXPECT_FALSE(engine::book_is_open());
  EXPECT_EQ(engine::position_fen(), engine::start_fen);
  EXPECT_EQ(e.game_ply, 0);
  EXPECT_EQ(e.search_ply, 0);
  EXPECT_EQ(e.ply_start[0], 0);
  EXPECT_EQ(e.ply_start[1], 22);  // 20 moves and the two castlings, judged when played
  EXPECT_EQ(e.computer_side, engine::empty);
  EXPECT_EQ(e.time_limit_ms, engine::default_time_limit_ms);
  EXPECT_EQ(e.depth_limit, engine::default_depth_limit);
  EXPECT_GE(e.game_started_at, before);
  EXPECT_LE(e.game_started_at, after);
  const int32_t key = e.position_key;
  engine::compute_key();
  EXPECT_EQ(e.position_key, key);

  // The search writes its lines on standard output again.
  e.depth_limit = 1;
  testing::internal::CaptureStdout();
  engine::find_move(1);
  const std::string written = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(std::ftell(elsewhere), 0);
  std::fclose(elsewhere);
}

}  // namespace
