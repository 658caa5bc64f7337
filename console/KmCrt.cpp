// KmCrt: the character console (see KmCrt.h).
#include "console/KmCrt.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/keyscript.h"
#include "platform/msgbox.h"
#include "platform/profile.h"

namespace {

constexpr int grid_cells = screen_columns * screen_rows;

// Braille chord bits: dots 1-6 are bits 0-5, the space bar bit 6.
//   bit  6     5  4  3  2  1  0
//        space d6 d5 d4 d3 d2 d1
constexpr unsigned space_bar_bit = 64;

screen_settings default_screen_settings() {
  screen_settings s{};
  for (int i = 0; i < 16; ++i) s.colour_map[i] = static_cast<uint8_t>(i);
  s.first_attribute = 0x07;
  s.magnifier_factor = 2;
  s.font_width = 13;
  s.font_height = 28;
  return s;
}

// The whole console state.
struct console_state {
  console_state() {
    std::memset(chars, ' ', sizeof chars);
    std::memset(attrs, 0x07, sizeof attrs);
  }

  std::unique_ptr<display_backend> backend;  // the display in use
  bool created = false;                      // window and grids exist
  bool finished = false;                     // the end of the program has been handled
  uint8_t chars[grid_cells];                 // char_grid, row-major
  uint8_t attrs[grid_cells];                 // attr_grid, parallel
  uint8_t attribute = 0x07;                  // current_attribute
  text_window_rect window{0, 0, screen_columns - 1, screen_rows - 1};  // text_window
  int cursor_x = 0;                                      // cursor column, window-relative, 0-based
  int cursor_y = 0;                                      // cursor row, window-relative, 0-based
  screen_settings settings = default_screen_settings();  // screen settings taken at creation
  bool caret_forced = false;                             // caret_on is in force
  bool waiting_for_key = false;                          // wait_key is waiting
  bool has_focus = true;                                 // the console has the keyboard focus
  bool caret_shown = false;                              // the caret is on screen
  std::string caption;                                   // window_caption
  wave_done_fn wave_done = nullptr;                      // wave_done_handler slot
  bool wave_done_enabled = false;                        // ... and its enabled flag
  bool tone_playing = false;                             // a looping tone plays
  int tone_frequency = 0;                                // its frequency
  int64_t tone_started = 0;                              // its start on the program clock
  tone_observer_fn tone_observer = nullptr;              // told of each tone at its end
  console_exit_fn exit_hook = nullptr;                   // how the program ends (null: std::exit)
  std::streambuf* saved_cout = nullptr;                  // std::cout's buffer before binding
  std::streambuf* saved_cin = nullptr;                   // std::cin's buffer before binding
  console_end_action end_actions[8] = {};                // run once at the end
  int end_action_count = 0;                              // used entries of end_actions
  // Key queue.
  uint8_t queue[key_queue_capacity];  // key_queue, first in first out
  int queue_count = 0;                // bytes queued
  unsigned held_mods = 0;             // modifier bits of the latest keyboard event
  // Braille.
  int braille = 0;                 // braille_mode
  unsigned braille_chord = 0;      // bits pressed since the last character
  unsigned braille_keys_down = 0;  // bits still held
  bool capital_pending = false;    // one capital sign read
  bool capital_lock = false;       // two capital signs read
  bool number_mode = false;        // number sign read
  bool no_chords_said = false;     // the note that chords cannot be typed here was written
  bool break_handling = true;      // Ctrl+Break ends the program; system keys filtered
};

console_state state;

// Special keys: virtual key, code, code with Ctrl.
struct special_key {
  int key;       // virtual key
  uint8_t code;  // code without Ctrl
  uint8_t ctrl;  // code with Ctrl held
};

constexpr special_key special_key_table[] = {
    {vk_f1, 59, 94},      {vk_f1 + 1, 60, 95},  {vk_f1 + 2, 61, 96},  {vk_f1 + 3, 62, 97},
    {vk_f1 + 4, 63, 98},  {vk_f1 + 5, 64, 99},  {vk_f1 + 6, 65, 100}, {vk_f1 + 7, 66, 101},
    {vk_f1 + 8, 67, 102}, {vk_f1 + 9, 68, 103}, {vk_f11, 69, 104},    {vk_f12, 70, 105},
    {vk_insert, 82, 255}, {vk_delete, 83, 83},  {vk_home, 71, 119},   {vk_end, 79, 117},
    {vk_prior, 73, 132},  {vk_next, 81, 118},   {vk_up, 72, 113},     {vk_down, 80, 114},
    {vk_left, 75, 115},   {vk_right, 77, 116},
};

constexpr uint8_t letter_scan_codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// Digit 0 ... 9.
constexpr uint8_t alt_digit_codes[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

// Windows-1252 characters of the 64 dot patterns (dot 1 = bit 0 ... dot 6 = bit 5).
constexpr uint8_t braille_table[64] = {
    ' ',  'a',  ',',  'b',  '\'', 'k', ';', 'l',  '^',  'c',  'i',  'f',  0xED, 'm', 's',  'p',
    '~',  'e',  ':',  'h',  '*',  'o', '!', 'r',  0xAC, 'd',  'j',  'g',  0xE3, 'n', 't',  'q',
    0xFD, 0xE2, '?',  0xEA, '-',  'u', '"', 'v',  '{',  0xEE, 0xF5, 0xE0, 0xF3, 'x', 0xE8, 0xE7,
    '$',  0xFB, 0xFF, 0xFC, '}',  'z', '=', 0xE1, '_',  0xF4, 'w',  0xEF, '#',  'y', 0xFA, 0xE9,
};

int window_width() {
  return state.window.right - state.window.left + 1;
}
int window_height() {
  return state.window.bottom - state.window.top + 1;
}

bool ctrl_held(unsigned mods) {
  return mods & mod_ctrl;
}

void fill_grid() {
  std::memset(state.chars, ' ', sizeof state.chars);
  std::memset(state.attrs, state.attribute, sizeof state.attrs);
}

// --- drawing -----------------------------------------------------------------

// Repaints cells [first, end) of absolute grid row `row`.
void repaint(int row, int first, int end) {
  // Spans use absolute grid columns and are clipped to the grid, so repaint(3, -2, 5) draws
  // columns 0 to 4 of row 3. Nothing is drawn before the window exists or when the span is empty.
  if (!state.created || !state.backend || first >= end) return;
  first = std::max(first, 0);
  end = std::min(end, screen_columns);
  if (first >= end) return;
  // Start of the span in the row-major grids; the chars and attrs pointers handed to the backend
  // both begin at this cell.
  const int at = row * screen_columns + first;
  state.backend->draw_span(row, first, end, state.chars + at, state.attrs + at);
}

void repaint_all() {
  for (int r = 0; r < screen_rows; ++r) repaint(r, 0, screen_columns);
}

void present() {
  if (state.created && state.backend) state.backend->present();
}

// --- caret -------------------------------------------------------------------

void show_caret() {
  // The caret_shown flag makes repeated calls harmless. The cursor is clamped because
  // console_write can leave cursor_x equal to the window width after the last column is filled.
  // With a window of columns 0 to 79 and cursor_x 80, the caret goes to column 79.
  if (state.caret_shown || !state.created || !state.backend) return;
  const int col = std::min(state.window.left + state.cursor_x, screen_columns - 1);
  const int row = std::min(state.window.top + state.cursor_y, screen_rows - 1);
  state.backend->set_caret(true, col, row);
  // Presented at once, so the caret appears even when no further drawing follows, as during a key
  // wait.
  state.backend->present();
  state.caret_shown = true;
}

void hide_caret() {
  // Only a caret known to be shown is removed. When there is no backend, only the flag is cleared.
  if (!state.caret_shown) return;
  if (state.backend) {
    state.backend->set_caret(false, 0, 0);
    state.backend->present();
  }
  state.caret_shown = false;
}

// --- writing -----------------------------------------------------------------

// Moves to a new line below, scrolling the text window at its last row.
// span_first / span_end: the span of the row being left that needs repainting.
void new_line(int& span_first, int& span_end) {
  // console_write repaints only the row the cursor ends on, so the row being left must be drawn
  // here, before cursor_y moves.
  repaint(state.window.top + state.cursor_y, state.window.left + span_first,
          state.window.left + span_end);
  // The new row has nothing written yet, so its span starts empty.
  span_first = span_end = 0;
  ++state.cursor_y;
  if (state.cursor_y < window_height()) return;
  // At the last row the window scrolls up by one. Each row from top to bottom-1 takes the window's
  // columns of the row below. For a window of rows 5 to 9, rows 5 to 8 get the old rows 6 to 9,
  // and row 9 is blanked with the current attribute. Columns outside the window are left as they
  // were.
  state.cursor_y = window_height() - 1;
  const int w = window_width();
  for (int r = state.window.top; r < state.window.bottom; ++r) {
    const int to = r * screen_columns + state.window.left;
    std::memmove(state.chars + to, state.chars + to + screen_columns, w);
    std::memmove(state.attrs + to, state.attrs + to + screen_columns, w);
  }
  const int last = state.window.bottom * screen_columns + state.window.left;
  std::memset(state.chars + last, ' ', w);
  std::memset(state.attrs + last, state.attribute, w);
  // The text window's area is drawn again (pixel copy is a backend matter).
  for (int r = state.window.top; r <= state.window.bottom; ++r) {
    repaint(r, state.window.left, state.window.right + 1);
  }
  present();
}

// --- keys --------------------------------------------------------------------

void push_key(uint8_t b) {
  // When the queue is full the byte is dropped without notice. Callers that push two-byte codes
  // check for two free slots first.
  if (state.queue_count < key_queue_capacity) state.queue[state.queue_count++] = b;
}

// The chord keys F, D, S and J, K, L give dots 1 to 6, and the space bar gives bit 6. A chord of F
// and J is 1|8 = 9, which indexes braille_table[9]. Every other key gives 0, so it is no chord
// key.
unsigned braille_bit(int key) {
  switch (key) {
    case vk_a + ('F' - 'A'):
      return 1;
    case vk_a + ('D' - 'A'):
      return 2;
    case vk_a + ('S' - 'A'):
      return 4;
    case vk_a + ('J' - 'A'):
      return 8;
    case vk_a + ('K' - 'A'):
      return 16;
    case vk_a + ('L' - 'A'):
      return 32;
    case vk_space:
      return space_bar_bit;
    default:
      return 0;
  }
}

bool is_letter_key(int key) {
  return key >= vk_a && key < vk_a + 26;
}

void clear_signs() {
  state.number_mode = false;
  state.capital_pending = false;
  state.capital_lock = false;
}

// Sign rules of mode 2; false when the character is swallowed.
bool apply_signs(uint8_t& ch) {
  // Number mode turns 'a' to 'i' into '1' to '9', 'j' into '0' and '\'' into '.'; '~' ends number
  // mode. Capitals are applied after this, so converted digits are never raised. A single '{'
  // capitalises the next letter only; a second '{' while one is pending locks capitals until
  // clear_signs runs. Any queued character clears the pending capital but not the lock.
  if (state.number_mode) {
    if (ch == '\'') {
      ch = '.';
    } else if (ch >= 'a' && ch <= 'i') {
      ch = static_cast<uint8_t>('1' + (ch - 'a'));
    } else if (ch == 'j') {
      ch = '0';
    } else if (ch == '~') {
      state.number_mode = false;
    }
  }
  if ((state.capital_pending || state.capital_lock) && ch >= 'a' && ch <= 'z') {
    ch = static_cast<uint8_t>(ch - 32);
  }
  // The number sign and the capital sign change the mode and are never queued themselves.
  if (ch == '#') {
    state.number_mode = true;
    return false;
  }
  if (ch == '{') {
    if (state.capital_pending) state.capital_lock = true;
    state.capital_pending = true;
    return false;
  }
  state.capital_pending = false;
  return true;
}

// Blocks for ms milliseconds, because pause_ms also pumps events. A tone already playing is
// stopped first by start_tone.
void tone_for(int frequency, int ms) {
  start_tone(frequency);
  pause_ms(ms);
  stop_tone();
}

// --- script, waits and the end -------------------------------------------------

bool is_headless() {
  // The headless display is recognised only by its backend name string.
  return state.backend && std::strcmp(state.backend->name(), "headless") == 0;
}

// A dump step writes the current character grid. Every other step replays its recorded events as
// though the display had sent them.
void perform_step(const key_step& step) {
  if (step.what == key_step::kind::dump) {
    screen_dump_write(state.chars);
    return;
  }
  for (const display_event& e : step.events) dispatch_display_event(e);
}

// Takes the script's timed keys that are due, whatever the program is doing.
void play_due_script_steps() {
  // Steps are taken with false as keyscript_next's second argument, while wait_key passes true.
  if (!keyscript_active()) return;
  key_step step;
  while (keyscript_next(clock_ms(), false, step)) perform_step(step);
}

// Handles the end of the program once: last screen, backend restored, end actions.
void finish_program() {
  // Reached from both end_program and the atexit handler; the finished flag makes only the first
  // call act. Order: the tone stops, the last screen is dumped, the display closes, end actions
  // run in the order they were added, then cout and cin get their saved buffers back.
  if (state.finished) return;
  state.finished = true;
  if (state.tone_playing) stop_tone();
  if (screen_dump_active()) {
    screen_dump_write(state.chars);
    screen_dump_close();
  }
  if (state.backend && state.created) state.backend->close();
  state.created = false;
  for (int i = 0; i < state.end_action_count; ++i) state.end_actions[i]();
  // The standard streams outlive this module's buffers: give theirs back.
  if (state.saved_cout) std::cout.rdbuf(state.saved_cout);
  if (state.saved_cin) std::cin.rdbuf(state.saved_cin);
  state.saved_cout = state.saved_cin = nullptr;
}

// The exit hook runs after everything has been finished and stdout flushed. If the hook returns,
// std::exit still ends the program with the same code.
[[noreturn]] void end_program(int code) {
  finish_program();
  std::fflush(stdout);
  if (state.exit_hook) state.exit_hook(code);
  std::exit(code);
}

// Registered with std::atexit by console_start, so it runs when the program leaves without
// end_program. break_handling is turned off first, so a vk_cancel key handled during the end does
// not call terminate_program again.
void at_exit_handler() {
  if (state.finished) return;
  if (state.created) set_window_caption("Programa terminado");
  state.break_handling = false;
  finish_program();
}

// Installed as the message-box handler by console_use_backend. When the backend does not show the
// box itself, the text goes to the console and the call blocks until a 13 byte (carriage return)
// is read.
void show_console_message_box(const std::string& caption, const std::string& text) {
  if (state.backend && state.backend->message_box(caption, text)) return;
  console_output("\r\n" + caption + ": " + text + "\r\n");
  while (wait_key() != 13) {
  }
}

// --- standard streams ------------------------------------------------------

// Output stream buffer: 128 bytes, emptied into the console at every write.
class console_out_buf : public std::streambuf {
 public:
  // The put area is the 128-byte buffer; flush_out empties it into console_write.
  console_out_buf() { setp(buffer, buffer + sizeof buffer); }

 protected:
  // Called when the buffer is full. The collected bytes are written, then ch is stored as the
  // first byte of the emptied buffer. At eof 0 is returned, which is not eof, so the stream sees
  // success.
  int overflow(int ch) override {
    flush_out();
    if (ch != traits_type::eof()) {
      *pptr() = static_cast<char>(ch);
      pbump(1);
    }
    return ch == traits_type::eof() ? 0 : ch;
  }
  // Besides writing, key_available pumps events and due script steps after each flush, because
  // unitbuf makes every output operation reach this point.
  int sync() override {
    flush_out();
    key_available();
    return 0;
  }

 private:
  void flush_out() {
    const std::ptrdiff_t n = pptr() - pbase();
    if (n > 0) console_write(pbase(), static_cast<size_t>(n));
    setp(buffer, buffer + sizeof buffer);
  }
  char buffer[128];  // collected output
};

// Input stream buffer: refilled a line at a time by console_read_line; the
// line end 13 10 reaches the reader as "\n".
class console_in_buf : public std::streambuf {
 protected:
  // A whole line is read with echo through console_read_line, which blocks on keys. For a typed
  // "ab" and Enter, the buffer holds "ab" 13 10 with n 4, and becomes "ab\n" with n 3. A read of 0
  // bytes reports eof.
  int underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    uint16_t n = console_read_line(buffer, sizeof buffer);
    if (n >= 2 && buffer[n - 2] == 13) {
      buffer[n - 2] = '\n';
      --n;
    }
    setg(buffer, buffer, buffer + n);
    return n ? traits_type::to_int_type(*gptr()) : traits_type::eof();
  }

 private:
  char buffer[128];  // the line read
};

// The console's own output stream: each output operation flushes.
struct console_ostream : std::ostream {
  // unitbuf makes each output operation call sync, so the text reaches the grid without an
  // explicit flush.
  explicit console_ostream(std::streambuf* buf) : std::ostream(buf) { setf(std::ios::unitbuf); }
};

// out_buf and in_buf are shared: std::cout and std::cin are bound to these same buffers by
// console_bind_standard_streams, beside out_stream and in_stream.
console_out_buf out_buf;
console_in_buf in_buf;
console_ostream out_stream(&out_buf);
std::istream in_stream(&in_buf);

// readlink does not add a terminating zero, so only the returned n bytes are used. The result
// serves as the first window caption.
std::string program_path() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("torvelin");
}

