// Fuzz target: what an outside program writes, read back line by line as
// the game reads a chess program's answers. The bytes come through a real
// pipe; the lines read are exactly the input split at its line ends (one CR
// before each LF taken off), none longer than the line limit, and the
// reading ends.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

namespace {

// The input split as child_read_line splits it.
std::vector<std::string> expected_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

}  // namespace

FUZZ_TARGET(child_lines) {
  // What a pipe holds without a reader: the writer never waits.
  const std::string text = fuzz::text_of(data, std::min<size_t>(size, 60000));
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  fuzz::require(::write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()),
                "the pipe took less than the input");
  ::close(ends[1]);
  platform::child_process reader;
  reader.from_child = ends[0];
  ::fcntl(reader.from_child, F_SETFL, ::fcntl(reader.from_child, F_GETFL) | O_NONBLOCK);
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() <= text.size() && platform::child_read_line(reader, line, 1000)) {
    fuzz::require(line.size() <= platform::child_line_max_bytes, "a line beyond the limit");
    lines.push_back(line);
  }
  fuzz::require(lines == expected_lines(text), "the lines read are not the input's lines");
  platform::child_stop(reader);
}
