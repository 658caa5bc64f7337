// Windows-1252 letter case, character classes and UTF-8 conversions (see text.h).
#include "platform/text.h"

namespace platform {

namespace {
// Code points of bytes 0x80 ... 0x9F; the five undefined bytes keep their C1 value.
constexpr uint16_t high_table[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each code point takes the fewest UTF-8 bytes: the lead byte holds the high bits and each
// continuation byte six more. For 0xE9, 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29,
// giving 0xA9.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

// Capitals sit 0x20 below their small letters in the accented block and 0x10 below in the three
// 0x8A/0x9A-style pairs, so each case is one subtraction; 0xFF/0x9F is the one pair with no fixed
// distance.
uint8_t upper_char(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - ('a' - 'A'));
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 0x20);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<uint8_t>(c - 0x10);
  if (c == 0xFF) return 0x9F;
  return c;
}

uint8_t lower_char(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + ('a' - 'A'));
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<uint8_t>(c + 0x20);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<uint8_t>(c + 0x10);
  if (c == 0x9F) return 0xFF;
  return c;
}

// Going through uint8_t makes bytes from 0x80 compare as 128 to 255 rather than as negative values
// where char is signed.
char upper_char(char c) {
  return static_cast<char>(upper_char(static_cast<uint8_t>(c)));
}

char lower_char(char c) {
  return static_cast<char>(lower_char(static_cast<uint8_t>(c)));
}

std::string upper_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_char(c);
  return out;
}

bool is_letter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128;
}

bool is_digit(uint8_t c) {
  return c >= '0' && c <= '9';
}

// Nine digits at most keeps the value under 1000000000, inside int, so the sum cannot overflow.
// out is written before the range test, so it holds the number even when the result is false.
bool whole_number(std::string_view text, int low, int high, int& out) {
  if (text.empty() || text.size() > 9) return false;
  int value = 0;
  for (char c : text) {
    if (!is_digit(static_cast<uint8_t>(c))) return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return out >= low && out <= high;
}

uint32_t w1252_to_codepoint(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return high_table[byte - 0x80];
  return byte;
}

// Any other code point must equal a table entry and becomes 0x80 plus its index, so every table
// value, the kept C1 ones included, maps back to the byte it came from.
bool codepoint_to_w1252(uint32_t cp, uint8_t& byte) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    byte = static_cast<uint8_t>(cp);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (high_table[i] == cp) {
      byte = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string w1252_to_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (unsigned char c : text) append_utf8(out, w1252_to_codepoint(c));
  return out;
}

bool next_utf8(const std::string& text, size_t& pos, uint32_t& cp) {
  if (pos >= text.size()) return false;
  const unsigned char c = static_cast<unsigned char>(text[pos]);
  int extra;
  uint32_t min;
  if (c < 0x80) {
    cp = c;
    ++pos;
    return true;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07, min = 0x10000;
  } else {
    ++pos;
    return false;
  }
  // The last byte of the sequence is at pos + extra and must lie inside the text; for "\xC3"
  // alone, pos 0 and extra 1 give 1 >= 1, and only the lead byte is dropped.
  if (pos + extra >= text.size()) {
    ++pos;
    return false;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char d = static_cast<unsigned char>(text[pos + i]);
    if ((d & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  // The minimum refuses overlong forms: "\xC0\x80" builds 0, below 0x80, so only the lead byte is
  // consumed and the 0x80 is then refused alone as a stray continuation byte. Leads 0xF5 to 0xF7
  // pass the mask but build values above 0x10FFFF.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return false;
  }
  pos += extra + 1;
  return true;
}

std::string utf8_to_w1252(const std::string& text) {
  std::string out;
  size_t pos = 0;
  uint32_t cp;
  uint8_t b;
  while (pos < text.size()) {
    if (next_utf8(text, pos, cp) && codepoint_to_w1252(cp, b)) out += static_cast<char>(b);
  }
  return out;
}

bool is_utf8_text(const std::string& text) {
  bool non_ascii = false;
  size_t pos = 0;
  uint32_t cp;
  while (pos < text.size()) {
    if (!next_utf8(text, pos, cp)) return false;
    if (cp >= 0x80) non_ascii = true;
  }
  // Pure ASCII and empty text give false, so text_to_w1252 leaves them unchanged.
  return non_ascii;
}

std::string text_to_w1252(const std::string& contents) {
  return is_utf8_text(contents) ? utf8_to_w1252(contents) : contents;
}

}  // namespace platform
