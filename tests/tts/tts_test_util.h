// Helpers of the text-to-speech tests: golden tables, scratch files, the
// shipped data and the conversion of test texts (written in UTF-8) to the program's Windows-1252.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tts/exceptions.h"
#include "tts/normalise.h"
#include "tts/prosody.h"
#include "tts/rules_file.h"
#include "tts/text.h"

namespace tts_test {

// Windows-1252 form of a UTF-8 literal.
inline std::string cp(const std::string& utf8) {
  return platform::utf8_to_w1252(utf8);
}
// UTF-8 form of a Windows-1252 text, for readable failure messages.
inline std::string u8(const std::string& cp1252) {
  return platform::w1252_to_utf8(cp1252);
}

// Path of a file in tests/tts.
inline std::string source_path(const std::string& name) {
  return std::string(TORVELIN_SOURCE_DIR) + "/tests/tts/" + name;
}

// The data folder of the build (data/tts copied, portug.dfn probed).
inline std::string data_path(const std::string& name) {
  return std::string(TORVELIN_BINARY_DIR) + "/share/torvelin/tts/" + name;
}

// Loads the build's rules, exceptions, abbreviations and prosody, and its
// diphone list when asked; false when one of them fails.
inline bool load_shipped_data(bool diphones) {
  return tts::rules_load(data_path("portug.nrl")) &&
         tts::exceptions_load(data_path("portug.exc")) &&
         tts::abbreviations_load(data_path("portug.abr")) &&
         tts::prosody_load(data_path("portug.pro")) &&
         (!diphones || tts::diphones_load(data_path("portug.dfn")));
}

// The scratch folder of this test process (tests run as parallel processes),
// removed when the process ends.
inline const std::filesystem::path& scratch_dir() {
  struct folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("torvelin-tts-tests-" + std::to_string(getpid()));
    folder() { std::filesystem::create_directories(path); }
    ~folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const folder f;
  return f.path;
}

// Writes a scratch file in the scratch folder; returns its path.
inline std::string scratch_file(const std::string& name, const std::string& content) {
  const std::filesystem::path& dir = scratch_dir();
  std::string path = (dir / name).string();
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Undoes the escapes \t, \n, \r and \\ of a golden field.
inline std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// One case of a golden table: line number, input and expected output (UTF-8).
struct golden_case {
  int line;
  std::string input;
  std::string expected;
};

// Reads a golden table: lines  "input" => "expected"  (or  input => expected
// without quotes); empty lines and lines beginning with # are skipped.
inline std::vector<golden_case> read_golden(const std::string& name) {
  std::vector<golden_case> cases;
  std::ifstream in(source_path("golden/" + name));
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    size_t arrow = line.find(" => ");
    if (arrow == std::string::npos) continue;
    std::string a = line.substr(0, arrow), b = line.substr(arrow + 4);
    auto unquote = [](std::string s) {
      if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
      return unescape(s);
    };
    cases.push_back({n, unquote(a), unquote(b)});
  }
  return cases;
}

}  // namespace tts_test
