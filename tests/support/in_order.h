// Shared by the tests that read a screen or a speech log: whether pieces of
// text occur in order.
#pragma once

#include <string>
#include <vector>

// Whether the pieces occur in the text in this order (each after the end of
// the one before); the first piece missing is named in *missing.
inline bool in_order(const std::string& text, const std::vector<std::string>& pieces,
                     std::string* missing = nullptr) {
  size_t at = 0;
  for (const std::string& p : pieces) {
    const size_t found = text.find(p, at);
    if (found == std::string::npos) {
      if (missing) *missing = p;
      return false;
    }
    at = found + p.size();
  }
  return true;
}
