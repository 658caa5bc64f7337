// Exception words (see exceptions.h).
#include "tts/exceptions.h"

#include <algorithm>
#include <vector>

#include "tts/text.h"

namespace tts {

namespace {

constexpr size_t kMaxExceptions = 15000;
constexpr size_t kMaxLine = 255;

// Module state: the exception table, sorted by word.
struct exceptions_state {
  std::vector<palavra_alias> entries;  // at most kMaxExceptions entries
};
exceptions_state state;

// Binary search of the sorted table; the replacement, or nullptr.
const std::string* find_exception(const std::string& word) {
  int low = 0, high = static_cast<int>(state.entries.size()) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int cmp = word.compare(state.entries[middle].palavra);
    if (cmp == 0) return &state.entries[middle].alias;
    if (cmp > 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

}  // namespace

bool exceptions_load(const std::string& file_name) {
  state.entries.clear();
  std::vector<std::string> lines;
  if (!read_text_lines(file_name, lines)) return false;
  for (const std::string& raw : lines) {
    if (state.entries.size() >= kMaxExceptions) break;
    std::string line = upper_text(raw.substr(0, kMaxLine));
    if (line.empty()) continue;
    palavra_alias e;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      e.palavra = line + "|";
    } else {
      e.palavra = line.substr(0, eq);
      size_t bar = line.find('|', eq + 1);
      e.alias = line.substr(eq + 1, bar == std::string::npos ? std::string::npos : bar - eq - 1);
    }
    state.entries.push_back(std::move(e));
  }
  std::sort(state.entries.begin(), state.entries.end(),
            [](const palavra_alias& a, const palavra_alias& b) { return a.palavra < b.palavra; });
  return true;
}

int exceptions_count() {
  return static_cast<int>(state.entries.size());
}

void apply_exception(std::string& word) {
  std::string suffix;
  while (true) {
    if (const std::string* alias = find_exception(word)) {
      word = *alias + suffix;
      return;
    }
    if (word.empty() || (word.back() != 'S' && word.back() != 'M')) break;
    suffix.insert(suffix.begin(), word.back());
    word.pop_back();
    if (word.empty()) break;
  }
  word += suffix;
}

}  // namespace tts