// Integer conversion of the settings: leading blanks, optional sign, digits;
// stops at the first other character. complete: the whole text was a number.
int leading_int(const std::string& s, bool& complete) {
  // Digits stop accumulating once v reaches 1e11, so v cannot overflow, and the result is then
  // clamped to ±2147483647. Examples: " -12x" gives -12 with complete false; "" gives 0 with
  // complete false; "99999999999999" gives 2147483647.
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (v < 100000000000LL) v = v * 10 + (s[i] - '0');
    ++i;
    ++digits;
  }
  complete = digits > 0 && i == s.size();
  v = std::clamp(v, -2147483647LL, 2147483647LL);
  return static_cast<int>(negative ? -v : v);
}

int leading_int(const std::string& s) {
  bool complete;
  return leading_int(s, complete);
}

// Every byte up to and including the space is trimmed from both ends, control characters included.
std::string trim_blanks(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// A screen setting as GetPrivateProfileString returns it: the value when the
// key is present, else the default; cut to max characters.
std::string setting(const char* section, const char* key, const std::string& fallback,
                    size_t max = 80) {
  // The max limit cuts the value in bytes; AMPLIF passes 1, so only its first character is kept.
  std::string v;
  if (!find_family_setting(section, key, v)) v = fallback;
  if (v.size() > max) v.resize(max);
  return v;
}

// Only ASCII a to z are raised. An empty string gives 0, which matches no letter test.
uint8_t upper_first(const std::string& s) {
  if (s.empty()) return 0;
  const uint8_t c = static_cast<uint8_t>(s[0]);
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c;
}

}  // namespace

