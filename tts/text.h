// Text helpers of the Portuguese text-to-speech: Windows-1252 letter case,
// trimming, UTF-8 <-> Windows-1252 conversion at the edges, reading the data
// files as lines, and the one place where the front end shows an error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// Windows-1252 letter case (accented letters included).
char upper_char(char c);
char lower_char(char c);
std::string upper_text(std::string_view s);
std::string lower_text(std::string_view s);

// Removes leading and trailing blanks and control characters (codes <= 32).
std::string trim_text(std::string_view s);

// True when s is valid UTF-8 and holds at least one byte above 127.
bool is_utf8_with_non_ascii(std::string_view s);
// UTF-8 to Windows-1252; characters outside Windows-1252 are dropped, and
// invalid bytes are taken as Windows-1252 already.
std::string utf8_to_cp1252(std::string_view s);
// Windows-1252 to UTF-8 (the five unassigned codes become U+FFFD).
std::string cp1252_to_utf8(std::string_view s);

// Reads a text data file as Windows-1252 lines (a UTF-8 file is converted),
// without line ends. False if the file cannot be opened or read.
bool read_text_lines(const std::string& path, std::vector<std::string>& lines);

}  // namespace tts
