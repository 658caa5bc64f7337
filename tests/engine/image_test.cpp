// The saved-game image: the 80-bit date-time encoding, the byte layout,
// round trips, and refusal of bad images without touching the live state.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/defs.h"
#include "engine/saved_image.h"
#include "tests/support/engine_test_util.h"

using namespace engine_test;

namespace {

using bytes10 = std::vector<uint8_t>;

// Copies the ten bytes that encode_extended writes into a vector, so whole encodings compare with
// EXPECT_EQ and print in full on failure.
bytes10 encode(double d) {
  uint8_t out[10];
  engine::encode_extended(d, out);
  return bytes10(out, out + 10);
}

TEST(Extended, KnownBytePatterns) {
  EXPECT_EQ(encode(0.0), bytes10({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The layout is little-endian 80-bit extended: eight mantissa bytes with an explicit integer bit
  // at the top of byte 7, then a 15-bit exponent biased by 16383 with the sign in the top bit of
  // byte 9. So 1.0 is mantissa 0x80.. with exponent 0x3fff, -2.5 is 1.01b × 2^1 giving 0xa0 with
  // exponent 0x4000 plus sign (0xc000), and 45000.75 has exponent 16383 + 15 = 0x400e.
  EXPECT_EQ(encode(1.0), bytes10({0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x3f}));
  EXPECT_EQ(encode(-2.5), bytes10({0, 0, 0, 0, 0, 0, 0, 0xa0, 0x00, 0xc0}));
  // 45000.75 = 0xAFC8.C, exponent 15.
  EXPECT_EQ(encode(45000.75), bytes10({0, 0, 0, 0, 0, 0xc0, 0xc8, 0xaf, 0x0e, 0x40}));
  // The smallest subnormal double, 2^-1074, is a normal extended value.
  const uint16_t e = 16383 - 1074;
  EXPECT_EQ(encode(std::numeric_limits<double>::denorm_min()),
            bytes10({0, 0, 0, 0, 0, 0, 0, 0x80, static_cast<uint8_t>(e & 0xff),
                     static_cast<uint8_t>(e >> 8)}));
}

// The fixed values cover signed zero, both range ends, subnormals and fractions with no exact
// binary form; the loop below adds random bit patterns.
TEST(Extended, RoundTripsEveryKindOfDouble) {
  std::vector<double> values = {
      0.0,     -0.0,      1.0,     -1.0,
      0.1,     1.0 / 3.0, 45000.5, 46000.123456789,
      DBL_MAX, -DBL_MAX,  DBL_MIN, std::numeric_limits<double>::denorm_min(),
      1e-310,  2e300};
  // xorshift64 steps (shifts 13, 7, 17) give 2000 pseudo-random 64-bit patterns, each
  // reinterpreted as a double; infinities and NaNs are dropped because the decoder refuses them.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 2000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    double d;
    std::memcpy(&d, &x, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
  }
  for (double v : values) {
    uint8_t buf[10];
    engine::encode_extended(v, buf);
    // The odd start value shows whether the decoder wrote its result, and memcmp compares every
    // bit, so -0.0 must come back as -0.0 and not as 0.0.
    double back = 12345.0;
    ASSERT_TRUE(engine::decode_extended(buf, &back)) << v;
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
  }
}

TEST(Extended, RejectsWhatIsNotAFiniteDouble) {
  const bytes10 bad[] = {
      encode(std::numeric_limits<double>::infinity()),
      encode(std::numeric_limits<double>::quiet_NaN()),
      bytes10({0, 0, 0, 0, 0, 0, 0, 0x40, 0xff, 0x3f}),  // unnormal: integer bit clear
      bytes10({0, 0, 0, 0, 0, 0, 0, 0x80, 0xfe, 0x7f}),  // beyond double range
  };
  // Each refused decode must leave the output at 7.0: a failing decode writes nothing.
  for (const bytes10& b : bad) {
    double d = 7.0;
    EXPECT_FALSE(engine::decode_extended(b.data(), &d));
    EXPECT_EQ(d, 7.0);
  }
  // Tiny extended values decode as zero; rounding goes to the nearest double.
  double d = 7.0;
  // A mantissa of 1 with exponent field 0 lies far below the smallest double subnormal, so it
  // becomes zero and is still accepted.
  const bytes10 tiny = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(engine::decode_extended(tiny.data(), &d));
  EXPECT_EQ(d, 0.0);
  // A double has 52 fraction bits, so half its step at 1.0 is 2^-53 = 1024 × 2^-63; an excess of
  // 1023 × 2^-63 is just under that and rounds down to 1.0.
  const bytes10 near_one = {0xff, 0x03, 0, 0, 0, 0, 0, 0x80, 0xff, 0x3f};  // 1 + 1023 * 2^-63
  EXPECT_TRUE(engine::decode_extended(near_one.data(), &d));
  EXPECT_EQ(d, 1.0);
}

// Unix seconds shifted by the local UTC offset (tm_gmtoff) and divided by 86400 give local days
// since the Unix epoch; adding 25569 moves them to the engine's day count.
TEST(Clock, NowIsLocalDaysSince1899) {
  const time_t t = time(nullptr);
  tm local{};
  ASSERT_NE(localtime_r(&t, &local), nullptr);
  const double expected = (static_cast<double>(t) + local.tm_gmtoff) / 86400.0 + 25569.0;
  const double now = engine::now_days();
  // Five seconds of slack cover the gap between the two clock reads.
  EXPECT_NEAR(now, expected, 5.0 / 86400.0);
  // The fraction is the local time of day.
  const double seconds_of_day = (now - std::floor(now)) * 86400.0;
  const double local_seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  const double gap = std::fabs(seconds_of_day - local_seconds);
  // Near midnight the two readings can fall on opposite sides of the day boundary, so a gap of
  // nearly a whole day (above 86395 s) also counts as agreement.
  EXPECT_TRUE(gap < 5.0 || gap > 86395.0) << seconds_of_day << " " << local_seconds;
}

// A game in progress with every part of the state set.
void game_in_progress() {
  start_engine();
  engine::engine_state& e = engine::state();
  e.computer_side = engine::black;
  e.game_started_at = 46007.4321;
  // The reply text holds a length byte first and then that many characters; 4 matches "e7e5".
  e.last_reply_text[0] = 4;
  std::memcpy(e.last_reply_text + 1, "e7e5", 4);
  play_all({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"});
  e.depth_limit = 2;
  // A depth-2 search fills the move stack, history, principal variation and node count, so those
  // regions of the image hold non-zero data.
  engine::find_move(0);
  e.time_limit_ms = 60000;
  engine::generate_moves();  // as the front end does after every search and move
}

// Writes the whole current state into a buffer of exactly state_image_size bytes.
std::vector<uint8_t> image() {
  std::vector<uint8_t> out(engine::state_image_size);
  engine::save_state_image(out.data());
  return out;
}

// Reads a little-endian 32-bit word; the top byte is widened to uint32_t before its shift so it is
// not shifted into the sign bit of an int.
int32_t word_at(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}

// Squares run from a8 = 0 to h1 = 63 rank by rank, so e4 is 8 × 4 + 4 = 36; each board array is 64
// four-byte words, colours from offset 4 and pieces from 260.
TEST(StateImage, ByteLayout) {
  game_in_progress();
  const engine::engine_state& e = engine::state();
  const std::vector<uint8_t> b = image();
  ASSERT_EQ(b.size(), 43232u);
  EXPECT_EQ(word_at(b, 4), engine::black);            // board_colour[a8]
  EXPECT_EQ(word_at(b, 4 + 4 * 63), engine::white);   // board_colour[h1]
  EXPECT_EQ(word_at(b, 260), engine::rook);           // board_piece[a8]
  EXPECT_EQ(word_at(b, 260 + 4 * 36), engine::pawn);  // e4
  EXPECT_EQ(word_at(b, 516), engine::white);
  EXPECT_EQ(word_at(b, 520), engine::black);
  // All four castling rights remain (15), no en passant square is open (-1) after g8f6, and the
  // four piece moves since e7e5 give 4 quiet plies.
  EXPECT_EQ(word_at(b, 524), 15);
  EXPECT_EQ(word_at(b, 528), -1);
  EXPECT_EQ(word_at(b, 532), 4);
  EXPECT_EQ(word_at(b, 536), e.position_key);
  EXPECT_EQ(word_at(b, 540), 0);
  EXPECT_EQ(word_at(b, 544), 6);
  EXPECT_EQ(word_at(b, 548), engine::black);
  EXPECT_EQ(b[552], 4);
  EXPECT_EQ(std::string(b.begin() + 553, b.begin() + 557), "e7e5");
  EXPECT_EQ(bytes10(b.begin() + 564, b.begin() + 574), encode(46007.4321));
  // The move stack starts at 576 with 8-byte entries (move, score); its 1120 entries end at 9536,
  // where ply_start begins.
  EXPECT_EQ(word_at(b, 576), e.move_stack[0].move);
  EXPECT_EQ(word_at(b, 580), e.move_stack[0].score);
  EXPECT_EQ(word_at(b, 9536), 0);
  EXPECT_EQ(word_at(b, 9540), e.ply_start[1]);
  // After 32 ply_start words, cutoff_history is a 64 × 64 word table from 9664 to 26048.
  EXPECT_EQ(word_at(b, 9664 + 4 * (12 * 64 + 28)), e.cutoff_history[12][28]);
  // Game record entries are 24 bytes: move at +0, captured piece at +4, castle rights at +8, quiet
  // plies at +16, position key at +20; 400 entries end at 35648.
  EXPECT_EQ(word_at(b, 26048), engine::make_move(52, 36, 0, 24));  // e2e4
  EXPECT_EQ(word_at(b, 26048 + 24 + 4), engine::empty);
  EXPECT_EQ(word_at(b, 26048 + 24 + 20), e.game_record[1].position_key);
  EXPECT_EQ(word_at(b, 35648), 60000);
  EXPECT_EQ(word_at(b, 35652), 2);
  EXPECT_EQ(bytes10(b.begin() + 35656, b.begin() + 35666), encode(e.search_started_at));
  EXPECT_EQ(word_at(b, 35668), e.node_count);
  // pv_table rows are 32 words, so [1][1] is word 33; the 32 × 32 table ends at 39768, where 32
  // pv_length words follow.
  EXPECT_EQ(word_at(b, 35672), e.pv_table[0][0]);
  EXPECT_EQ(word_at(b, 35672 + 4 * 33), e.pv_table[1][1]);
  EXPECT_EQ(word_at(b, 39768), e.pv_length[0]);
  EXPECT_EQ(b[39896], e.following_pv);
  // piece_keys is indexed [colour][piece][square] with 6 × 64 words per colour, so [1][5][4] is
  // word 384 + 320 + 4; side_key and then 64 ep_keys follow, the last ending at 43232.
  EXPECT_EQ(word_at(b, 39900), e.piece_keys[0][0][0]);
  EXPECT_EQ(word_at(b, 39900 + 4 * (1 * 384 + 5 * 64 + 4)), e.piece_keys[1][5][4]);
  EXPECT_EQ(word_at(b, 42972), e.side_key);
  EXPECT_EQ(word_at(b, 43228), e.ep_keys[63]);
  // Padding is written as zeros.
  EXPECT_EQ(b[563], 0);
  EXPECT_EQ(b[574] | b[575], 0);
  EXPECT_EQ(b[35666] | b[35667], 0);
  EXPECT_EQ(b[39897] | b[39898] | b[39899], 0);
}

TEST(StateImage, RoundTripRestoresTheGame) {
  game_in_progress();
  const std::vector<uint8_t> saved = image();
  // The snapshot taken at save time is checked again after loading, so the load must recreate
  // every field and not merely reproduce the same bytes.
  const snapshot at_save;
  start_engine();  // a different state
  play_all({"d2d4"});
  std::string error;
  ASSERT_TRUE(engine::load_state_image(saved.data(), saved.size(), &error)) << error;
  // Saving the loaded state must give back the very same bytes.
  EXPECT_EQ(image(), saved);
  EXPECT_TRUE(at_save.same());
  // The game's moves came along: undo, repetition and the book work on.
  engine::engine_state& e = engine::state();
  // Undoing g8f6 yields the key stored in record entry 5, so each record entry holds the key of
  // the position before its move.
  engine::undo_move();
  EXPECT_EQ(e.position_key, at_save.copy.game_record[5].position_key);
  // A freshly started state (all keys, empty game) also round-trips.
  start_engine();
  const std::vector<uint8_t> fresh = image();
  ASSERT_TRUE(engine::load_state_image(fresh.data(), fresh.size(), &error)) << error;
  EXPECT_EQ(image(), fresh);
}

// Each corruption breaks one rule of an otherwise valid image; the live state is a different game,
// so a load that wrote anything would show in the snapshot.
TEST(StateImage, BadImagesAreRefusedAndChangeNothing) {
  game_in_progress();
  const std::vector<uint8_t> good = image();
  // Writes a 32-bit word little-endian, mirroring word_at.
  auto put = [](std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  struct corruption {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  // The squares of e2e4 with flags 99 instead of 24, used wherever a stored move code must fail to
  // match.
  const int32_t bad_move = engine::make_move(52, 36, 0, 99);
  const corruption cases[] = {
      {"colour code", [&](auto& b) { put(b, 4 + 4 * 20, 7); }},
      {"piece code", [&](auto& b) { put(b, 260 + 4 * 0, 9); }},
      {"empty colour with a piece", [&](auto& b) { put(b, 260 + 4 * 20, 2); }},
      {"pawn on the last rank", [&](auto& b) { put(b, 260 + 4 * 0, engine::pawn); }},
      {"side", [&](auto& b) { put(b, 516, 2); }},
      {"other side", [&](auto& b) { put(b, 520, 0); }},
      {"castle rights", [&](auto& b) { put(b, 524, 16); }},
      {"en passant square", [&](auto& b) { put(b, 528, 70); }},
      {"en passant without a pawn", [&](auto& b) { put(b, 528, 19); }},
      {"quiet plies", [&](auto& b) { put(b, 532, -3); }},
      {"quiet plies that would overflow", [&](auto& b) { put(b, 532, INT32_MAX); }},
      {"position key", [&](auto& b) { put(b, 536, word_at(b, 536) ^ 1); }},
      {"search ply", [&](auto& b) { put(b, 540, 5); }},
      {"game ply", [&](auto& b) { put(b, 544, 401); }},
      {"game ply short of the record", [&](auto& b) { put(b, 544, 5); }},
      {"computer side", [&](auto& b) { put(b, 548, 3); }},
      {"reply text length", [&](auto& b) { b[552] = 11; }},
      {"start date",
       [&](auto& b) {
         // Bytes 8 and 9 of the start date become 0x7fff: the all-ones exponent with the sign
         // clear, which encodes infinity or NaN.
         b[573] = 0x7f;
         b[572] = 0xff;
       }},
      {"search date", [&](auto& b) { b[35663] = 0; }},
      {"candidate count", [&](auto& b) { put(b, 9540, 2000); }},
      {"candidate count short", [&](auto& b) { put(b, 9540, word_at(b, 9540) - 1); }},
      {"first ply start", [&](auto& b) { put(b, 9536, 3); }},
      {"candidate move", [&](auto& b) { put(b, 576 + 8 * 3, bad_move); }},
      {"candidate order",
       [&](auto& b) {
         // Swapping the first two candidates keeps the same set of moves but not their generation
         // order, and the image must still be refused.
         const int32_t a = word_at(b, 576);
         put(b, 576, word_at(b, 584));
         put(b, 584, a);
       }},
      {"recorded move", [&](auto& b) { put(b, 26048 + 24 * 2, bad_move); }},
      {"recorded move of another square",
       [&](auto& b) { put(b, 26048 + 24 * 2, engine::make_move(62, 46, 0, 0)); }},
      {"recorded captured piece", [&](auto& b) { put(b, 26048 + 24 * 2 + 4, 5); }},
      {"recorded en passant capture off rank 3 and 6",
       [&](auto& b) { put(b, 26048 + 24 * 5, engine::make_move(11, 2, 0, 21)); }},
      {"recorded key", [&](auto& b) { put(b, 26048 + 24 * 3 + 20, 1234); }},
      {"recorded castle rights", [&](auto& b) { put(b, 26048 + 24 * 3 + 8, 7); }},
      {"recorded quiet plies that would overflow",
       [&](auto& b) { put(b, 26048 + 24 * 5 + 16, INT32_MAX); }},
      {"principal-variation flag", [&](auto& b) { b[39896] = 2; }},
      {"principal-variation length", [&](auto& b) { put(b, 39768 + 4 * 3, 40); }},
      {"king key",
       [&](auto& b) {
         // A key table entry changed by one is refused, although the board and the moves are
         // untouched.
         put(b, 39900 + 4 * (5 * 64 + 60), word_at(b, 39900 + 4 * (5 * 64 + 60)) + 1);
       }},
  };
  // The live game differs from the image, so a partial load would show in the snapshot.
  start_engine();
  play_all({"d2d4", "d7d5"});
  for (const corruption& c : cases) {
    std::vector<uint8_t> b = good;
    c.apply(b);
    // Guards against a corruption that writes the value already there and so tests nothing.
    ASSERT_NE(b, good) << c.what;
    snapshot before;
    std::string error;
    EXPECT_FALSE(engine::load_state_image(b.data(), b.size(), &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(before.same()) << c.what;
  }
  snapshot before;
  std::string error;
  // An image one byte short and a null buffer are refused as well.
  EXPECT_FALSE(engine::load_state_image(good.data(), good.size() - 1, &error));
  EXPECT_FALSE(engine::load_state_image(nullptr, good.size(), &error));
  EXPECT_TRUE(before.same());
  // A null error pointer is accepted, and the good image still loads.
  EXPECT_TRUE(engine::load_state_image(good.data(), good.size(), nullptr));
}

}  // namespace
