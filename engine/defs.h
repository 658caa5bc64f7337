// Engine definitions: named squares, colour and piece codes, castling rights
// and the four castlings, the move code, the capacities of the engine's
// tables, and the date-time of the search clock and the saved game (days
// since 30 December 1899, local time) with its 80-bit encoding.
#pragma once

#include <cstdint>

namespace engine {

// Squares 0..63: 0 = a8, 7 = h8, 56 = a1, 63 = h1.
inline constexpr int square_count = 64;
// clang-format off
enum square_name : int {
  sq_a8, sq_b8, sq_c8, sq_d8, sq_e8, sq_f8, sq_g8, sq_h8,
  sq_a7, sq_b7, sq_c7, sq_d7, sq_e7, sq_f7, sq_g7, sq_h7,
  sq_a6, sq_b6, sq_c6, sq_d6, sq_e6, sq_f6, sq_g6, sq_h6,
  sq_a5, sq_b5, sq_c5, sq_d5, sq_e5, sq_f5, sq_g5, sq_h5,
  sq_a4, sq_b4, sq_c4, sq_d4, sq_e4, sq_f4, sq_g4, sq_h4,
  sq_a3, sq_b3, sq_c3, sq_d3, sq_e3, sq_f3, sq_g3, sq_h3,
  sq_a2, sq_b2, sq_c2, sq_d2, sq_e2, sq_f2, sq_g2, sq_h2,
  sq_a1, sq_b1, sq_c1, sq_d1, sq_e1, sq_f1, sq_g1, sq_h1,
};
// clang-format on
// The en passant square when the last move was not a double step.
inline constexpr int no_square = -1;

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

// Castling rights (bits of castle_rights).
inline constexpr int castle_white_king_side = 1;
inline constexpr int castle_white_queen_side = 2;
inline constexpr int castle_black_king_side = 4;
inline constexpr int castle_black_queen_side = 8;
inline constexpr int castle_white = castle_white_king_side | castle_white_queen_side;
inline constexpr int castle_black = castle_black_king_side | castle_black_queen_side;
inline constexpr int castle_all = castle_white | castle_black;

// One castling: the right it needs and the squares of the king and rook.
struct castling_move {
  int right;      // the castle_rights bit
  char letter;    // the right's FEN letter
  int king_from;  // the king's start square
  int king_to;    // where the king lands: the target of the move code
  int rook_from;  // the rook's corner
  int rook_to;    // where the rook lands: the square the king passes over
};

// White's king-side and queen-side castling, then Black's: the order of
// generation and of the FEN castling field.
inline constexpr castling_move castling_moves[4] = {
    {castle_white_king_side, 'K', sq_e1, sq_g1, sq_h1, sq_f1},
    {castle_white_queen_side, 'Q', sq_e1, sq_c1, sq_a1, sq_d1},
    {castle_black_king_side, 'k', sq_e8, sq_g8, sq_h8, sq_f8},
    {castle_black_queen_side, 'q', sq_e8, sq_c8, sq_a8, sq_d8},
};

// The castling whose king lands on the square, or nullptr.
inline constexpr const castling_move* castling_to(int king_to) {
  for (const castling_move& c : castling_moves) {
    if (c.king_to == king_to) return &c;
  }
  return nullptr;
}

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

// The square offset of one step forward for a pawn of the colour.
inline constexpr int pawn_push(int colour) {
  return colour == white ? -8 : 8;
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
