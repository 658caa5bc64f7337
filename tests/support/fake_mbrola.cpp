// fake_mbrola: a stand-in for the `mbrola` program that speaks its pipe
// protocol, for the tests of tts/mbrola where the real voice is missing:
//
//   fake_mbrola -e VOICE - -.raw
//
// VOICE is a file whose first line is "fake mbrola voice"; any other file is
// refused (a message on standard error, exit code 1), as MBROLA refuses a
// file that is no voice. Standard input holds phoneme lines ("NAME MS
// [POSITION PITCH ...]"), ";" comment lines and "#" lines. Samples come out
// on standard output as raw 16-bit little-endian mono at 16000 Hz, 16 a
// millisecond: a 200 Hz tone for a phoneme, silence for the pause "_". As
// MBROLA does, a phoneme's samples come out once the next phoneme is known,
// and the last one's at a "#" (or at the end of input).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int samples_per_ms = 16;
constexpr double tone_hz = 200.0;     // Hz
constexpr double amplitude = 8000.0;  // of 32767

// Writes all the bytes to standard output; false when the reader has gone.
bool write_all(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(1, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The duration in ms of a phoneme line, and whether it is the pause; 0 for
// other lines.
long phoneme_ms(const std::string& line, bool& pause) {
  if (line.empty() || line[0] == ';') return 0;
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) return 0;
  pause = line.compare(0, blank, "_") == 0;
  const long ms = std::strtol(line.c_str() + blank + 1, nullptr, 10);
  return ms > 0 ? ms : 0;
}

// Writes the samples of a phoneme of ms milliseconds; false when the reader
// has gone.
bool speak(long ms, bool pause, long& phase) {
  constexpr int period_samples = samples_per_ms * 1000 / static_cast<int>(tone_hz);
  static std::vector<uint8_t> tone = [] {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < period_samples; ++i) {
      const auto v = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * i / period_samples));
      bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF));
      bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    return bytes;
  }();
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(ms * samples_per_ms * 2));
  for (long i = 0; i < ms * samples_per_ms; ++i, phase = (phase + 1) % period_samples) {
    const size_t at = static_cast<size_t>(phase) * 2;
    out.push_back(pause ? 0 : tone[at]);
    out.push_back(pause ? 0 : tone[at + 1]);
  }
  return write_all(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.size() > 1 && arg[0] == '-' && arg != "-.raw") continue;  // options such as -e
    files.push_back(arg);
  }
  if (files.size() != 3 || files[1] != "-" || files[2] != "-.raw") {
    std::fprintf(stderr, "usage: fake_mbrola -e VOICE - -.raw\n");
    return 2;
  }
  std::ifstream voice(files[0]);
  std::string magic;
  if (!std::getline(voice, magic) || magic != "fake mbrola voice") {
    std::fprintf(stderr, "fake_mbrola: %s is not a voice\n", files[0].c_str());
    return 1;
  }
  long phase = 0;
  long held_ms = 0;  // the phoneme whose samples wait for the next one
  bool held_pause = false;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool pause = false;
    const long ms = line == "#" ? 0 : phoneme_ms(line, pause);
    if (line != "#" && ms == 0) continue;
    if (!speak(held_ms, held_pause, phase)) return 1;
    held_ms = ms;
    held_pause = pause;
  }
  return speak(held_ms, held_pause, phase) ? 0 : 1;
}
