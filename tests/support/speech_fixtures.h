// Helpers shared by the speech tests: temporary folders, Windows-1252 text,
// small unit databases and wave files written on the fly.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace speech_test {

// A fresh folder under the system's temporary folder, removed at the end.
struct temp_folder {
  std::filesystem::path path;
  explicit temp_folder(const std::string& tag) {
    path = std::filesystem::temp_directory_path() /
           ("torvelin-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~temp_folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string str() const { return path.string() + "/"; }
};

// UTF-8 text (as written in the fixtures) to Windows-1252 (Latin-1 range).
inline std::string cp1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xC2 && c <= 0xC3 && i + 1 < utf8.size()) {
      out.push_back(static_cast<char>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F)));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Writes NAME.IND and NAME.DIF holding the given units (sorted here).
inline void write_database(const std::string& folder, const std::string& name,
                           std::vector<std::pair<std::string, std::vector<uint8_t>>> units) {
  std::sort(units.begin(), units.end());
  std::string ind, dif;
  for (const auto& [unit, samples] : units) {
    char rec[15] = {};
    rec[0] = static_cast<char>(unit.size());
    for (size_t i = 0; i < unit.size() && i < 8; ++i) rec[1 + i] = unit[i];
    rec[9] = static_cast<char>(samples.size() & 0xFF);
    rec[10] = static_cast<char>((samples.size() >> 8) & 0xFF);
    uint32_t off = static_cast<uint32_t>(dif.size());
    for (int i = 0; i < 4; ++i) rec[11 + i] = static_cast<char>((off >> (8 * i)) & 0xFF);
    ind.append(rec, 15);
    dif.append(samples.begin(), samples.end());
  }
  write_file(folder + name + ".IND", ind);
  write_file(folder + name + ".DIF", dif);
}

// A canonical 11025 Hz mono 8-bit wave file holding the given samples.
inline std::string wave_bytes(const std::vector<uint8_t>& samples) {
  auto le32 = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  auto le16 = [](uint16_t v) {
    std::string s(2, '\0');
    s[0] = static_cast<char>(v & 0xFF);
    s[1] = static_cast<char>(v >> 8);
    return s;
  };
  std::string w = "RIFF" + le32(static_cast<uint32_t>(samples.size() + 36)) + "WAVEfmt " +
                  le32(16) + le16(1) + le16(1) + le32(11025) + le32(11025) + le16(1) + le16(8) +
                  "data" + le32(static_cast<uint32_t>(samples.size()));
  w.append(samples.begin(), samples.end());
  return w;
}

// The longest run of exact silence (the 8-bit level 128) in samples
// [from, to). A drop-out inside speech shows as such a run of 11 samples
// (1 ms at 11025 Hz) or more.
inline size_t longest_silence(const std::vector<uint8_t>& x, size_t from = 0,
                              size_t to = SIZE_MAX) {
  to = std::min(to, x.size());
  size_t longest = 0, run = 0;
  for (size_t i = from; i < to; ++i) {
    run = x[i] == 128 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The same between the first and the last sample that is not silent: the
// silence inside a sound, leaving out the silence around it and the last
// `fade` samples (where the sound stops on purpose, fading to silence).
inline size_t longest_silence_inside(const std::vector<uint8_t>& x, size_t fade = 0) {
  const auto sounding = [](uint8_t v) { return v != 128; };
  const auto first = std::find_if(x.begin(), x.end(), sounding);
  if (first == x.end()) return 0;
  const auto last = std::find_if(x.rbegin(), x.rend(), sounding).base();
  const size_t end = static_cast<size_t>(last - x.begin());
  return longest_silence(x, static_cast<size_t>(first - x.begin()), end > fade ? end - fade : 0);
}

// Unit names listed in data/units.txt.
inline std::vector<std::string> unit_list(const std::string& path) {
  std::vector<std::string> names;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    names.push_back(line.substr(0, line.find_first_of(" \t")));
  }
  return names;
}

// The words of a text file (UTF-8), converted to Windows-1252.
inline std::vector<std::string> words_of(const std::string& path) {
  std::vector<std::string> words;
  std::istringstream in(cp1252(read_file(path)));
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace speech_test
