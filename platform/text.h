// Windows-1252 <-> UTF-8. Inside the program every text is Windows-1252; these
// conversions are used only at the edges (screen, typed text, files, logs).
#pragma once

#include <cstdint>
#include <string>

// One Windows-1252 byte as a Unicode code point (undefined bytes 0x81, 0x8D,
// 0x8F, 0x90, 0x9D map to the same C1 code point, as Windows does).
uint32_t w1252_to_codepoint(uint8_t byte);

// The Windows-1252 byte of a code point; false when it has none.
bool codepoint_to_w1252(uint32_t codepoint, uint8_t& byte);

// Windows-1252 text as UTF-8.
std::string w1252_to_utf8(const std::string& text);

// UTF-8 text as Windows-1252; characters outside Windows-1252 and malformed
// sequences are dropped.
std::string utf8_to_w1252(const std::string& text);

// Whether the text is valid UTF-8 holding at least one non-ASCII byte: the
// test a reader of a text data file uses to decide the file is UTF-8.
bool is_utf8_text(const std::string& text);

// File contents as Windows-1252: converted when is_utf8_text, else unchanged.
std::string text_to_w1252(const std::string& contents);

// Reads one UTF-8 sequence at pos, advancing pos; false (pos advanced by one)
// on a malformed sequence or at the end.
bool next_utf8(const std::string& text, size_t& pos, uint32_t& codepoint);
