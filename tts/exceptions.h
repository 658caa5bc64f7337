// Exception words of the letter-to-sound rules: whole words respelled before
// the rules see them, kept sorted for binary search. The Portuguese voice's
// table is held here; the built-in voice loads its file into a table of its
// own.
#pragma once

#include <string>
#include <vector>

namespace tts {

// An exception entry: a word and its respelling.
struct exception_entry {
  std::string word;         // the word as written ("WORD|" for a line without "=")
  std::string replacement;  // its respelling, read by the rules like any word
};

// The letter case of an exceptions file's words: read as written, in small
// letters (the built-in voice), or turned into capitals (the Portuguese voice).
enum class exception_case { small, capitals };

// A table of exceptions, sorted by word, byte-wise.
struct exception_table {
  std::vector<exception_entry> entries;               // at most 15000 entries
  exception_case letters = exception_case::capitals;  // case of the words
};

// Empties the table, loads the file and sorts it; false if it cannot be opened.
bool exception_table_load(const std::string& file_name, exception_case letters,
                          exception_table& table);
// Replaces the word (in the table's letter case) by its exception, stripping
// final S and M letters in turn and putting them back after the replacement.
// An empty word is left as it is.
void apply_exception(const exception_table& table, std::string& word);

// The Portuguese voice's exceptions: resets the table, loads the file and
// sorts it; false if it cannot be opened.
bool exceptions_load(const std::string& file_name);
// Number of the Portuguese voice's exceptions.
int exceptions_count();
// Applies the Portuguese voice's exceptions to an upper-case word.
void apply_exception(std::string& word);

}  // namespace tts