// ---------------------------------------------------------------------------
// Start and end.

int console_start(const console_options& options) {
  // The console window is not opened here; ensure_console opens it on first output or key check.
  // Start returns 2 when the key script, the screen dump or the audio capture cannot be set up,
  // before streams are bound or the exit handler registered, and returns 0 otherwise.
  apply_console_options(options);
  state.caption = program_path();
  console_use_backend(create_display(options));
  if (!options.keys_file.empty()) {
    std::vector<key_step> steps;
    std::string error;
    if (!load_key_script(options.keys_file, steps, error)) {
      std::fprintf(stderr, "torvelin: %s\n", error.c_str());
      return 2;
    }
    keyscript_start(std::move(steps));
  }
  if (!options.screen_dump_file.empty()) {
    std::string error;
    if (!screen_dump_open(options.screen_dump_file, error)) {
      std::fprintf(stderr, "torvelin: %s\n", error.c_str());
      return 2;
    }
  }
  // Audio reads the program clock, so the virtual time set for the headless display also paces
  // sound.
  audio_set_clock(&clock_ms);
  // Headless runs on virtual time: sound keeps the designed timing unheard.
  if (options.no_sound || (is_headless() && options.audio_capture_file.empty())) {
    audio_start(audio_backend::null);
  } else if (!options.audio_capture_file.empty()) {
    if (!audio_start(audio_backend::capture, options.audio_capture_file)) {
      std::fprintf(stderr, "torvelin: cannot create the audio capture %s\n",
                   options.audio_capture_file.c_str());
      return 2;
    }
  } else {
    audio_start(audio_backend::sdl);
  }
  // Binding and the atexit registration happen only on a successful start.
  console_bind_standard_streams();
  std::atexit(&at_exit_handler);
  return 0;
}

