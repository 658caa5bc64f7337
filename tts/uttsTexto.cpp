// Text helpers of the Portuguese text-to-speech (see uttsTexto.h).
#include "tts/uttsTexto.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/msgbox.h"

namespace tts {

namespace {
// Unicode code points of the Windows-1252 codes 128..159 (0 = unassigned).
constexpr unsigned short kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of the UTF-8 sequence at s[i] and its code point; 0 if invalid.
size_t decode_utf8(std::string_view s, size_t i, unsigned& cp) {
  // The lead byte sets the length and gives its low bits: 0xxxxxxx is one byte, 110xxxxx two,
  // 1110xxxx three, 11110xxx four; a continuation byte or any other lead gives 0.
  unsigned char c = s[i];
  size_t n;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the input is invalid, so nothing is read past the end.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = s[i + k];
    if ((d & 0xC0) != 0x80) return 0;
    // Each continuation byte must be 10xxxxxx and adds six bits; for C3 A9: (0x03 << 6) | 0x29 =
    // 0xE9.
    cp = (cp << 6) | (d & 0x3F);
  }
  static constexpr unsigned kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), values past
  // 0x10FFFF and UTF-16 surrogates.
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// At most three bytes are written; the callers in this file pass only table entries, 0xFFFD or a
// byte value, all below 0x10000.
void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

void tts_show_error(std::string_view text) {
  show_message_box(error_caption, std::string(text));
}

char upper_char(char c) {
  unsigned char u = c;
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  // For example 'a' (97) becomes 'A' (65); 247 is left out of the range and keeps its code.
  if (u >= 224 && u <= 254 && u != 247) return static_cast<char>(u - 32);
  if (u == 154 || u == 156 || u == 158) return static_cast<char>(u - 16);
  if (u == 255) return static_cast<char>(159);
  return c;
}

char lower_char(char c) {
  unsigned char u = c;
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  // Undoes upper_char on every pair it changes: 201 becomes 233 here and 233 goes back to 201
  // there; 215 keeps its code.
  if (u >= 192 && u <= 222 && u != 215) return static_cast<char>(u + 32);
  if (u == 138 || u == 140 || u == 142) return static_cast<char>(u + 16);
  if (u == 159) return static_cast<char>(255);
  return c;
}

std::string upper_text(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string lower_text(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower_char(c);
  return out;
}

std::string trim_text(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

// True only when every byte decodes and at least one sequence is longer than a byte; plain ASCII
// gives false.
bool is_utf8_with_non_ascii(std::string_view s) {
  bool high = false;
  for (size_t i = 0; i < s.size();) {
    unsigned cp;
    size_t n = decode_utf8(s, i, cp);
    if (n == 0) return false;
    if (n > 1) high = true;
    i += n;
  }
  return high;
}

std::string utf8_to_cp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned cp;
    size_t n = decode_utf8(s, i, cp);
    // An undecodable byte is copied as it is and decoding resumes at the next byte, so stray
    // Windows-1252 bytes survive.
    if (n == 0) {
      out += s[i];
      ++i;
      continue;
    }
    i += n;
    // Code points 0..0x7F and 0xA0..0xFF equal their Windows-1252 codes, so the value is the byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // Any other code point is looked up in the table; one not found there is dropped from the
    // output.
    for (int k = 0; k < 32; ++k) {
      if (kHigh[k] == cp) {
        out += static_cast<char>(128 + k);
        break;
      }
    }
  }
  return out;
}

std::string cp1252_to_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (char c : s) {
    unsigned char u = c;
    if (u < 0x80) {
      out += c;
    } else if (u < 0xA0) {
      // Codes 128..159 take the table's code point; those with a 0 entry become U+FFFD.
      append_utf8(out, kHigh[u - 128] ? kHigh[u - 128] : 0xFFFD);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

bool read_text_lines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  // Binary mode keeps the bytes as stored; the CR of CRLF line ends is removed per line below.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only badbit counts as failure, so reaching the end of the file is not an error.
  if (in.bad()) return false;
  // Text with no multi-byte sequence is taken as Windows-1252 already; one invalid sequence
  // anywhere leaves the whole file unconverted.
  if (is_utf8_with_non_ascii(all)) all = utf8_to_cp1252(all);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

}  // namespace tts
