// The checked list of tests/support/stressed_vowels.txt: words the game says
// with whether their stressed e or o is open (é, ó) or closed (ê, ô).
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace stressed_vowels {

// (word in UTF-8, true when open), in file order.
inline std::vector<std::pair<std::string, bool>> all() {
  std::vector<std::pair<std::string, bool>> words;
  std::ifstream in(std::string(TORVELIN_SOURCE_DIR) + "/tests/support/stressed_vowels.txt");
  std::string word, quality;
  while (in >> word) {
    if (word[0] == '#') {
      std::getline(in, word);
      continue;
    }
    in >> quality;
    words.emplace_back(word, quality == "open");
  }
  return words;
}

}  // namespace stressed_vowels
