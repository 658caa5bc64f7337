// Squares and moves in coordinate notation found in text (see chess_notation.h).
#include "tts/chess_notation.h"

#include "platform/text.h"

namespace tts {

namespace {

bool is_file(char c) {
  return c >= 'a' && c <= 'h';
}
bool is_rank(char c) {
  return c >= '1' && c <= '8';
}
// The piece letters a promotion may name, in Portuguese (d t b c) and in
// English (q r n), in either case; given back in lower case.
char promotion_letter(char c) {
  c = platform::lower_char(c);
  return c == 'd' || c == 't' || c == 'b' || c == 'c' || c == 'q' || c == 'r' || c == 'n' ? c : 0;
}
// Letters and digits of any script: a Windows-1252 byte from 0xC0 up is a letter.
bool is_word_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0xC0;
}
bool square_at(std::string_view text, size_t pos) {
  return pos + 1 < text.size() && is_file(text[pos]) && is_rank(text[pos + 1]);
}
bool ends_at(std::string_view text, size_t pos) {
  return pos >= text.size() || !is_word_char(text[pos]);
}

}  // namespace

std::string chess_notation_at(std::string_view text, size_t pos, size_t& length) {
  length = 0;
  if (pos > 0 && is_word_char(text[pos - 1])) return "";
  if (!square_at(text, pos)) return "";
  std::string parts(text.substr(pos, 2));
  size_t end = pos + 2;
  size_t second = end < text.size() && text[end] == '-' ? end + 1 : end;
  if (square_at(text, second)) {
    parts += text.substr(second, 2);
    end = second + 2;
    if (end < text.size() && promotion_letter(text[end]) != 0 && ends_at(text, end + 1)) {
      parts += promotion_letter(text[end]);
      ++end;
    }
  }
  if (!ends_at(text, end)) return "";
  length = end - pos;
  return parts;
}

}  // namespace tts