// A backend already open is closed, and created is cleared, so the next ensure_console opens the
// new one. Choosing headless switches the clock to virtual time.
void console_use_backend(std::unique_ptr<display_backend> backend) {
  msgbox_set_handler(&show_console_message_box);
  if (state.backend && state.created) state.backend->close();
  state.created = false;
  state.backend = std::move(backend);
  if (is_headless()) clock_set_virtual(true);
}

display_backend* console_backend() {
  return state.backend.get();
}

// The tone stops through audio_loop_stop directly, so the tone observer is not told of it.
// Assigning a fresh console_state resets grids, queue, braille state, flags and saved stream
// pointers, keeping only the exit hook. Because finished is reset too, a later ensure_console can
// open a console again.
void console_shutdown() {
  if (state.tone_playing) {
    audio_loop_stop();
    state.tone_playing = false;
  }
  if (state.backend && state.created) state.backend->close();
  if (state.saved_cout) std::cout.rdbuf(state.saved_cout);
  if (state.saved_cin) std::cin.rdbuf(state.saved_cin);
  const console_exit_fn hook = state.exit_hook;
  state = console_state();
  state.exit_hook = hook;
  keyscript_stop();
  screen_dump_close();
  clipboard_clear();
  msgbox_set_handler(nullptr);
}

bool console_created() {
  return state.created;
}

// Opens the console lazily. After finish_program it never reopens, because finished stays set.
// Without a backend the headless one is created. A work area that cannot be read, or is not
// positive, falls back to 1024×734.
void ensure_console() {
  if (state.created || state.finished) return;
  if (!state.backend) state.backend = display_headless_create();
  int work_w = 1024, work_h = 734;
  if (!state.backend->work_area(work_w, work_h) || work_w <= 0 || work_h <= 0) {
    work_w = 1024;
    work_h = 734;
  }
  state.settings = load_screen_settings(work_w, work_h);
  state.attribute = state.settings.first_attribute;
  display_settings ds;
  ds.font_name = state.settings.font_name;
  ds.font_width = state.settings.font_width;
  ds.font_height = state.settings.font_height;
  ds.start_maximised = state.settings.start_maximised;
  ds.magnifier_factor = state.settings.magnifier_factor;
  ds.scroll_by_pixel_copy = state.settings.scroll_by_pixel_copy;
  ds.caption = state.caption;
  std::string why;
  // Each failure logs the backend's name and reason, then moves to the backend created after it,
  // re-checking for headless so virtual time is set.
  while (!state.backend->open(ds, &why)) {
    // The next backend is tried: the terminal after the window, then headless
    // (which always opens).
    const std::string failed = state.backend->name();
    std::fprintf(stderr, "torvelin: the %s display cannot start (%s)\n", failed.c_str(),
                 why.c_str());
    state.backend = create_display_after(failed);
    if (is_headless()) clock_set_virtual(true);
    why.clear();
  }
  uint8_t map[16];
  // state.settings was replaced above, so palette_index_of already reads the loaded colour map;
  // this order matters.
  for (int i = 0; i < 16; ++i) map[i] = static_cast<uint8_t>(palette_index_of(i));
  state.backend->set_colour_map(map);
  state.created = true;
  state.has_focus = state.backend->has_focus();
  // Filled after the attribute is taken from the settings, so the blank screen carries the
  // configured colours.
  fill_grid();
  state.window = {0, 0, screen_columns - 1, screen_rows - 1};
  state.cursor_x = state.cursor_y = 0;
  repaint_all();
  present();
  // Called after created is set, so the note about missing key releases can be written into the
  // new console. Turning a mode on plays its tones here.
  set_braille_mode(state.settings.braille_mode);
}

// Queued keys are read off until none remain, with events pumped at each check, before the program
// ends with code 0.
void close_console_and_exit() {
  if (state.created) {
    while (key_available()) wait_key();
    hide_caret();
  }
  end_program(0);
}

// Ends with exit code 255. The caret is hidden only when a key wait had shown it with focus.
void terminate_program() {
  if (state.has_focus && state.waiting_for_key) hide_caret();
  end_program(255);
}

void set_console_exit_hook(console_exit_fn hook) {
  state.exit_hook = hook;
}

// At most eight actions are kept; later ones are dropped silently.
void add_console_end_action(console_end_action action) {
  if (state.end_action_count < 8) state.end_actions[state.end_action_count++] = action;
}

// ---------------------------------------------------------------------------
// Output.

void console_write(const char* bytes, size_t count) {
  // Byte 7 beeps. Byte 8 erases the cell to its left, but never past the window's first column.
  // Byte 10 moves to a new line at column 0. Byte 13 returns to column 0. Other bytes below 32 are
  // ignored. Wrapping is deferred: after the last column cursor_x equals the width, and the move
  // to the next row happens only when another printable byte arrives. With width 80, 80 characters
  // leave cursor_x at 80, and the 81st goes to the next row's column 0.
  ensure_console();
  if (!state.created) return;
  // The span holds the window-relative columns changed on the current row. A backspace from column
  // 5 gives the span [4, 5).
  int span_first = state.cursor_x, span_end = state.cursor_x;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b == 7) {
      if (state.backend) state.backend->beep();
    } else if (b == 8) {
      if (state.cursor_x > 0) {
        --state.cursor_x;
        const int at = (state.window.top + state.cursor_y) * screen_columns + state.window.left +
                       state.cursor_x;
        state.chars[at] = ' ';
        state.attrs[at] = state.attribute;
        span_first = std::min(span_first, state.cursor_x);
      }
    } else if (b == 10) {
      new_line(span_first, span_end);
      state.cursor_x = 0;
    } else if (b == 13) {
      state.cursor_x = 0;
    } else if (b >= 32) {
      if (state.cursor_x == window_width()) {
        state.cursor_x = 0;
        new_line(span_first, span_end);
      }
      const int at =
          (state.window.top + state.cursor_y) * screen_columns + state.window.left + state.cursor_x;
      state.chars[at] = b;
      state.attrs[at] = state.attribute;
      // After a carriage return the cell may lie left of the span begun at
      // the first cursor column: the span grows to take it in.
      span_first = std::min(span_first, state.cursor_x);
      ++state.cursor_x;
      span_end = std::max(span_end, state.cursor_x);
    }
  }
  // One repaint of the row the cursor ends on and one present per call, however many bytes were
  // written.
  repaint(state.window.top + state.cursor_y, state.window.left + span_first,
          state.window.left + span_end);
  present();
}

