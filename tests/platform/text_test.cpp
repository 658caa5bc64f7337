// Windows-1252 <-> UTF-8 conversions and the clocks.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/clock.h"

namespace {

// All 256 bytes are checked, including those Windows-1252 leaves unassigned. Each must convert to
// UTF-8 and back to itself.
TEST(CoreText, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = w1252_to_utf8(all);
  EXPECT_EQ(utf8_to_w1252(utf8), all);
}

// Byte 0xE7 is ç and 0xE3 is ã, each two bytes in UTF-8. The curly quotes 0x93 and 0x94 take three
// bytes each.
TEST(CoreText, KnownCharacters) {
  EXPECT_EQ(w1252_to_utf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(w1252_to_utf8("\xE7\xE3o"), "\xC3\xA7\xC3\xA3o");
  EXPECT_EQ(w1252_to_utf8("\x93\x94"), "\xE2\x80\x9C\xE2\x80\x9D");
  EXPECT_EQ(utf8_to_w1252("\xE2\x80\x94"), "\x97");  // em dash
}

TEST(CoreText, CharactersOutsideWindows1252AndBadSequencesAreDropped) {
  // The knight has no Windows-1252 byte, so it is dropped and its neighbours are kept.
  EXPECT_EQ(utf8_to_w1252("a\xE2\x99\x9E"
                          "b"),
            "ab");  // chess knight
  EXPECT_EQ(utf8_to_w1252("a\xF0\x9F\x98\x80"
                          "b"),
            "ab");
  EXPECT_EQ(utf8_to_w1252("a\xC3"
                          "b"),
            "ab");  // truncated sequence
  EXPECT_EQ(utf8_to_w1252("a\xC0\xAF"
                          "b"),
            "ab");  // overlong
  EXPECT_EQ(utf8_to_w1252("a\xED\xA0\x80"
                          "b"),
            "ab");  // surrogate
  // A lone lead byte at the end of the text yields nothing.
  EXPECT_EQ(utf8_to_w1252("\xC3"), "");
}

TEST(CoreText, Utf8FileDetection) {
  // Plain ASCII does not count as UTF-8, so detection needs at least one valid multibyte sequence.
  // text_to_w1252 converts only text detected as UTF-8 and passes other text through.
  EXPECT_TRUE(is_utf8_text("ma\xC3\xA7\xC3\xA3"));
  EXPECT_FALSE(is_utf8_text("plain ascii"));
  EXPECT_FALSE(is_utf8_text("ma\xE7\xE3"));
  EXPECT_EQ(text_to_w1252("ma\xC3\xA7\xC3\xA3"), "ma\xE7\xE3");
  EXPECT_EQ(text_to_w1252("ma\xE7\xE3"), "ma\xE7\xE3");
}

TEST(CoreClock, VirtualTimeAdvancesAtOnce) {
  // Under the virtual clock a 60-second sleep returns at once and moves clock_ms by exactly that
  // much. The loose 30-second bound on real time only proves that no real wait happened.
  clock_set_virtual(true);
  const int64_t t0 = clock_ms();
  const int64_t r0 = real_clock_ms();
  clock_sleep_ms(60000);
  EXPECT_EQ(clock_ms(), t0 + 60000);
  EXPECT_LT(real_clock_ms() - r0, 30000);
  // Advancing to an earlier time leaves the clock where it is.
  clock_advance_to(t0 + 50000);  // never backwards
  EXPECT_EQ(clock_ms(), t0 + 60000);
  clock_advance_to(t0 + 70000);
  EXPECT_EQ(clock_ms(), t0 + 70000);
  clock_set_virtual(false);
  // Leaving virtual time never makes clock_ms go back below the virtual value.
  EXPECT_GE(clock_ms(), t0 + 70000);  // program time goes on from there
  EXPECT_FALSE(clock_is_virtual());
}

TEST(CoreClock, LocalDateAndTimeAgreeWithTheSystem) {
  const local_date d = current_local_date();
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The date is taken before the system time, so a minute before midnight the two could fall on
  // different days.
  if (tm.tm_hour == 23 && tm.tm_min == 59) GTEST_SKIP() << "too close to midnight";
  EXPECT_EQ(d.year, tm.tm_year + 1900);
  EXPECT_EQ(d.month, tm.tm_mon + 1);
  EXPECT_EQ(d.day, tm.tm_mday);
  // The weekday uses tm_wday's numbering, with Sunday as 0.
  EXPECT_EQ(d.weekday, tm.tm_wday);
  const local_time lt = current_local_time();
  EXPECT_EQ(lt.hour, tm.tm_hour);
  EXPECT_GE(lt.hundredths, 0);
  EXPECT_LE(lt.hundredths, 99);
}

}  // namespace
