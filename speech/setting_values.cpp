// setting_values: numbers and flags of the speech settings (see
// setting_values.h).
#include "speech/setting_values.h"

#include <algorithm>
#include <cstdlib>

namespace speech {

int leading_integer(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  // Only one leading sign is taken; "-" alone gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  // Digits are read until a non-digit, so "12ab" gives 12.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 1000000000LL)
    v = v * 10 + (text[i++] - '0');
  return static_cast<int>(negative ? -v : v);
}

int integer_in(const std::string& text, int fallback, int lo, int hi) {
  if (text.empty()) return fallback;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);  // saturates on overflow
  // Any trailing character, even a space, makes the whole text fall back to the default.
  if (*end != '\0') return fallback;
  return static_cast<int>(std::clamp<long>(v, lo, hi));
}

bool flag_on(const std::string& text) {
  // Only the first character counts, so "no" is off while "yes" and "0" are on.
  return !text.empty() && text[0] != 'N' && text[0] != 'n';
}

}  // namespace speech
