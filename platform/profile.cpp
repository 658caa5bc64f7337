// Profile (INI) file reader (see profile.h).
#include "platform/profile.h"

#include <sstream>

#include "platform/regular_file.h"
#include "platform/text.h"

namespace {
const char* const blanks = " \t\r\n";

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(blanks);
  return s.substr(a, b - a + 1);
}

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}
}  // namespace

bool profile_find(const std::string& path, const std::string& section, const std::string& key,
                  std::string& value) {
  std::string text;
  const regular_file_result r = read_regular_file(path, profile_max_bytes, text);
  if (r != regular_file_result::ok && r != regular_file_result::too_large) return false;
  return profile_find_in_text(text, section, key, value);
}

bool profile_find_in_text(const std::string& text, const std::string& section,
                          const std::string& key, std::string& value) {
  std::istringstream lines(text_to_w1252(text));
  const std::string want_section = trim(section);
  const std::string want_key = trim(key);
  bool in_section = false;
  bool section_seen = false;
  std::string line;
  while (std::getline(lines, line)) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      // Only the first section of a name is read.
      if (in_section) return false;
      const size_t close = t.find(']');
      const std::string name = trim(t.substr(1, close == std::string::npos ? t.npos : close - 1));
      in_section = !section_seen && same_name(name, want_section);
      if (in_section) section_seen = true;
      continue;
    }
    if (!in_section) continue;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    if (!same_name(trim(t.substr(0, eq)), want_key)) continue;
    std::string v = trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      v = v.substr(1, v.size() - 2);
    }
    if (v.size() > profile_value_max) v.resize(profile_value_max);
    value = v;
    return true;
  }
  return false;
}

std::string profile_read(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& fallback) {
  std::string value;
  if (profile_find(path, section, key, value)) return value;
  return fallback;
}
