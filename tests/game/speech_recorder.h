// A recording stand-in for the text output and the speech services: every
// call through the catalogue's hooks becomes one event line.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/messages.h"

namespace game_test {

// The recorder's state (one per test program).
struct speech_record {
  std::vector<std::string> events;  // "write:", "exists:", "sound:", "text:" + argument
  std::set<std::string> sounds;     // keys that have a recorded sound
};

inline speech_record& recorder() {
  static speech_record r;
  return r;
}

inline void record_write(std::string_view t) {
  recorder().events.push_back("write:" + std::string(t));
}
inline bool record_exists(std::string_view k) {
  recorder().events.push_back("exists:" + std::string(k));
  return recorder().sounds.count(std::string(k)) > 0;
}
inline void record_sound(std::string_view k) {
  recorder().events.push_back("sound:" + std::string(k));
}
inline void record_text(std::string_view t) {
  recorder().events.push_back("text:" + std::string(t));
}

// Points the catalogue at the recorder, with recorded sounds for the keys
// given, and clears the events.
inline void record_speech(std::set<std::string> sounds = {}) {
  recorder().events.clear();
  recorder().sounds = std::move(sounds);
  game::set_speech_hooks({record_write, record_exists, record_sound, record_text});
}

}  // namespace game_test
