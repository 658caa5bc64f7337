// Exception words of the Portuguese text-to-speech: whole words respelled
// before the letter-to-sound rules see them, kept sorted for binary search.
#pragma once

#include <string>

namespace tts {

// An exception entry: a word and its respelling (both upper case).
struct palavra_alias {
  std::string palavra;  // the word as written
  std::string alias;    // its respelling, read by the rules like any word
};

// Resets the table, loads the file and sorts it; false if it cannot be opened.
bool exceptions_load(const std::string& file_name);
// Number of loaded entries.
int exceptions_count();
// Replaces the upper-case word by its exception, stripping final S and M
// letters in turn and putting them back after the replacement.
void apply_exception(std::string& word);

}  // namespace tts
