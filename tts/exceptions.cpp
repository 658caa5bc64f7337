// Exception words (see exceptions.h).
#include "tts/exceptions.h"

#include <algorithm>

#include "tts/text.h"

namespace tts {

namespace {

// Loading stops once 15000 entries are held, and later lines are ignored.
constexpr size_t max_exceptions = 15000;
// Longer lines are cut to 255 bytes before being split at "=".
constexpr size_t max_line_length = 255;

// Module state: the Portuguese voice's exceptions.
struct exceptions_state {
  exception_table voice;  // loaded from the voice's exceptions file
};
exceptions_state state;

// Binary search of the sorted table; the replacement, or nullptr.
const std::string* find_exception(const exception_table& table, const std::string& word) {
  // The comparison must order words exactly as the sort in exception_table_load does, or lookups
  // miss.
  auto it = std::lower_bound(
      table.entries.begin(), table.entries.end(), word,
      [](const exception_entry& e, const std::string& key) { return e.word < key; });
  return it != table.entries.end() && it->word == word ? &it->replacement : nullptr;
}

}  // namespace

bool exception_table_load(const std::string& file_name, exception_case letters,
                          exception_table& table) {
  table.entries.clear();
  table.letters = letters;
  std::vector<std::string> lines;
  if (!read_text_lines(file_name, lines)) return false;
  for (const std::string& raw : lines) {
    if (table.entries.size() >= max_exceptions) break;
    std::string line = raw.substr(0, max_line_length);
    // Upper-casing happens before the split, so the word and its replacement both become capitals.
    if (letters == exception_case::capitals) line = platform::upper_text(line);
    if (line.empty()) continue;
    exception_entry e;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      // "ABC" is stored as "ABC|" with an empty replacement, so it matches only a lookup word that
      // itself ends in "|".
      e.word = line + "|";
    } else {
      e.word = line.substr(0, eq);
      // The replacement runs from after "=" to the next "|", or to the end: "CASA=KAZA|x" gives
      // word "CASA" and replacement "KAZA".
      size_t bar = line.find('|', eq + 1);
      e.replacement =
          line.substr(eq + 1, bar == std::string::npos ? std::string::npos : bar - eq - 1);
    }
    table.entries.push_back(std::move(e));
  }
  // std::sort is not stable, so for duplicate words it is not fixed which entry the lookup finds.
  std::sort(table.entries.begin(), table.entries.end(),
            [](const exception_entry& a, const exception_entry& b) { return a.word < b.word; });
  return true;
}

void apply_exception(const exception_table& table, std::string& word) {
  const bool capitals = table.letters == exception_case::capitals;
  const char s = capitals ? 'S' : 's', m = capitals ? 'M' : 'm';
  std::string suffix;
  // For example, "CASAS" has no entry, so "S" moves to the suffix and "CASA" is tried, giving its
  // replacement plus "S". When nothing matches, the stripped letters are put back.
  while (!word.empty()) {
    if (const std::string* replacement = find_exception(table, word)) {
      word = *replacement + suffix;
      return;
    }
    if (word.back() != s && word.back() != m) break;
    suffix.insert(suffix.begin(), word.back());
    word.pop_back();
  }
  word += suffix;
}

bool exceptions_load(const std::string& file_name) {
  return exception_table_load(file_name, exception_case::capitals, state.voice);
}

int exceptions_count() {
  return static_cast<int>(state.voice.entries.size());
}

void apply_exception(std::string& word) {
  apply_exception(state.voice, word);
}

}  // namespace tts
