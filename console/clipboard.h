// clipboard: the console's clipboard text (Windows-1252): the display
// backend's clipboard when it has one and the console is created, else the
// in-process clipboard of platform/clipboard.h.
#pragma once

#include <cstddef>
#include <string>

namespace console {

// Puts the text up to its first zero byte on the clipboard.
void clipboard_put(const std::string& text);
// Copies at most capacity - 1 bytes and a terminating zero; capacity 0 leaves
// the buffer untouched; no text on the clipboard gives an empty string.
void clipboard_get(char* buffer, size_t capacity);

}  // namespace console
