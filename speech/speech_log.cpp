// speech_log: the log of speech events (see speech_log.h).
#include "speech/speech_log.h"

#include <cstdio>

#include "console/screen.h"
#include "platform/text.h"

namespace speech {

namespace {

// The log file and what it last said.
struct speech_log_state {
  std::FILE* log = nullptr;     // the speech log, when open
  bool log_end_action = false;  // the log's close is registered with the console
  bool stop_logged = true;      // nothing heard since the last "stop"
};

speech_log_state& st() {
  static speech_log_state s;
  return s;
}

void close_log_at_end() {
  speech_log_close();
}

}  // namespace

bool speech_log_open(const std::string& path) {
  speech_log_state& s = st();
  speech_log_close();
  if (path.empty()) return true;
  s.log = std::fopen(path.c_str(), "w");
  if (s.log && !s.log_end_action) {
    console::add_console_end_action(close_log_at_end);
    s.log_end_action = true;
  }
  return s.log != nullptr;
}

void speech_log_close() {
  speech_log_state& s = st();
  if (s.log) std::fclose(s.log);
  s.log = nullptr;
}

bool speech_log_is_open() {
  return st().log != nullptr;
}

void speech_log(const std::string& line) {
  speech_log_state& s = st();
  if (!s.log) return;
  const std::string utf8 = platform::w1252_to_utf8(line) + "\n";
  std::fwrite(utf8.data(), 1, utf8.size(), s.log);
  std::fflush(s.log);
}

void speech_log_sound(const std::string& line) {
  st().stop_logged = false;
  speech_log(line);
}

void speech_log_stop() {
  speech_log_state& s = st();
  if (s.stop_logged) return;
  speech_log("stop");
  s.stop_logged = true;
}

}  // namespace speech
