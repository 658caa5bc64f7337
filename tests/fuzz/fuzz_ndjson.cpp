// Fuzz target: the bytes of a lichess stream. They are cut into lines at
// every split point the input's first byte chooses, and each line is read
// as an event; the same input cut whole gives the same lines.
#include <string>
#include <string_view>
#include <vector>

#include "online/ndjson.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(ndjson) {
  if (size == 0) return;
  const size_t step = 1 + data[0] % 17;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  online::line_splitter in_pieces;
  std::vector<std::string> pieces_lines;
  for (size_t i = 0; i < bytes.size(); i += step) {
    for (std::string& line : online::split_lines(in_pieces, bytes.substr(i, step)))
      pieces_lines.push_back(std::move(line));
  }
  online::line_splitter whole;
  const std::vector<std::string> whole_lines = online::split_lines(whole, bytes);
  fuzz::require(pieces_lines == whole_lines, "lines depend on how the bytes arrive");
  for (const std::string& line : whole_lines) {
    fuzz::require(!line.empty() && line.size() <= online::max_line_bytes, "a line out of bounds");
    online::board_event event;
    if (online::parse_event(line, event)) {
      for (const std::string& move : online::move_words(event.moves))
        fuzz::require(!move.empty() && move.find(' ') == std::string::npos,
                      "a move word with a blank");
    }
  }
}
