// Engine state: the one engine state record (the game position, move stack,
// game record, search tables, position keys and the game's settings) and
// the engine's constant tables. Its field order and widths follow the
// saved-game image (see saved_image.h and docs/formats.md).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/defs.h"

namespace engine {

// One generated move and its ordering score.
struct move_entry {
  int32_t move;   // the move code
  int32_t score;  // ordering score, larger first
};

// What play_move records so that undo_move can take a move back.
struct undo_record {
  int32_t move;           // the move code played
  int32_t captured;       // piece on the destination before the move (6 if none)
  int32_t castle_rights;  // castle_rights before the move
  int32_t ep_square;      // ep_square before the move
  int32_t quiet_plies;    // quiet_plies before the move
  int32_t position_key;   // position_key before the move
};

// The whole engine state. All integers are signed 32-bit.
struct engine_state {
  int32_t reserved;                           // leading word, never read (zero)
  int32_t board_colour[square_count];         // colour code by square
  int32_t board_piece[square_count];          // piece code by square
  int32_t side_to_move;                       // 0 white, 1 black
  int32_t other_side;                         // always 1 - side_to_move
  int32_t castle_rights;                      // 1 K, 2 Q (white), 4 k, 8 q (black)
  int32_t ep_square;                          // square passed over by a double step, or -1
  int32_t quiet_plies;                        // half-moves since a capture or pawn move
  int32_t position_key;                       // 32-bit key of the position
  int32_t search_ply;                         // depth below the search root (0 outside)
  int32_t game_ply;                           // records in game_record
  int32_t computer_side;                      // colour the computer plays, 6 for none
  uint8_t last_reply_text[11];                // length byte 0..10, then the characters
  double game_started_at;                     // date-time the program started (days)
  move_entry move_stack[move_stack_size];     // generated moves of every ply
  int32_t ply_start[max_plies];               // first move_stack index of each ply
  int32_t cutoff_history[64][64];             // history scores by [from][to]
  undo_record game_record[game_record_size];  // moves of the game, oldest first
  int32_t time_limit_ms;                      // search time limit
  int32_t depth_limit;                        // search depth limit
  double search_started_at;                   // date-time the search started (days)
  int32_t node_count;                         // nodes of the current search
  int32_t pv_table[max_plies][max_plies];     // principal variation by [ply][ply']
  int32_t pv_length[max_plies];               // end index of each ply's line
  uint8_t following_pv;                       // 1 while on the previous line
  int32_t piece_keys[2][6][square_count];     // key parts by [colour][piece][square]
  int32_t side_key;                           // key part when black is to move
  int32_t ep_keys[square_count];              // key parts by en passant square
};

// The engine state of the program (one instance for the whole run).
engine_state& state();

// Constant tables.
extern const int mailbox_120[120];      // 10 x 12 board: square or -1 off the board
extern const int mailbox_index[64];     // index of each square in mailbox_120
extern const bool slides[6];            // by piece code
extern const int direction_count[6];    // by piece code
extern const int directions[6][8];      // mailbox offsets by piece code
extern const int castle_keep_mask[64];  // castle_rights kept by a move from/to a square
extern const int start_colour[64];      // start position colours
extern const int start_piece[64];       // start position pieces
extern const char piece_letters[7];     // "PCBTDR" by piece code

// Keeps the engine state of its scope's caller and puts it back when the
// scope ends (every return included).
class state_keeper {
 public:
  state_keeper() : saved_(std::make_unique<engine_state>(state())) {}
  ~state_keeper() { state() = *saved_; }
  state_keeper(const state_keeper&) = delete;
  state_keeper& operator=(const state_keeper&) = delete;

 private:
  std::unique_ptr<engine_state> saved_;  // the caller's state
};

}  // namespace engine
