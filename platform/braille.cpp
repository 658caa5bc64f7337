// braille: the braille display through BrlAPI (see braille.h).
#include "platform/braille.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/shared_library.h"
#include "platform/text.h"

extern "C" {
#include <brlapi.h>
}

namespace platform {

namespace {

// How long an absent display that was in use (or is asked for) waits
// between two attempts, in real milliseconds.
constexpr int64_t retry_interval_ms = 1000;

// How long braille_start waits for its attempt, in real milliseconds. A
// refused connection answers at once; a brltty whose display is not ready
// answers only when the display is there, and the attempt then goes on in
// the background (a busy machine may take a few hundred milliseconds to
// answer even with the display there).
constexpr int start_wait_ms = 500;

// How long braille_awaited counts on an attempt under way, in real
// milliseconds.
constexpr int64_t awaited_attempt_ms = 5000;

// How often the display's keys are read at most, in real milliseconds.
constexpr int64_t read_interval_ms = 5;

// One connection attempt, made on a thread of its own: BrlAPI's opening
// waits for the server without a time limit. Shared by the thread and the
// module; whoever comes last of the two drops it.
struct attempt {
  std::mutex lock;                    // guards the fields below
  std::condition_variable finished;   // told when done
  bool done = false;                  // the attempt has ended
  bool abandoned = false;             // the module no longer wants it
  brlapi_handle_t* handle = nullptr;  // the connection made, or null
  int fd = -1;                        // its socket
  int width = 0;                      // the display's cells
};

// The module's state: the connection and the line shown.
struct braille_state {
  brlapi_handle_t* handle = nullptr;  // the BrlAPI connection, or null
  int fd = -1;                        // its socket, for waiting
  int width = 0;                      // the display's cells
  std::shared_ptr<attempt> pending;   // an attempt under way, or null
  int64_t pending_since_ms = 0;       // real time the attempt began
  bool looked_for = false;            // an absent display is looked for again
  int64_t next_attempt_ms = 0;        // real time of the next attempt
  int64_t next_read_ms = 0;           // real time of the next read of the keys
  braille_line line;                  // the line shown last
  int offset = 0;                     // the first character of the window
};

braille_state& st() {
  static braille_state s;
  return s;
}

// The functions of BrlAPI this module calls.
#define TORVELIN_BRLAPI_FUNCTIONS(X) \
  X(brlapi_getHandleSize)            \
  X(brlapi__setExceptionHandler)     \
  X(brlapi__openConnection)          \
  X(brlapi__closeConnection)         \
  X(brlapi__getDisplaySize)          \
  X(brlapi__enterTtyModeWithPath)    \
  X(brlapi__write)                   \
  X(brlapi__readKey)

// BrlAPI, opened at the first attempt to reach a display: one pointer per
// function, typed as in brlapi.h.
struct brlapi_library {
  TORVELIN_BRLAPI_FUNCTIONS(TORVELIN_LIBRARY_FIELD)  // one pointer per function
  bool ready = false;                                // the library opened with every function
  std::string error;                                 // the loader's text when not ready
  std::once_flag once;                               // the one opening
};

// BrlAPI, or null when it is missing (then no display is ever reached).
const brlapi_library* brlapi_lib() {
  static brlapi_library lib;
  std::call_once(lib.once, [] {
    TORVELIN_FILL_LIBRARY_TABLE(lib, "libbrlapi.so.0.8", TORVELIN_BRLAPI_FUNCTIONS);
  });
  return lib.ready ? &lib : nullptr;
}

// BrlAPI's errors on the connection end it here, never the program.
void quiet_exception(brlapi_handle_t*, int, brlapi_packetType_t, const void*, size_t) {}

// A handle exists only once BrlAPI is open.
void close_handle(brlapi_handle_t* handle) {
  brlapi_lib()->brlapi__closeConnection(handle);
  std::free(handle);
}

void disconnect() {
  braille_state& s = st();
  if (s.handle == nullptr) return;
  close_handle(s.handle);
  s.handle = nullptr;
  s.fd = -1;
  s.width = 0;
}

// Writes the window of the kept line; a failed write ends the connection.
void write_window() {
  braille_state& s = st();
  if (s.handle == nullptr) return;
  const braille_view view = braille_view_of(s.line, s.width, s.offset);
  const std::string text = w1252_to_utf8(view.cells);
  brlapi_writeArguments_t args = BRLAPI_WRITEARGUMENTS_INITIALIZER;
  args.regionBegin = 1;
  args.regionSize = s.width;
  args.text = text.c_str();
  args.textSize = static_cast<int>(text.size());
  args.orMask = view.dots.data();
  args.cursor = BRLAPI_CURSOR_OFF;
  args.charset = const_cast<char*>("UTF-8");
  if (brlapi_lib()->brlapi__write(s.handle, &args) < 0) {
    disconnect();
    s.looked_for = true;
  }
}

// The attempt's thread: opens the connection, asks the display's size and
// takes its keys; hands the handle over, or closes it when abandoned.
void run_attempt(const std::shared_ptr<attempt>& a) {
  const brlapi_library* lib = brlapi_lib();
  brlapi_handle_t* handle = nullptr;
  if (lib != nullptr)
    handle = static_cast<brlapi_handle_t*>(std::malloc(lib->brlapi_getHandleSize()));
  int fd = -1;
  unsigned int x = 0;
  unsigned int y = 0;
  if (handle != nullptr) {
    lib->brlapi__setExceptionHandler(handle, quiet_exception);
    brlapi_connectionSettings_t settings = BRLAPI_SETTINGS_INITIALIZER;
    fd = lib->brlapi__openConnection(handle, &settings, nullptr);
    if (fd < 0) {
      std::free(handle);
      handle = nullptr;
    } else if (lib->brlapi__getDisplaySize(handle, &x, &y) < 0 || x == 0 ||
               lib->brlapi__enterTtyModeWithPath(handle, nullptr, 0, nullptr) < 0) {
      close_handle(handle);
      handle = nullptr;
    }
  }
  std::lock_guard<std::mutex> guard(a->lock);
  if (a->abandoned && handle != nullptr) {
    close_handle(handle);
    handle = nullptr;
  }
  a->handle = handle;
  a->fd = fd;
  a->width = static_cast<int>(x);
  a->done = true;
  a->finished.notify_all();
}

// Starts an attempt unless one is under way.
void begin_attempt() {
  braille_state& s = st();
  if (s.pending) return;
  // A brltty that dies must not end the program by a write on its socket.
  std::signal(SIGPIPE, SIG_IGN);
  s.pending = std::make_shared<attempt>();
  s.pending_since_ms = real_clock_ms();
  std::thread(run_attempt, s.pending).detach();
}

// Takes the result of a finished attempt: the display is then connected and
// shows the kept line. Waits at most wait_ms for it.
void take_attempt(int wait_ms) {
  braille_state& s = st();
  if (!s.pending) return;
  std::unique_lock<std::mutex> guard(s.pending->lock);
  if (!s.pending->finished.wait_for(guard, std::chrono::milliseconds(wait_ms),
                                    [&] { return s.pending->done; })) {
    return;
  }
  if (s.pending->handle != nullptr) {
    s.handle = s.pending->handle;
    s.fd = s.pending->fd;
    s.width = s.pending->width;
  }
  guard.unlock();
  s.pending.reset();
  if (s.handle == nullptr) return;
  s.offset = braille_first_offset(s.line, s.width);
  write_window();
}

// Drops an attempt under way: its thread closes what it opens.
void abandon_attempt() {
  braille_state& s = st();
  if (!s.pending) return;
  std::lock_guard<std::mutex> guard(s.pending->lock);
  s.pending->abandoned = true;
  if (s.pending->handle != nullptr) close_handle(s.pending->handle);
  s.pending->handle = nullptr;
  s.pending.reset();
}

// Looks for an absent display when it is looked for and an attempt is due.
void attempt_when_due() {
  braille_state& s = st();
  take_attempt(0);
  if (s.handle != nullptr || s.pending || !s.looked_for) return;
  const int64_t now = real_clock_ms();
  if (now < s.next_attempt_ms) return;
  s.next_attempt_ms = now + retry_interval_ms;
  begin_attempt();
}

void lose_display() {
  disconnect();
  braille_state& s = st();
  s.looked_for = true;
  s.next_attempt_ms = real_clock_ms() + retry_interval_ms;
}

}  // namespace

bool braille_use_from_text(const std::string& text, braille_use& use) {
  const std::string v = lower_text(text);
  if (v.empty() || v == "auto" || v == "automatico" || v == "autom\xE1tico") {
    use = braille_use::automatic;
  } else if (v == "s" || v == "sim") {
    use = braille_use::on;
  } else if (v == "n" || v == "nao" || v == "n\xE3o") {
    use = braille_use::off;
  } else {
    return false;
  }
  return true;
}

braille_view braille_view_of(const braille_line& line, int width, int offset) {
  braille_view view;
  if (width <= 0) return view;
  view.cells.assign(static_cast<size_t>(width), ' ');
  view.dots.assign(static_cast<size_t>(width), 0);
  const int length = static_cast<int>(line.text.size());
  for (int cell = 0; cell < width; ++cell) {
    const int at = offset + cell;
    if (at >= 0 && at < length)
      view.cells[static_cast<size_t>(cell)] = line.text[static_cast<size_t>(at)];
    const bool caret = line.caret >= 0 && at == line.caret;
    const bool marked =
        line.mark_begin >= 0 && at >= line.mark_begin && at < line.mark_begin + line.mark_length;
    if (caret || marked) view.dots[static_cast<size_t>(cell)] = braille_dots_7_8;
  }
  return view;
}

int braille_first_offset(const braille_line& line, int width) {
  if (width <= 0) return 0;
  const int place = line.caret >= 0 ? line.caret : std::max(line.mark_begin, 0);
  return place / width * width;
}

int braille_pan(int length, int width, int offset, int direction) {
  if (width <= 0) return offset;
  if (direction < 0) return offset >= width ? offset - width : offset;
  return offset + width < length ? offset + width : offset;
}

braille_command braille_command_of(uint64_t code) {
  braille_command c;
  if ((code & BRLAPI_KEY_TYPE_MASK) != BRLAPI_KEY_TYPE_CMD) return c;
  const uint64_t block = code & BRLAPI_KEY_CMD_BLK_MASK;
  const uint64_t argument = code & BRLAPI_KEY_CMD_ARG_MASK;
  if (block == BRLAPI_KEY_CMD_ROUTE) {
    c.what = braille_command::kind::route;
    c.cell = static_cast<int>(argument);
    return c;
  }
  if (block != 0) return c;
  switch (code & BRLAPI_KEY_CODE_MASK) {
    case BRLAPI_KEY_CMD_LNUP:
      c.what = braille_command::kind::line_up;
      break;
    case BRLAPI_KEY_CMD_LNDN:
      c.what = braille_command::kind::line_down;
      break;
    case BRLAPI_KEY_CMD_FWINLT:
      c.what = braille_command::kind::pan_left;
      break;
    case BRLAPI_KEY_CMD_FWINRT:
      c.what = braille_command::kind::pan_right;
      break;
    default:
      break;
  }
  return c;
}

bool braille_start(braille_use use) {
  braille_stop();
  braille_state& s = st();
  if (use == braille_use::off) return false;
  begin_attempt();
  take_attempt(start_wait_ms);
  // A brltty that answered, even without its display yet, is looked for.
  s.looked_for = use == braille_use::on || s.handle != nullptr || s.pending != nullptr;
  s.next_attempt_ms = real_clock_ms() + retry_interval_ms;
  return s.handle != nullptr;
}

void braille_stop() {
  abandon_attempt();
  disconnect();
  braille_state& s = st();
  s.looked_for = false;
}

bool braille_awaited() {
  const braille_state& s = st();
  return s.handle != nullptr ||
         (s.pending && real_clock_ms() - s.pending_since_ms < awaited_attempt_ms);
}

bool braille_connected() {
  return st().handle != nullptr;
}

int braille_width() {
  return st().width;
}

void braille_show(const braille_line& line) {
  braille_state& s = st();
  s.line = line;
  s.offset = braille_first_offset(line, s.width);
  write_window();
}

const braille_line& braille_shown_line() {
  return st().line;
}

int braille_offset() {
  return st().offset;
}

bool braille_next_command(braille_command& command) {
  braille_state& s = st();
  // The console pumps far more often than a hand presses keys: the display
  // is read at most once every read_interval_ms.
  const int64_t now = real_clock_ms();
  if (now < s.next_read_ms) return false;
  s.next_read_ms = now + read_interval_ms;
  attempt_when_due();
  while (s.handle != nullptr) {
    brlapi_keyCode_t code = 0;
    const int got = brlapi_lib()->brlapi__readKey(s.handle, 0, &code);
    if (got < 0) {
      lose_display();
      return false;
    }
    if (got == 0) return false;
    braille_command c = braille_command_of(code);
    if (c.what == braille_command::kind::pan_left || c.what == braille_command::kind::pan_right) {
      const int direction = c.what == braille_command::kind::pan_left ? -1 : 1;
      s.offset = braille_pan(static_cast<int>(s.line.text.size()), s.width, s.offset, direction);
      write_window();
      continue;
    }
    if (c.what == braille_command::kind::none) continue;
    if (c.what == braille_command::kind::route) c.cell += s.offset;
    command = c;
    return true;
  }
  return false;
}

bool braille_wait(int ms) {
  braille_state& s = st();
  if (s.fd < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
    return false;
  }
  pollfd p{s.fd, POLLIN, 0};
  return ::poll(&p, 1, std::max(ms, 0)) > 0;
}

}  // namespace platform