void console_write_char(uint8_t byte) {
  const char c = static_cast<char>(byte);
  console_write(&c, 1);
}

// After writing, events and due script steps are pumped through key_available.
void console_output(std::string_view text) {
  console_write(text.data(), text.size());
  key_available();
}

// Takes 1-based values and clamps them into the window. In an 80×25 window, set_cursor(0, 100)
// gives cursor_x 0 and cursor_y 24.
void set_cursor(int column, int row) {
  state.cursor_x = std::clamp(column, 1, window_width()) - 1;
  state.cursor_y = std::clamp(row, 1, window_height()) - 1;
}

// Can return the width plus one right after a full line, because of the deferred wrap in
// console_write.
int cursor_column() {
  return state.cursor_x + 1;
}
int cursor_row() {
  return state.cursor_y + 1;
}

// Arguments are 1-based and inclusive; right is kept at least left and bottom at least top. For
// (70, 1, 10, 5) both left and right become 70, a window one column wide. The cursor goes home,
// and nothing is repainted.
void set_text_window(int left, int top, int right, int bottom) {
  // Kept inside the grid so that no write can leave it.
  left = std::clamp(left, 1, screen_columns);
  top = std::clamp(top, 1, screen_rows);
  right = std::clamp(right, left, screen_columns);
  bottom = std::clamp(bottom, top, screen_rows);
  state.window = {left - 1, top - 1, right - 1, bottom - 1};
  state.cursor_x = state.cursor_y = 0;
}

const text_window_rect& text_window() {
  return state.window;
}

// Only the window's cells are blanked, with the current attribute, but the whole grid is
// repainted.
void clear_text_window() {
  ensure_console();
  if (!state.created) return;
  for (int r = state.window.top; r <= state.window.bottom; ++r) {
    const int at = r * screen_columns + state.window.left;
    std::memset(state.chars + at, ' ', window_width());
    std::memset(state.attrs + at, state.attribute, window_width());
  }
  state.cursor_x = state.cursor_y = 0;
  repaint_all();
  present();
}

// Blanks from the cursor to the window's right edge on the cursor's row.
void clear_to_end_of_line() {
  ensure_console();
  if (!state.created) return;
  const int row = state.window.top + state.cursor_y;
  for (int x = state.cursor_x; x < window_width(); ++x) {
    const int at = row * screen_columns + state.window.left + x;
    state.chars[at] = ' ';
    state.attrs[at] = state.attribute;
  }
  repaint(row, state.window.left + state.cursor_x, screen_columns);
  present();
}

// The reference lets callers write the attribute directly, bypassing the colours_fixed check of
// the setters.
uint8_t& current_attribute() {
  return state.attribute;
}

// The low nibble is the foreground and the high nibble the background. ensure_console comes first,
// so the attribute loaded when the console opens cannot overwrite the colour set here. With
// attribute 0x17 and code 0x0E, the result is 0x1E.
void set_fore_colour(uint8_t code) {
  ensure_console();
  if (state.settings.colours_fixed) return;
  state.attribute = static_cast<uint8_t>((state.attribute & 0xF0) | (code & 0x0F));
}

void set_back_colour(uint8_t code) {
  ensure_console();
  if (state.settings.colours_fixed) return;
  // Only the low four bits of code survive the shift and mask: code 0x12 gives a background of
  // 0x20.
  state.attribute = static_cast<uint8_t>((state.attribute & 0x0F) | ((code * 16) & 0xF0));
}

namespace {
// Grid index of a window-relative 1-based cell; -1 outside the grid.
int cell_index(int column, int row) {
  // Only the grid bounds are checked, not the window's. With a window whose left is 10, column 0
  // reads grid column 9.
  const int x = state.window.left + column - 1;
  const int y = state.window.top + row - 1;
  if (x < 0 || x >= screen_columns || y < 0 || y >= screen_rows) return -1;
  return y * screen_columns + x;
}
}  // namespace

// Reads give a blank character, and attr_at gives 0, for cells outside the grid or before the
// console exists.
uint8_t char_at(int column, int row) {
  const int i = cell_index(column, row);
  return i < 0 || !state.created ? ' ' : state.chars[i];
}

uint8_t attr_at(int column, int row) {
  const int i = cell_index(column, row);
  return i < 0 || !state.created ? 0 : state.attrs[i];
}

// Raw row-major grids of screen_columns × screen_rows bytes, valid for the life of the module.
const uint8_t* console_chars() {
  return state.chars;
}
const uint8_t* console_attrs() {
  return state.attrs;
}

// The code is masked to 0–15. Map entries above 15, which a TABCORES value can set, are read as 0.
int palette_index_of(int colour_code) {
  const int m = state.settings.colour_map[colour_code & 15];
  return m <= 15 ? m : 0;
}

// A forced caret stays until caret_off, or until wait_key clears it at its start.
void caret_on() {
  if (!state.caret_forced) show_caret();
  state.caret_forced = true;
}

void caret_off() {
  if (state.caret_forced) hide_caret();
  state.caret_forced = false;
}

bool caret_visible() {
  return state.caret_shown;
}

// The caption is trimmed and cut to 140 characters plus "...", 143 in all. It is stored even
// before the window exists, and ensure_console passes it when opening.
void set_window_caption(const std::string& text) {
  std::string t = trim_blanks(text);
  if (t.size() > 140) t = t.substr(0, 140) + "...";
  state.caption = t;
  if (state.created && state.backend) state.backend->set_caption(t);
}

const std::string& window_caption() {
  return state.caption;
}

// ---------------------------------------------------------------------------
// Services.

void pause_ms(int ms) {
  // Sleeps between 0 and 65535 ms on the program clock, then pumps; pump_console_messages pumps a
  // second time.
  clock_sleep_ms(std::clamp(ms, 0, 65535));
  pump_all_messages();
  pump_console_messages();
}

