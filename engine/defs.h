// Engine definitions: squares, colour and piece codes, the move code, the
// capacities of the engine's tables, and the date-time used by the search
// clock and the saved game (days since 30 December 1899, local time), with
// its portable 80-bit extended-precision encoding.
#pragma once

#include <cstdint>

namespace engine {

// Squares 0..63: 0 = a8, 7 = h8, 56 = a1, 63 = h1.
inline constexpr int square_count = 64;

// Colour codes.
inline constexpr int white = 0;
inline constexpr int black = 1;
// Colour and piece code of an empty square.
inline constexpr int empty = 6;

// Piece codes.
inline constexpr int pawn = 0;
inline constexpr int knight = 1;
inline constexpr int bishop = 2;
inline constexpr int rook = 3;
inline constexpr int queen = 4;
inline constexpr int king = 5;

// Move flags (byte 3 of a move code).
inline constexpr int flag_capture = 1;
inline constexpr int flag_castle = 2;
inline constexpr int flag_en_passant = 4;
inline constexpr int flag_double_step = 8;
inline constexpr int flag_pawn = 16;
inline constexpr int flag_promotion = 32;

// Capacities of the engine's tables (fixed by the saved-game layout).
inline constexpr int move_stack_size = 1120;  // generated moves, all plies
inline constexpr int max_plies = 32;          // plies of the search tables
inline constexpr int game_record_size = 400;  // half-moves of one game

// Settings at start-up.
inline constexpr int default_depth_limit = 4;
inline constexpr int default_time_limit_ms = 33554432;

// Square row (0 = rank 8) and column (0 = file a).
inline constexpr int row_of(int sq) {
  return sq >> 3;
}
inline constexpr int column_of(int sq) {
  return sq & 7;
}

// A move code packs four bytes, least significant first:
//
//   bits  0.. 7  from square 0..63
//   bits  8..15  to square 0..63
//   bits 16..23  promotion piece 1..4, 0 when not a promotion
//   bits 24..31  flags (flag_capture ... flag_promotion)
//
// The value 0 (a8a8) never denotes a real move.
inline constexpr int32_t make_move(int from, int to, int promotion, int flags) {
  return static_cast<int32_t>(static_cast<uint32_t>(from) | static_cast<uint32_t>(to) << 8 |
                              static_cast<uint32_t>(promotion) << 16 |
                              static_cast<uint32_t>(flags) << 24);
}
inline constexpr int move_from(int32_t m) {
  return static_cast<int>(m & 0xff);
}
inline constexpr int move_to(int32_t m) {
  return static_cast<int>((m >> 8) & 0xff);
}
inline constexpr int move_promotion(int32_t m) {
  return static_cast<int>((m >> 16) & 0xff);
}
inline constexpr int move_flags(int32_t m) {
  return static_cast<int>((static_cast<uint32_t>(m) >> 24) & 0xff);
}

// The current local date-time in days since 30 December 1899; the fraction
// is the time of day.
double now_days();

// The 80-bit x87 extended-precision layout of a date-time in the saved game
// (10 bytes, little-endian):
//
//   bytes 0..7  significand, 64 bits, with the integer bit explicit (bit 63)
//   bytes 8..9  bits 0..14 biased exponent (bias 16383), bit 15 sign
//
// encode_extended writes the exact value of d (every double is representable).
void encode_extended(double d, uint8_t out[10]);
// Reads an extended value rounded to the nearest double. Fails (false, *d
// untouched) for NaN, infinity, and encodings the x87 unit rejects (a zero
// integer bit with a non-zero exponent); values beyond double range fail too.
bool decode_extended(const uint8_t in[10], double* d);

}  // namespace engine
