// engines: the dispatch to the installed speech engines (see engines.h).
#include "speech/engines.h"

#include "console/screen.h"
#include "speech/engine_espeak.h"
#include "speech/engine_portuguese.h"
#include "speech/engine_speechd.h"
#include "speech/letter_to_sound.h"

namespace speech {

namespace {

// The five operations of a bridge.
struct bridge {
  bool (*start)(int voice, int rate, int pitch, int speed);  // start at a speed step
  bool (*speak)(const std::string& text);                    // hand a text over
  bool (*busy)();                                            // still speaking
  void (*stop)();                                            // stop at once
  void (*end)();                                             // end the engine
  const std::string& (*error)();                             // why the start failed
  engine_failure (*failure)();                               // the kind of that failure
};

// Each bridge is a table of plain function pointers to one engine's free functions, so dispatch
// only picks a table by engine type and calls through it. The initializers must follow the field
// order of bridge.
const bridge portuguese_bridge{portuguese_engine_start,  portuguese_engine_speak,
                               portuguese_engine_busy,   portuguese_engine_stop,
                               portuguese_engine_end,    portuguese_engine_error,
                               portuguese_engine_failure};
const bridge speechd_bridge{speechd_engine_start,  speechd_engine_speak, speechd_engine_busy,
                            speechd_engine_stop,   speechd_engine_end,   speechd_engine_error,
                            speechd_engine_failure};
const bridge espeak_bridge{espeak_engine_start,  espeak_engine_speak, espeak_engine_busy,
                           espeak_engine_stop,   espeak_engine_end,   espeak_engine_error,
                           espeak_engine_failure};

// The dispatch state: the engine type last started.
struct engines_state {
  // Starting at 4 means that before any engine_start every call reaches the espeak bridge and
  // engine_type answers 4.
  int type = 4;  // "TIPOSAPI" of the last engine_start
};

engines_state& st() {
  static engines_state s;
  return s;
}

// Only 3, 5 and 54 have bridges of their own. Every other number, 4 and unknown or negative values
// included, falls to espeak, so a type always finds a bridge.
const bridge& bridge_of(int type) {
  if (type == engine_portuguese_voice) return portuguese_bridge;
  if (type == 5 || type == 54) return speechd_bridge;
  return espeak_bridge;
}

}  // namespace

bool engine_start(int voice, int rate, int pitch, int speed, int type) {
  // The type is stored before the start is tried, so after a failed start engine_start_error and
  // engine_start_failure ask the bridge that failed.
  st().type = type;
  const bridge& b = bridge_of(type);
  // The loop has no bound of its own and ends only when the bridge's busy turns false. Each pass
  // also pumps console messages through engine_busy.
  if (!b.start(voice, rate, pitch, speed)) return false;
  while (engine_busy(true)) console::pause_ms(50);
  return true;
}

void engine_start_early(int type) {
  // Only the Portuguese voice has early work; every other type does nothing here.
  if (type == engine_portuguese_voice) portuguese_engine_start_early();
}

void engine_end() {
  bridge_of(st().type).end();
}

bool engine_speak(const std::string& text) {
  return bridge_of(st().type).speak(text);
}

std::string engine_text(int type, const std::string& text) {
  return type == engine_portuguese_voice ? text : chess_notation_as_letter_names(text);
}

bool engine_busy(bool) {
  // Pending console messages are handled before the bridge is asked, on every poll.
  console::pump_all_messages();
  return bridge_of(st().type).busy();
}

void engine_stop() {
  bridge_of(st().type).stop();
}

int engine_type() {
  return st().type;
}

std::string engine_start_error() {
  return bridge_of(st().type).error();
}

engine_failure engine_start_failure() {
  return bridge_of(st().type).failure();
}

std::string engine_name(int type) {
  if (type == engine_portuguese_voice) return "the Portuguese voice (MBROLA)";
  // The numbers match bridge_of, so the name given is that of the bridge the type dispatches to.
  if (type == 5 || type == 54) return "speech-dispatcher";
  return "espeak-ng";
}

}  // namespace speech