// The wait is shortened to the next script step and the next audio finish. With now 1000, max_ms
// 50 and a step due at 1020, the backend waits 20 ms. A due time at or before now is ignored. A
// finish time already past gives a wait of 0.
void wait_for_message(int max_ms) {
  if (!state.backend) {
    clock_sleep_ms(max_ms);
    return;
  }
  const int64_t now = clock_ms();
  int64_t until = now + std::max(max_ms, 0);
  // A script step falling due ends the wait early; one already due but not
  // taken yet (a dump waits for a key wait) must not stop time from passing.
  const int64_t due = keyscript_due_ms();
  if (due > now) until = std::min(until, due);
  const int64_t finish = audio_next_finish_ms();
  if (finish >= 0) until = std::min(until, std::max(finish, now));
  display_event e;
  if (state.backend->wait_event(e, static_cast<int>(until - now))) dispatch_display_event(e);
  pump_all_messages();
}

void console_wake() {
  if (state.backend) state.backend->wake();
}

// Events and script steps are taken only while the console exists. The wave-done handler is called
// on every pump while it is enabled.
void pump_all_messages() {
  if (state.backend && state.created) {
    display_event e;
    while (state.backend->poll_event(e)) dispatch_display_event(e);
  }
  if (state.created) play_due_script_steps();
  if (state.wave_done && state.wave_done_enabled) state.wave_done();
}

void pump_console_messages() {
  pump_all_messages();
}

void set_wave_done_handler(wave_done_fn handler) {
  state.wave_done = handler;
  state.wave_done_enabled = handler != nullptr;
}

void enable_wave_done_handler(bool enabled) {
  state.wave_done_enabled = enabled;
}

