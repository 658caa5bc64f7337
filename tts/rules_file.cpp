// Loading of the letter-to-sound rules (see rules_file.h).
#include "tts/rules_file.h"

#include <algorithm>
#include <array>

#include "tts/text.h"

namespace tts {

namespace {

constexpr size_t kContextWidth = 5;
constexpr size_t kMatchWidth = 5;
constexpr size_t kOutputWidth = 20;

// Module state: one chain per character code 32..255, rules in file order.
struct rules_state {
  std::array<std::vector<rule>, 224> chains;  // index = code - 32
};
rules_state state;

// Takes the characters from pos up to the delimiter (not included), or up to
// the end of the line when it is missing, cut to width; pos moves past them.
void field_until(const std::string& line, size_t& pos, char delimiter, size_t width,
                 std::string& out) {
  size_t end = std::min(line.find(delimiter, pos), line.size());
  out = line.substr(pos, end - pos).substr(0, width);
  pos = std::min(end + 1, line.size());
}

}  // namespace

bool parse_rule(const std::string& line, rule& out) {
  if (line.empty() || line[0] == ';') return false;
  size_t pos = line.find('(');
  if (pos == std::string::npos) return false;
  rule r;
  r.left = line.substr(0, pos).substr(0, kContextWidth);
  ++pos;
  field_until(line, pos, ')', kMatchWidth, r.match);
  field_until(line, pos, '=', kContextWidth, r.right);
  std::string output;
  field_until(line, pos, '|', std::string::npos, output);
  r.output = trim_text(output).substr(0, kOutputWidth);
  if (r.match.empty() || static_cast<unsigned char>(r.match[0]) < 32) return false;
  out = std::move(r);
  return true;
}

bool rules_load(const std::string& file_name) {
  rules_free();
  std::vector<std::string> lines;
  if (!read_text_lines(file_name, lines)) return false;
  for (const std::string& line : lines) {
    rule r;
    if (!parse_rule(line, r)) continue;
    state.chains[static_cast<unsigned char>(r.match[0]) - 32].push_back(std::move(r));
  }
  return true;
}

void rules_free() {
  for (auto& chain : state.chains) {
    chain.clear();
    chain.shrink_to_fit();
  }
}

const std::vector<rule>& rules_for(char c) {
  static const std::vector<rule> none;
  unsigned char u = c;
  if (u < 32) return none;
  return state.chains[u - 32];
}

}  // namespace tts
