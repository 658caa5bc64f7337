// setting_values: the numbers and flags of the speech settings as the family
// configuration writes them (text after "KEY=").
#pragma once

#include <string>

namespace speech {

// The integer the text starts with (sign and digits; 0 when none).
int leading_integer(const std::string& text);

// The value when it is wholly an integer, clamped into lo ... hi (a number
// of any length beyond the range gives the nearest end); else the default.
int integer_in(const std::string& text, int fallback, int lo, int hi);

// A flag: empty or beginning with N/n is off.
bool flag_on(const std::string& text);

}  // namespace speech
