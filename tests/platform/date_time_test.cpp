// The local date and time in 16-bit fields: within their ranges and taken
// from the local clock.
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(DateTime, FieldsLieInTheirRangesAndFollowTheLocalClock) {
  const platform::local_date before = platform::current_local_date();
  uint16_t year, month, day, weekday, hour, minute, second, hundredths;
  platform::current_date(year, month, day, weekday);
  platform::current_time(hour, minute, second, hundredths);
  EXPECT_EQ(year, before.year);  // differs only across a New Year's midnight
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_LE(weekday, 6);
  EXPECT_LE(hour, 23);
  EXPECT_LE(minute, 59);
  EXPECT_LE(second, 60);
  EXPECT_LE(hundredths, 99);
}

}  // namespace
