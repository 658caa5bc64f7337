// Loading of the context-sensitive letter-to-sound rules of the Portuguese
// text-to-speech into one chain of rules per character code 32..255.
#pragma once

#include <string>
#include <vector>

namespace tts {

// One rule line: left context, (match), right context = output.
struct rule {
  std::string left;    // up to 5 symbols that must stand before the match
  std::string match;   // up to 5 letters consumed when the rule applies
  std::string right;   // up to 5 symbols that must stand after the match
  std::string output;  // up to 20 characters: phoneme names separated by "&"
};

// Clears the rule table and loads the file; false if it cannot be opened.
bool rules_load(const std::string& file_name);
// Releases every loaded rule.
void rules_free();
// The chain of rules whose match begins with c, in file order (empty below 32).
const std::vector<rule>& rules_for(char c);
// Parses one rule line; false for comments and lines that are not rules.
bool parse_rule(const std::string& line, rule& out);

}  // namespace tts