// Builds a WAV image: 8-bit mono at 11025 Hz, with a 44-byte header and 0x80 as silence. Each
// cycle's first half is 0x60 and the rest 0xA0. Only whole cycles are kept, about one second in
// all. For f 1000, period 11, the loop stops at k 1000 with start 11025, so 11025 samples hold
// 1000 cycles. The last sample is set back to 0x80.
std::string make_tone_image(int f) {
  f = std::clamp(f, 1, 65535);
  constexpr int rate = 11025;
  std::string buf(44 + rate + 2, static_cast<char>(0x80));
  const int period = rate / f;
  int64_t k = 0;
  int start = 0;
  for (;;) {
    start = static_cast<int>(k * rate / f);
    if (start > rate - period) break;
    const int next = static_cast<int>((k + 1) * rate / f);
    for (int i = start; i < next && i < rate + 2; ++i) {
      buf[44 + i] = static_cast<char>(i - start < period / 2 ? 0x60 : 0xA0);
    }
    ++k;
  }
  const int length = std::min(start, rate + 2);
  if (length > 0) buf[44 + length - 1] = static_cast<char>(0x80);
  buf.resize(44 + length);
  // Header values are stored little-endian, as the RIFF format requires.
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) buf[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](int at, uint32_t v) {
    buf[at] = static_cast<char>(v & 0xFF);
    buf[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  std::memcpy(&buf[0], "RIFF", 4);
  // RIFF chunk size, data fmt chunk of 16 bytes, PCM format 1, one channel, byte rate equal to the
  // sample rate, block align 1, 8 bits, and the data chunk length.
  put32(4, static_cast<uint32_t>(length + 36));
  std::memcpy(&buf[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, rate);
  put32(28, rate);
  put16(32, 1);
  put16(34, 8);
  std::memcpy(&buf[36], "data", 4);
  put32(40, static_cast<uint32_t>(length));
  return buf;
}

// Any tone already playing is stopped first, so its observer is told. Only the samples after the
// 44-byte header go to the loop player. The frequency is stored clamped, as the image used it.
void start_tone(int frequency) {
  if (state.tone_playing) stop_tone();
  const std::string image = make_tone_image(frequency);
  audio_format format;
  format.rate = 11025;
  format.bits = 8;
  format.channels = 1;
  audio_loop_start(image.data() + 44, image.size() - 44, format);
  state.tone_playing = true;
  state.tone_frequency = std::clamp(frequency, 1, 65535);
  state.tone_started = clock_ms();
}

// The observer receives the frequency and the duration in milliseconds on the program clock,
// virtual under headless.
void stop_tone() {
  if (!state.tone_playing) return;
  audio_loop_stop();
  state.tone_playing = false;
  if (state.tone_observer)
    state.tone_observer(state.tone_frequency, clock_ms() - state.tone_started);
}

void set_tone_observer(tone_observer_fn observer) {
  state.tone_observer = observer;
}

// The text is cut at its first zero byte. The backend's clipboard is tried while the window
// exists; otherwise the platform clipboard is used.
void clipboard_put(const std::string& text) {
  const std::string t = text.substr(0, text.find('\0'));
  if (state.backend && state.created && state.backend->clipboard_put(t)) return;
  clipboard_set_text(t);
}

// At most capacity-1 bytes are copied, and the result is always zero-terminated. Capacity 4 with
// "hello" gives "hel"; no text gives an empty string.
void clipboard_get(char* buffer, size_t capacity) {
  if (capacity == 0 || buffer == nullptr) return;
  std::string text;
  bool has_text = false;
  if (!(state.backend && state.created && state.backend->clipboard_get(text, has_text))) {
    clipboard_get_text(text, has_text);
  }
  if (!has_text) {
    buffer[0] = 0;
    return;
  }
  const size_t n = std::min(text.size() + 1, capacity);
  std::memcpy(buffer, text.data(), n - 1);
  buffer[n - 1] = 0;
}

void current_date(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& weekday) {
  const local_date d = current_local_date();
  year = static_cast<uint16_t>(d.year);
  month = static_cast<uint16_t>(d.month);
  day = static_cast<uint16_t>(d.day);
  weekday = static_cast<uint16_t>(d.weekday);
}

void current_time(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  const local_time t = current_local_time();
  hour = static_cast<uint16_t>(t.hour);
  minute = static_cast<uint16_t>(t.minute);
  second = static_cast<uint16_t>(t.second);
  hundredths = static_cast<uint16_t>(t.hundredths);
}

// ---------------------------------------------------------------------------
// Keyboard.

bool key_available() {
  // Opens the console if needed and pumps events and script steps before looking at the queue.
  ensure_console();
  pump_all_messages();
  return state.queue_count > 0;
}

// A forced caret is dropped on entry. While the queue stays empty, script steps are replayed, and
// an exhausted script ends the program with 255. Without a script, the headless display or a
// finished console also ends it. Otherwise the loop waits up to 50 ms per turn. The caret shows
// only during the wait, and only with focus.
uint8_t wait_key() {
  if (state.caret_forced) {
    hide_caret();
    state.caret_forced = false;
  }
  if (!key_available()) {
    state.waiting_for_key = true;
    if (state.has_focus) show_caret();
    while (!key_available()) {
      if (keyscript_active()) {
        key_step step;
        if (keyscript_next(clock_ms(), true, step)) {
          perform_step(step);
          continue;
        }
        if (keyscript_exhausted()) terminate_program();
      } else if (is_headless() || state.finished) {
        // No keyboard: nothing will ever come.
        terminate_program();
      }
      wait_for_message(50);
    }
    if (state.has_focus) hide_caret();
    state.waiting_for_key = false;
  }
  const uint8_t b = state.queue[0];
  // --queue_count gives the number of bytes left, so a count of 3 shifts 2 bytes forward.
  std::memmove(state.queue, state.queue + 1, --state.queue_count);
  return b;
}

void queue_key(uint8_t byte) {
  push_key(byte);
}

unsigned held_modifiers() {
  return state.held_mods;
}

int key_queue_count() {
  return state.queue_count;
}

// Typed bytes are echoed. Backspace removes only typed characters. Bytes below 32, other than 8
// and 13, are ignored. At most capacity-2 characters are kept, leaving room for 13 and 10. The
// return is the length with the line end, capped at capacity: 126 characters with capacity 128
// return 128.
uint16_t console_read_line(char* buffer, uint16_t capacity) {
  int i = 0;
  uint8_t b;
  do {
    b = wait_key();
    if (b == 8) {
      if (i > 0) {
        --i;
        console_write_char(8);
      }
    } else if (b >= 32) {
      if (i < static_cast<int>(capacity) - 2) {
        buffer[i++] = static_cast<char>(b);
        console_write_char(b);
      }
    }
  } while (b != 13);
  // The line end is stored as far as the buffer holds it.
  if (i < capacity) buffer[i] = 13;
  if (i + 1 < capacity) buffer[i + 1] = 10;
  console_write("\r\n", 2);
  return static_cast<uint16_t>(std::min<int>(i + 2, capacity));
}

// Values above 2 become 1, so stepping with braille+1 goes 0, 1, 2, 1, 2. Values below 0 become 0.
// Turning a mode on plays 800 Hz, then 1600 Hz for mode 1 or 400 Hz for mode 2. Turning it off
// plays 100 Hz only if a mode was on. Each tone blocks for 200 ms.
void set_braille_mode(int mode) {
  if (mode > 2) mode = 1;
  if (mode < 0) mode = 0;
  if (mode != 0 && state.backend && !state.backend->can_report_key_up()) {
    // Without key releases a chord never ends: the braille keys and every
    // letter would be lost. The mode stays off (its low tone), and the
    // console says why once.
    if (!state.no_chords_said && state.created) {
      state.no_chords_said = true;
      if (state.cursor_x > 0) console_write("\r\n", 2);
      const char* note =
          "Terminal sem aviso de tecla solta: o modo braille (acordes) fica desligado.\r\n";
      console_write(note, std::strlen(note));
    }
    state.braille_chord = state.braille_keys_down = 0;
    clear_signs();
    tone_for(100, 200);
    state.braille = 0;
    return;
  }
  if (mode == 0) {
    state.braille_chord = state.braille_keys_down = 0;
    clear_signs();
    if (state.braille != 0) tone_for(100, 200);
  } else {
    tone_for(800, 200);
    tone_for(mode == 1 ? 1600 : 400, 200);
  }
  state.braille = mode;
}

int braille_mode() {
  return state.braille;
}

// In braille mode, letters and space are swallowed, because chords produce characters on key
// release. Ctrl with byte 8 gives 127, and Ctrl with byte 13 gives 10.
void on_char_typed(uint8_t ch, unsigned mods) {
  state.held_mods = mods;
  if (state.braille != 0 && (ch == ' ' || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) {
    return;
  }
  if (state.queue_count >= key_queue_capacity) return;
  if (ch == 8 && ctrl_held(mods)) {
    ch = 127;
  } else if (ch == 13 && ctrl_held(mods)) {
    ch = 10;
  }
  push_key(ch);
}

// vk_cancel ends the program with 255 while break_handling is on. With Alt, Ctrl+Alt+F12 turns
// braille off and Ctrl+Alt+F11 steps the mode. Alt with a letter or digit queues 0 and a code, but
// only when two slots are free. Braille keys without Ctrl only collect chord bits. Special keys
// need two free slots, and Shift+Insert gives 254. Every path returns true.
bool on_key_down(int key, unsigned mods) {
  state.held_mods = mods;
  const bool ctrl = ctrl_held(mods);
  if (state.break_handling && key == vk_cancel) terminate_program();
  if (mods & mod_alt) {
    if (ctrl && key == vk_f12) {
      set_braille_mode(0);
      return true;
    }
    if (ctrl && key == vk_f11) {
      set_braille_mode(state.braille + 1);
      return true;
    }
    if (is_letter_key(key) || (key >= vk_0 && key <= vk_0 + 9)) {
      if (state.queue_count <= key_queue_capacity - 2) {
        push_key(0);
        push_key(is_letter_key(key) ? letter_scan_codes[key - vk_a] : alt_digit_codes[key - vk_0]);
      }
      return true;
    }
  }
  if (!ctrl && state.braille != 0 && braille_bit(key) != 0) {
    state.braille_chord |= braille_bit(key);
    state.braille_keys_down |= braille_bit(key);
    return true;
  }
  if (state.queue_count > key_queue_capacity - 2) return true;
  for (const special_key& k : special_key_table) {
    if (k.key != key) continue;
    uint8_t code = k.code;
    if (ctrl) {
      code = k.ctrl;
    } else if (key == vk_insert && (mods & mod_shift)) {
      code = 254;
    }
    push_key(0);
    push_key(code);
    break;
  }
  return true;
}

// Returns false outside braille mode. A release with Ctrl, or of a key that is neither a letter
// nor space, clears the signs and releases its bit. The chord ends only when all its keys are up.
// A chord with space clears the signs: space alone gives ' ', and otherwise the table byte masked
// with 0x1F. Mode 2 applies the sign rules.
bool on_key_up(int key, unsigned mods) {
  state.held_mods = mods;
  if (state.braille == 0) return false;
  if (ctrl_held(mods) || !(key == vk_space || is_letter_key(key))) {
    clear_signs();
    // A braille key let go with Ctrl held is up all the same: were it kept
    // as held, no later chord could end. A chord left with no key held is
    // dropped.
    state.braille_keys_down &= ~braille_bit(key);
    if (state.braille_keys_down == 0) state.braille_chord = 0;
    return false;
  }
  state.braille_keys_down &= ~braille_bit(key);
  if (state.braille_keys_down != 0) return true;
  uint8_t ch;
  bool queue_it = true;
  if (state.braille_chord & space_bar_bit) {
    clear_signs();
    // Space with F, for instance, gives braille_table[1] & 0x1F, a byte below 32.
    ch = state.braille_chord == space_bar_bit
             ? ' '
             : static_cast<uint8_t>(braille_table[state.braille_chord & 63] & 0x1F);
  } else {
    ch = braille_table[state.braille_chord & 63];
    if (state.braille == 2) queue_it = apply_signs(ch);
  }
  if (queue_it && state.queue_count <= key_queue_capacity - 1) push_key(ch);
  state.braille_chord = 0;
  return true;
}

// Key-downs with Alt but not Ctrl, and F10 without Ctrl, are dropped, except Left and Right while
// break_handling is on. Close and quit requests end the program and never return, so no break
// follows them. The caret follows focus only during a key wait or while forced.
void dispatch_display_event(const display_event& e) {
  switch (e.type) {
    case display_event_type::char_typed:
      on_char_typed(e.ch, e.mods);
      break;
    case display_event_type::key_down: {
      const bool alt_alone = (e.mods & mod_alt) && !(e.mods & mod_ctrl);
      const bool system_key = alt_alone || (e.key == vk_f10 && !(e.mods & mod_ctrl));
      if (system_key && !(state.break_handling && (e.key == vk_left || e.key == vk_right))) {
        break;
      }
      on_key_down(e.key, e.mods);
      break;
    }
    case display_event_type::key_up:
      on_key_up(e.key, e.mods);
      break;
    case display_event_type::focus_gained:
      state.has_focus = true;
      if (state.waiting_for_key || state.caret_forced) show_caret();
      break;
    case display_event_type::focus_lost:
      if (state.waiting_for_key || state.caret_forced) hide_caret();
      state.has_focus = false;
      break;
    case display_event_type::close_requested:
      close_console_and_exit();
    case display_event_type::quit_requested:
      terminate_program();
    case display_event_type::wake:
    case display_event_type::none:
      break;
  }
}

// ---------------------------------------------------------------------------
// Screen settings.

screen_settings load_screen_settings(int work_width, int work_height) {
  screen_settings s{};
  for (int i = 0; i < 16; ++i) s.colour_map[i] = static_cast<uint8_t>(i);
  s.colours_fixed = false;
  s.scroll_by_pixel_copy = false;
  s.start_maximised = false;
  int background = 0, foreground = 7;
  s.braille_mode = 0;
  s.magnifier_factor = 2;

  // The value is read as a comma list that fills colour_map in order. "4,2" sets entries 0 and 1
  // to 4 and 2, and the other entries keep their identity values. Reading stops at the first entry
  // that is not wholly a number, though that entry's leading value is still stored.
  std::string v = setting("VIDEO", "TABCORES", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
  if (!v.empty()) {
    std::string rest = v + ",";
    for (int i = 0; i < 16; ++i) {
      const size_t p = rest.find(',');
      if (p == std::string::npos) break;
      const std::string entry = trim_blanks(rest).substr(0, p);
      bool complete;
      s.colour_map[i] = static_cast<uint8_t>(leading_int(entry, complete) & 0xFF);
      if (!complete) break;
      rest = rest.substr(p + 1);
    }
  }
  v = setting("VIDEO", "CORESFIXAS", "N");
  if (!v.empty()) s.colours_fixed = upper_first(v) == 'S';
  v = setting("VIDEO", "LENTO", "N");
  if (!v.empty()) s.scroll_by_pixel_copy = upper_first(v) == 'S';
  v = setting("VIDEO", "CORFUNDO", "0");
  if (!v.empty()) background = leading_int(v);
  v = setting("VIDEO", "CORLETRA", "15");
  if (!v.empty()) foreground = leading_int(v);
  // Background in the high nibble, foreground in the low: the defaults 0 and 15 give 0x0F.
  s.first_attribute = static_cast<uint8_t>(((background * 16) & 0xFF) | (foreground & 0xFF));
  v = setting("BRAILLE", "MODO", "0");
  // The first character's byte masked with 3: '0', '1' and '2' give 0, 1 and 2. '3' gives 3, which
  // set_braille_mode turns into 1.
  if (!v.empty()) s.braille_mode = static_cast<uint8_t>(v[0]) & 3;
  v = setting("VIDEO", "AMPLIF", "2", 1);
  // Masked with 7, then 0 becomes 2, so '8' also gives 2.
  if (!v.empty()) s.magnifier_factor = static_cast<uint8_t>(v[0]) & 7;
  if (s.magnifier_factor == 0) s.magnifier_factor = 2;
  s.font_name = setting("VIDEO", "FONTE", "Lucida Console");
  // A size below one pixel (0, negative, not a number) would leave no cell
  // to draw or measure: the size from the work area is taken instead.
  const int fit_width = std::max(1, static_cast<int>(std::nearbyint(work_width / 1024.0 * 13)));
  const int fit_height = std::max(1, static_cast<int>(std::nearbyint(work_height / 734.0 * 28)));
  v = setting("VIDEO", "LARGURALETRA", "");
  s.font_width = !v.empty() ? leading_int(v) : fit_width;
  if (s.font_width < 1) s.font_width = fit_width;
  v = setting("VIDEO", "ALTURALETRA", "");
  s.font_height = !v.empty() ? leading_int(v) : fit_height;
  if (s.font_height < 1) s.font_height = fit_height;
  v = setting("VIDEO", "CANTOTELA", "SIM");
  // Maximised unless the value's second character, raised, is 'S'. The default "SIM" gives true.
  if (!v.empty()) s.start_maximised = !(v.size() >= 2 && upper_first(v.substr(1)) == 'S');
  return s;
}

const screen_settings& current_screen_settings() {
  return state.settings;
}

// ---------------------------------------------------------------------------
// Standard streams.

void console_bind_standard_streams() {
  if (!state.saved_cout) state.saved_cout = std::cout.rdbuf();
  if (!state.saved_cin) state.saved_cin = std::cin.rdbuf();
  std::cout.rdbuf(&out_buf);
  std::cout.setf(std::ios::unitbuf);
  std::cin.rdbuf(&in_buf);
}

// A separate stream over the same output buffer as the bound std::cout.
std::ostream& console_output_stream() {
  return out_stream;
}
std::istream& console_input_stream() {
  return in_stream;
}
