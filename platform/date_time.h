// date_time: the local date and time in the 16-bit fields the program
// expects (the time and date spoken by the speech services).
#pragma once

#include <cstdint>

namespace platform {

// Local date: weekday 0 = Sunday ... 6 = Saturday.
void current_date(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& weekday);
// Local time: hundredths are milliseconds div 10.
void current_time(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);

}  // namespace platform
