// engine_speechd: speech-dispatcher through libspeechd (see engine_speechd.h).
#include "speech/engine_speechd.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "console/screen.h"
#include "platform/clock.h"
#include "platform/shared_library.h"
#include "platform/text.h"
#include "speech/speed_steps.h"

#ifdef TORVELIN_HAVE_SPEECHD
#include <speech-dispatcher/libspeechd.h>
#endif

namespace speech {

namespace {

constexpr long long begin_limit_ms = 3000;       // a message not begun by then counts as ended
constexpr long long end_allowance_ms = 2000;     // the time any message may speak ...
constexpr long long end_ms_per_character = 150;  // ... and more for each character (slowest rate)

// The bridge's state (one for the program). The atomics are written by
// libspeechd's thread.
struct speechd_state {
#ifdef TORVELIN_HAVE_SPEECHD
  SPDConnection* connection = nullptr;  // the open connection
#endif
  long last_said = 0;             // id of the last message handed over
  std::atomic<long> begun{0};     // highest id that began
  std::atomic<long> finished{0};  // highest id that ended or was cancelled
  std::atomic<long> cancels{0};   // CANCEL notifications received
  long long said_at_ms = 0;       // steady time of the last hand-over
  long long length_limit_ms = 0;  // how long the last message may speak
  bool stuck = false;             // a message outlived its bound: the service no longer answers
  std::string error;              // why the last start failed
  engine_failure failure = engine_failure::none;  // the kind of that failure
};

speechd_state& st() {
  static speechd_state s;
  return s;
}

long long now_ms() {
  return platform::real_clock_ms();
}

void raise_to(std::atomic<long>& value, long id) {
  long seen = value.load();
  while (id > seen && !value.compare_exchange_weak(seen, id)) {
  }
}

#ifdef TORVELIN_HAVE_SPEECHD
// The functions of libspeechd this bridge calls.
#define TORVELIN_SPEECHD_FUNCTIONS(X) \
  X(spd_get_default_address)          \
  X(SPDConnectionAddress__free)       \
  X(spd_open2)                        \
  X(spd_close)                        \
  X(spd_set_notification_on)          \
  X(spd_set_data_mode)                \
  X(spd_set_language)                 \
  X(spd_set_voice_type)               \
  X(spd_set_voice_rate)               \
  X(spd_set_voice_pitch)              \
  X(spd_say)                          \
  X(spd_cancel)

// libspeechd, opened at the first start of the bridge: one pointer per
// function, typed as in libspeechd.h.
struct speechd_library {
  TORVELIN_SPEECHD_FUNCTIONS(TORVELIN_LIBRARY_FIELD)  // one pointer per function
  bool ready = false;                                 // the library opened with every function
  std::string error;                                  // the loader's text when not ready
  std::once_flag once;                                // the one opening
};

// libspeechd, opened on the first call; not ready when it is missing.
speechd_library& speechd_lib() {
  static speechd_library lib;
  std::call_once(lib.once, [] {
    TORVELIN_FILL_LIBRARY_TABLE(lib, "libspeechd.so.2", TORVELIN_SPEECHD_FUNCTIONS);
  });
  return lib;
}

void on_begin(size_t id, size_t, SPDNotificationType) {
  raise_to(st().begun, static_cast<long>(id));
  console::console_wake();
}
void on_end(size_t id, size_t, SPDNotificationType) {
  raise_to(st().begun, static_cast<long>(id));
  raise_to(st().finished, static_cast<long>(id));
  console::console_wake();
}
void on_cancel(size_t id, size_t client, SPDNotificationType type) {
  ++st().cancels;
  on_end(id, client, type);
}
#endif

}  // namespace

bool speechd_engine_built() {
#ifdef TORVELIN_HAVE_SPEECHD
  return true;
#else
  return false;
#endif
}

bool speechd_engine_start(int voice, int rate, int pitch, int speed) {
  speechd_state& s = st();
  s.error.clear();
  s.failure = engine_failure::none;
#ifdef TORVELIN_HAVE_SPEECHD
  speechd_engine_end();
  const speechd_library& lib = speechd_lib();
  if (!lib.ready) {
    s.error = "libspeechd cannot be loaded: " + lib.error;
    s.failure = engine_failure::no_speech_dispatcher;
    return false;
  }
  char* error = nullptr;
  // The address of $SPEECHD_ADDRESS, else the user's own service; never
  // spawned: a service started here would outlive the game.
  SPDConnectionAddress* address = lib.spd_get_default_address(&error);
  if (!address) {
    s.error = std::string("the address of speech-dispatcher is not usable") +
              (error ? std::string(": ") + error : "");
    s.failure = engine_failure::no_speech_dispatcher;
    std::free(error);
    return false;
  }
  // A socket that is not there is told at once.
  if (address->method == SPD_METHOD_UNIX_SOCKET && address->unix_socket_name &&
      access(address->unix_socket_name, F_OK) != 0) {
    s.error =
        std::string("no speech-dispatcher runs (no socket at ") + address->unix_socket_name + ")";
    s.failure = engine_failure::no_speech_dispatcher;
    lib.SPDConnectionAddress__free(address);
    return false;
  }
  s.connection = lib.spd_open2("torvelin", "main", nullptr, SPD_MODE_THREADED, address, 0, &error);
  lib.SPDConnectionAddress__free(address);
  if (!s.connection) {
    s.error = std::string("speech-dispatcher cannot be reached") +
              (error ? std::string(": ") + error : "");
    s.failure = engine_failure::no_speech_dispatcher;
    std::free(error);
    return false;
  }
  std::free(error);
  s.connection->callback_begin = on_begin;
  s.connection->callback_end = on_end;
  s.connection->callback_cancel = on_cancel;
  lib.spd_set_notification_on(s.connection, SPD_BEGIN);
  lib.spd_set_notification_on(s.connection, SPD_END);
  lib.spd_set_notification_on(s.connection, SPD_CANCEL);
  lib.spd_set_data_mode(s.connection, SPD_DATA_TEXT);
  lib.spd_set_language(s.connection, "pt-BR");
  if (voice >= 1)
    lib.spd_set_voice_type(s.connection, static_cast<SPDVoiceType>((voice - 1) % 8 + 1));
  lib.spd_set_voice_rate(s.connection, speechd_rate(rate, speed));
  lib.spd_set_voice_pitch(s.connection, std::clamp(pitch * 10, -100, 100));
  s.last_said = 0;
  s.begun = 0;
  s.finished = 0;
  s.cancels = 0;
  return true;
#else
  (void)voice;
  (void)rate;
  (void)pitch;
  (void)speed;
  s.error = "speech-dispatcher is not part of this build";
  s.failure = engine_failure::no_speech_dispatcher;
  return false;
#endif
}

bool speechd_engine_speak(const std::string& text) {
  speechd_state& s = st();
#ifdef TORVELIN_HAVE_SPEECHD
  if (!s.connection || s.stuck) return false;
  std::string clean = text;
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  if (clean.find_first_not_of(' ') == std::string::npos) return true;
  const int id =
      speechd_lib().spd_say(s.connection, SPD_TEXT, platform::w1252_to_utf8(clean).c_str());
  if (id < 0) return false;
  s.last_said = id;
  s.said_at_ms = now_ms();
  s.length_limit_ms =
      end_allowance_ms + end_ms_per_character * static_cast<long long>(clean.size());
  return true;
#else
  (void)text;
  (void)s;
  return false;
#endif
}

bool speechd_engine_busy() {
  speechd_state& s = st();
  if (s.last_said == 0 || s.finished.load() >= s.last_said) return false;
  const long long spent = now_ms() - s.said_at_ms;
  const bool late =
      s.begun.load() < s.last_said ? spent > begin_limit_ms : spent > s.length_limit_ms;
  if (!late) return true;
  // A service that neither begins nor ends a message in its time would hold
  // the next command too: it is given nothing more.
  s.stuck = true;
  raise_to(s.finished, s.last_said);
  return false;
}

void speechd_engine_stop() {
  speechd_state& s = st();
#ifdef TORVELIN_HAVE_SPEECHD
  if (s.connection && !s.stuck) speechd_lib().spd_cancel(s.connection);
#endif
  raise_to(s.finished, s.last_said);
}

void speechd_engine_end() {
  speechd_state& s = st();
#ifdef TORVELIN_HAVE_SPEECHD
  if (s.connection && s.stuck) {
    // Its close would wait for an answer that never comes: the line is cut
    // first, so the close finds it ended at once (a write to it is then an
    // error, not a signal).
    std::signal(SIGPIPE, SIG_IGN);
    shutdown(s.connection->socket, SHUT_RDWR);
  }
  if (s.connection) speechd_lib().spd_close(s.connection);
  s.connection = nullptr;
#endif
  s.last_said = 0;
  s.stuck = false;
}

const std::string& speechd_engine_error() {
  return st().error;
}

engine_failure speechd_engine_failure() {
  return st().failure;
}

bool speechd_engine_begun() {
  const speechd_state& s = st();
  return s.last_said != 0 && s.begun.load() >= s.last_said;
}

long speechd_engine_cancels() {
  return st().cancels.load();
}

}  // namespace speech
