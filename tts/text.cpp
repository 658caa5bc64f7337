// Text helpers of the Portuguese text-to-speech (see text.h).
#include "tts/text.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/msgbox.h"
#include "platform/text.h"

namespace tts {

namespace {
// Where error texts go instead of the message box (nullptr: the message box).
tts_error_sink error_sink = nullptr;
}  // namespace

void tts_set_error_sink(tts_error_sink sink) {
  error_sink = sink;
}

void tts_show_error(std::string_view text) {
  if (error_sink) {
    error_sink(text);
    return;
  }
  show_message_box(error_caption, std::string(text));
}

char upper_char(char c) {
  unsigned char u = c;
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  if (u >= 224 && u <= 254 && u != 247) return static_cast<char>(u - 32);
  if (u == 154 || u == 156 || u == 158) return static_cast<char>(u - 16);
  if (u == 255) return static_cast<char>(159);
  return c;
}

char lower_char(char c) {
  unsigned char u = c;
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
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

bool is_utf8_with_non_ascii(std::string_view s) {
  return is_utf8_text(std::string(s));
}

std::string utf8_to_cp1252(std::string_view s) {
  const std::string text(s);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    uint32_t cp;
    uint8_t b;
    if (!next_utf8(text, pos, cp)) {
      out += text[start];  // not UTF-8: taken as Windows-1252 already
    } else if (codepoint_to_w1252(cp, b) && !(cp >= 0x80 && cp < 0xA0)) {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string cp1252_to_utf8(std::string_view s) {
  // Runs of assigned codes go through the platform's conversion; each of the
  // five unassigned codes (its C1 code point) becomes U+FFFD.
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint32_t cp = w1252_to_codepoint(static_cast<uint8_t>(s[i]));
    if (cp < 0x80 || cp >= 0xA0) continue;
    out += w1252_to_utf8(std::string(s.substr(run, i - run)));
    out += "\xEF\xBF\xBD";
    run = i + 1;
  }
  out += w1252_to_utf8(std::string(s.substr(run)));
  return out;
}

bool read_text_lines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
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
