// Text in Windows-1252, the one encoding inside the program: letter case,
// the character classes of letters and digits, and the conversions to and
// from UTF-8 used only at the edges (screen, typed text, files, logs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Letter case: a-z, the accented letters 0xC0 ... 0xDE and 0xE0 ... 0xFE (not
// the signs 0xD7 and 0xF7), and the pairs 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E and
// 0x9F/0xFF. Every other byte (0xDF and 0xB5 among them, which have no
// single-byte capital) stays as it is.
char upper_char(char c);
char lower_char(char c);
std::uint8_t upper_char(std::uint8_t c);
std::uint8_t lower_char(std::uint8_t c);
std::string upper_text(std::string_view text);
std::string lower_text(std::string_view text);

// A letter in the sense of the speech rules: A-Z, a-z or any byte from 128
// (the accented letters and the signs near them).
bool is_letter(std::uint8_t c);
// 0-9.
bool is_digit(std::uint8_t c);
// Text of one to nine digits (nothing else, no sign or blank) read into
// out; true when it is such a number from low to high.
bool whole_number(std::string_view text, int low, int high, int& out);

// The one rule for text that cannot be converted: a character outside
// Windows-1252 is dropped, and so is every byte of a malformed UTF-8
// sequence (truncated, overlong, a surrogate or a stray continuation byte:
// one byte at a time, the next byte starting afresh). The five bytes
// Windows-1252 leaves undefined go to and from their C1 code points, so
// every byte survives a round trip through UTF-8.

// One Windows-1252 byte as a Unicode code point (undefined bytes 0x81, 0x8D,
// 0x8F, 0x90, 0x9D map to the same C1 code point, as Windows does).
uint32_t w1252_to_codepoint(uint8_t byte);

// The Windows-1252 byte of a code point; false when it has none.
bool codepoint_to_w1252(uint32_t codepoint, uint8_t& byte);

// Windows-1252 text as UTF-8.
std::string w1252_to_utf8(const std::string& text);

// UTF-8 text as Windows-1252 (by the rule above).
std::string utf8_to_w1252(const std::string& text);

// Whether the text is valid UTF-8 holding at least one non-ASCII byte: the
// test a reader of a text data file uses to decide the file is UTF-8.
bool is_utf8_text(const std::string& text);

// File contents as Windows-1252: converted when is_utf8_text, else unchanged.
std::string text_to_w1252(const std::string& contents);

// Reads one UTF-8 sequence at pos, advancing pos; false (pos advanced by one)
// on a malformed sequence or at the end.
bool next_utf8(const std::string& text, size_t& pos, uint32_t& codepoint);

}  // namespace platform
