// The in-process clipboard, used when the display backend has no clipboard
// of its own (terminal, headless). Text is Windows-1252.
#pragma once

#include <string>

namespace platform {

// Replaces the clipboard text.
void clipboard_set_text(const std::string& text);

// The clipboard text; has_text is false when nothing was ever put there.
void clipboard_get_text(std::string& text, bool& has_text);

// Empties the clipboard (no text).
void clipboard_clear();

}  // namespace platform
