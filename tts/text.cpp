// Text helpers of the Portuguese text-to-speech (see text.h).
#include "tts/text.h"

#include <cstdio>

#include "platform/msgbox.h"
#include "platform/regular_file.h"

namespace tts {

namespace {
// Where error texts go instead of the message box (nullptr: the message box).
tts_error_sink error_sink = nullptr;
}  // namespace

// Replaces any earlier sink; passing nullptr sends later error texts back to the message box.
void tts_set_error_sink(tts_error_sink sink) {
  error_sink = sink;
}

void tts_show_error(std::string_view text) {
  // With a sink set, the text goes only to the sink and no message box is shown to the user.
  if (error_sink) {
    error_sink(text);
    return;
  }
  platform::show_message_box(error_caption, std::string(text));
}

std::string trim_text(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

bool read_text_lines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string all;
  if (platform::read_regular_file(path, platform::file_limit::voice_text, all) !=
      platform::regular_file_result::ok) {
    return false;
  }
  all = platform::text_to_w1252(all);
  size_t start = 0;
  // Ending at start == size means a final newline adds no empty line: "a\n\nb" gives "a", "", "b",
  // while "a\n" gives only "a".
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    // Removes the CR of a CRLF line end; a CR elsewhere in the line stays.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

}  // namespace tts
