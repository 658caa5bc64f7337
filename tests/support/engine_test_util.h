// Helpers shared by the engine and notation tests: engine start-up as the
// game does it (engine/start.h), FEN set-up, playing moves by text, and
// state snapshots.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/book.h"
#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/start.h"
#include "engine/state.h"

namespace engine_test {

using engine::start_engine;

inline void setup(const std::string& fen) {
  start_engine();
  std::string error;
  ASSERT_TRUE(engine::set_position_from_fen(fen, &error)) << fen << ": " << error;
}

// Plays a move given as text like the front end does (search_ply back to 0,
// candidate list regenerated); false if it is not a legal move.
inline bool play(const std::string& text) {
  return engine::play_move_text(text);
}

inline void play_all(const std::vector<std::string>& moves) {
  for (const std::string& m : moves) ASSERT_TRUE(play(m)) << m;
}

// The move code of a candidate named by text, or 0.
inline int32_t candidate(const std::string& text) {
  const int index = engine::find_move_by_text(text);
  return index < 0 ? 0 : engine::state().move_stack[index].move;
}

// A new game as the game menu starts it: the book and settings stay.
inline void new_game() {
  engine::reset_position();
  engine::generate_moves();
}

// The position fields and the recorded moves, for comparing states where
// play_move may have written the unused slot of the game record.
inline bool same_game(const engine::engine_state& a, const engine::engine_state& b) {
  if (std::memcmp(a.board_colour, b.board_colour, sizeof a.board_colour) != 0 ||
      std::memcmp(a.board_piece, b.board_piece, sizeof a.board_piece) != 0) {
    return false;
  }
  if (a.side_to_move != b.side_to_move || a.other_side != b.other_side ||
      a.castle_rights != b.castle_rights || a.ep_square != b.ep_square ||
      a.quiet_plies != b.quiet_plies || a.position_key != b.position_key ||
      a.search_ply != b.search_ply || a.game_ply != b.game_ply) {
    return false;
  }
  return std::memcmp(a.game_record, b.game_record, sizeof a.game_record[0] * a.game_ply) == 0;
}

// A byte copy of the whole engine state.
struct snapshot {
  snapshot() { std::memcpy(&copy, &engine::state(), sizeof copy); }
  bool same() const { return std::memcmp(&copy, &engine::state(), sizeof copy) == 0; }
  bool same_position() const { return same_game(copy, engine::state()); }
  engine::engine_state copy;
};

}  // namespace engine_test
