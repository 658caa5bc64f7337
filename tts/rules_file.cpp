// Letter-to-sound rules files (see rules_file.h).
#include "tts/rules_file.h"

#include <algorithm>

#include "tts/text.h"

namespace tts {

namespace {

constexpr size_t context_width = 5;
constexpr size_t match_width = 5;

// Module state: the Portuguese voice's rules.
struct rules_state {
  rule_table voice;  // loaded from the voice's rules file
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

bool parse_rule(const std::string& line, rule& out, const rule_format& format) {
  if (line.empty() || (format.comments && line[0] == ';')) return false;
  size_t pos = line.find('(');
  if (pos == std::string::npos) return false;
  rule r;
  r.left = line.substr(0, pos).substr(0, context_width);
  ++pos;
  field_until(line, pos, ')', match_width, r.match);
  field_until(line, pos, '=', context_width, r.right);
  std::string output;
  field_until(line, pos, '|', std::string::npos, output);
  r.output = (format.trim_output ? trim_text(output) : output).substr(0, format.output_width);
  if (r.match.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(r.match[0]);
  if (first < 32 || first > format.last_first) return false;
  out = std::move(r);
  return true;
}

bool rule_table_load(const std::string& file_name, const rule_format& format, rule_table& table) {
  rule_table_free(table);
  std::vector<std::string> lines;
  if (!read_text_lines(file_name, lines)) return false;
  for (const std::string& line : lines) {
    rule r;
    if (!parse_rule(line, r, format)) continue;
    table.chains[static_cast<unsigned char>(r.match[0]) - 32].push_back(std::move(r));
  }
  return true;
}

void rule_table_free(rule_table& table) {
  for (auto& chain : table.chains) {
    chain.clear();
    chain.shrink_to_fit();
  }
}

const std::vector<rule>& rule_chain(const rule_table& table, char c) {
  static const std::vector<rule> none;
  unsigned char u = c;
  if (u < 32) return none;
  return table.chains[u - 32];
}

int rule_table_size(const rule_table& table) {
  size_t n = 0;
  for (const auto& chain : table.chains) n += chain.size();
  return static_cast<int>(n);
}

bool rules_load(const std::string& file_name) {
  return rule_table_load(file_name, voice_rule_format, state.voice);
}

void rules_free() {
  rule_table_free(state.voice);
}

const std::vector<rule>& rules_for(char c) {
  return rule_chain(state.voice, c);
}

}  // namespace tts
