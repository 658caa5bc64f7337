// date_time: the local date and time in 16-bit fields (see date_time.h).
#include "platform/date_time.h"

#include "platform/clock.h"

namespace platform {

// Takes one local_date snapshot and copies out its fields, so year, month, day and weekday always
// come from the same call.
void current_date(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& weekday) {
  const local_date d = current_local_date();
  year = static_cast<uint16_t>(d.year);
  month = static_cast<uint16_t>(d.month);
  day = static_cast<uint16_t>(d.day);
  weekday = static_cast<uint16_t>(d.weekday);
}

// Likewise takes one local_time snapshot, so the four fields belong together; each is narrowed to
// 16 bits by a plain cast with no range check here.
void current_time(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  const local_time t = current_local_time();
  hour = static_cast<uint16_t>(t.hour);
  minute = static_cast<uint16_t>(t.minute);
  second = static_cast<uint16_t>(t.second);
  hundredths = static_cast<uint16_t>(t.hundredths);
}

}  // namespace platform
