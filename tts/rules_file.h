// Context-sensitive letter-to-sound rules files: the parser of a rule line and
// the loading of a file into one chain of rules per character code 32..255.
// The Portuguese voice's rules are held here; the built-in voice reads its
// own file, of a slightly different format, into a table of its own.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tts {

// One rule line: left context, (match), right context = output.
struct rule {
  std::string left;    // up to 5 symbols that must stand before the match
  std::string match;   // up to 5 letters consumed when the rule applies
  std::string right;   // up to 5 symbols that must stand after the match
  std::string output;  // what the match becomes (phoneme names separated by "&"
                       // for the Portuguese voice)
};

// Where the two voices' rules files differ.
struct rule_format {
  bool comments;             // a line beginning with ";" is a comment
  bool trim_output;          // blanks around the output are dropped
  size_t output_width;       // characters of the output kept
  unsigned char last_first;  // the highest code a match may begin with
};
// The Portuguese voice's rules (data/tts/portug.nrl).
inline constexpr rule_format voice_rule_format{true, true, 20, 255};
// The built-in voice's rules (data/regras.rgr): no comments, the output kept
// as written up to 11 characters, matches beginning with codes 32..95.
inline constexpr rule_format builtin_rule_format{false, false, 11, 95};

// Rules by the first character of their match, in file order.
struct rule_table {
  std::array<std::vector<rule>, 224> chains;  // index = code - 32
};

// Parses one rule line; false for comments and lines that are not rules.
bool parse_rule(const std::string& line, rule& out, const rule_format& format = voice_rule_format);
// Empties the table and loads the file into it; false if it cannot be opened.
bool rule_table_load(const std::string& file_name, const rule_format& format, rule_table& table);
// Empties the table and releases its memory.
void rule_table_free(rule_table& table);
// The chain of rules whose match begins with c (empty below 32).
const std::vector<rule>& rule_chain(const rule_table& table, char c);
// Number of rules in the table.
int rule_table_size(const rule_table& table);

// The Portuguese voice's rules: clears them and loads the file; false if it
// cannot be opened.
bool rules_load(const std::string& file_name);
// Releases every loaded rule of the Portuguese voice.
void rules_free();
// The Portuguese voice's chain of rules whose match begins with c.
const std::vector<rule>& rules_for(char c);

}  // namespace tts
