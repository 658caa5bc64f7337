// Text helpers of the Portuguese text-to-speech: trimming, reading the data
// files as lines, and the one place where the front end shows an error.
// Letter case and UTF-8 come from platform/text.h, included here for them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace tts {

// The caption of the front end's message boxes.
inline constexpr const char* error_caption = "Torvelin";

// Shows an error text (Windows-1252) to the user in a modal message box (the
// platform's: a window dialog, or a console message confirmed with Enter),
// or hands it to the error sink when one is set.
void tts_show_error(std::string_view text);

// Where tts_show_error sends its texts instead of a message box (nullptr:
// the message box). The voice driver sets one while it starts, so that a
// player who cannot see is never left before a dialog.
using tts_error_sink = void (*)(std::string_view text);
void tts_set_error_sink(tts_error_sink sink);

// Removes leading and trailing blanks and control characters (codes <= 32).
std::string trim_text(std::string_view s);

// Reads a text data file as Windows-1252 lines (a UTF-8 file is converted),
// without line ends. False if the file cannot be opened or read, is not a
// plain file, or is larger than platform::file_limit::voice_text.
bool read_text_lines(const std::string& path, std::vector<std::string>& lines);

}  // namespace tts
