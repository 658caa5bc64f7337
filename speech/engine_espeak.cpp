// engine_espeak: espeak-ng in the process, played through the wave playback
// (see engine_espeak.h).
#include "speech/engine_espeak.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "console/keyboard.h"
#include "platform/shared_library.h"
#include "platform/text.h"
#include "speech/speed_steps.h"
#include "speech/wave_player.h"

#ifdef TORVELIN_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace speech {

namespace {

constexpr size_t chunk_bytes = 16000;  // samples are queued in chunks of about this size

// The bridge's state (one for the program).
struct espeak_state {
  bool initialised = false;    // espeak_Initialize succeeded once
  bool started = false;        // between start and end
  int rate = 22050;            // espeak-ng's sample rate
  std::vector<uint8_t> chunk;  // samples gathered for the next queue
  bool cut = false;            // a key cut the text being synthesized
  std::string error;           // why the last start failed
};

espeak_state& st() {
  static espeak_state s;
  return s;
}

void queue_chunk() {
  espeak_state& s = st();
  if (s.chunk.empty()) return;
  wave_play_pcm(s.chunk.data(), s.chunk.size(), s.rate, 1, 16);
  s.chunk.clear();
}

#ifdef TORVELIN_HAVE_ESPEAK
// The functions of libespeak-ng this bridge calls.
#define TORVELIN_ESPEAK_FUNCTIONS(X) \
  X(espeak_Initialize)               \
  X(espeak_SetSynthCallback)         \
  X(espeak_SetVoiceByName)           \
  X(espeak_SetParameter)             \
  X(espeak_Synth)

// libespeak-ng, opened at the first start of the bridge: one pointer per
// function, typed as in speak_lib.h.
struct espeak_library {
  TORVELIN_ESPEAK_FUNCTIONS(TORVELIN_LIBRARY_FIELD)  // one pointer per function
  bool ready = false;                                // the library opened with every function
  std::string error;                                 // the loader's text when not ready
  std::once_flag once;                               // the one opening
};

// libespeak-ng, opened on the first call; not ready when it is missing.
espeak_library& espeak_lib() {
  static espeak_library lib;
  std::call_once(lib.once, [] {
    TORVELIN_FILL_LIBRARY_TABLE(lib, "libespeak-ng.so.1", TORVELIN_ESPEAK_FUNCTIONS);
  });
  return lib;
}

// espeak-ng hands each piece of samples here (nullptr at the end); 1 stops it.
int on_samples(short* wav, int count, espeak_EVENT*) {
  espeak_state& s = st();
  if (s.cut || console::key_available()) {
    s.cut = true;
    return 1;
  }
  if (!wav || count <= 0) return 0;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(wav);
  s.chunk.insert(s.chunk.end(), bytes, bytes + 2 * static_cast<size_t>(count));
  if (s.chunk.size() >= chunk_bytes) queue_chunk();
  return 0;
}
#endif

}  // namespace

bool espeak_engine_built() {
#ifdef TORVELIN_HAVE_ESPEAK
  return true;
#else
  return false;
#endif
}

bool espeak_engine_start(int voice, int rate, int pitch, int speed) {
  espeak_state& s = st();
  s.error.clear();
#ifdef TORVELIN_HAVE_ESPEAK
  const espeak_library& lib = espeak_lib();
  if (!lib.ready) {
    s.error = "espeak-ng cannot be loaded: " + lib.error;
    return false;
  }
  if (!s.initialised) {
    const int sample_rate = lib.espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, 0);
    if (sample_rate <= 0) {
      s.error = "espeak-ng could not start (its data is missing)";
      return false;
    }
    s.rate = sample_rate;
    s.initialised = true;
  }
  lib.espeak_SetSynthCallback(on_samples);
  static const char* const variants[] = {"m1", "m2", "m3", "m4", "m5", "m6",
                                         "m7", "f1", "f2", "f3", "f4", "f5"};
  std::string name = "pt-br";
  if (voice >= 2) name += std::string("+") + variants[(voice - 2) % 12];
  if (lib.espeak_SetVoiceByName(name.c_str()) != EE_OK) {
    s.error = "espeak-ng has no voice " + name;
    return false;
  }
  lib.espeak_SetParameter(espeakRATE, espeak_words_per_minute(rate, speed), 0);
  lib.espeak_SetParameter(espeakPITCH, std::clamp(50 + 5 * pitch, 0, 100), 0);
  s.started = true;
  return true;
#else
  (void)voice;
  (void)rate;
  (void)pitch;
  (void)speed;
  s.error = "espeak-ng is not part of this build";
  return false;
#endif
}

bool espeak_engine_speak(const std::string& text) {
  espeak_state& s = st();
  if (!s.started) return false;
#ifdef TORVELIN_HAVE_ESPEAK
  std::string clean = text;
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  const std::string utf8 = platform::w1252_to_utf8(clean);
  s.cut = false;
  s.chunk.clear();
  wave_playback_flags& flags = wave_flags();
  const wave_playback_flags saved = flags;
  flags = wave_playback_flags{};
  const espeak_ERROR result = espeak_lib().espeak_Synth(
      utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  if (!s.cut) queue_chunk();
  s.chunk.clear();
  flags = saved;
  return result == EE_OK;
#else
  (void)text;
  return false;
#endif
}

engine_failure espeak_engine_failure() {
  return st().error.empty() ? engine_failure::none : engine_failure::espeak_missing;
}

bool espeak_engine_busy() {
  return wave_is_playing();
}

void espeak_engine_stop() {
  wave_stop();
}

void espeak_engine_end() {
  espeak_state& s = st();
  if (!s.started) return;
  wave_stop();
  s.started = false;
}

const std::string& espeak_engine_error() {
  return st().error;
}

}  // namespace speech
