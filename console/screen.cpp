// screen: the character console's grid, window, cursor, caret, start and
// end, and services (see screen.h).
#include "console/screen.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "console/console_state.h"
#include "console/text_streams.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/keyscript.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/wav.h"

namespace console_detail {

console_state state;

int window_width() {
  return state.window.right - state.window.left + 1;
}
int window_height() {
  return state.window.bottom - state.window.top + 1;
}

void fill_grid() {
  std::memset(state.chars, ' ', sizeof state.chars);
  std::memset(state.attrs, state.attribute, sizeof state.attrs);
}

// --- drawing -----------------------------------------------------------------

// Repaints cells [first, end) of absolute grid row `row`.
void repaint(int row, int first, int end) {
  if (!state.created || !state.backend || first >= end) return;
  first = std::max(first, 0);
  end = std::min(end, screen_columns);
  if (first >= end) return;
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
  if (state.caret_shown || !state.created || !state.backend) return;
  const int col = std::min(state.window.left + state.cursor_x, screen_columns - 1);
  const int row = std::min(state.window.top + state.cursor_y, screen_rows - 1);
  state.backend->set_caret(true, col, row);
  state.backend->present();
  state.caret_shown = true;
}

void hide_caret() {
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
  repaint(state.window.top + state.cursor_y, state.window.left + span_first,
          state.window.left + span_end);
  span_first = span_end = 0;
  ++state.cursor_y;
  if (state.cursor_y < window_height()) return;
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

void tone_for(int frequency, int ms) {
  start_tone(frequency);
  pause_ms(ms);
  stop_tone();
}

bool is_headless() {
  return state.backend && std::strcmp(state.backend->name(), "headless") == 0;
}

void perform_step(const key_step& step) {
  if (step.what == key_step::kind::dump) {
    screen_dump_write(state.chars);
    return;
  }
  for (const display_event& e : step.events) dispatch_display_event(e);
}

// Takes the script's timed keys that are due, whatever the program is doing.
void play_due_script_steps() {
  if (!keyscript_active()) return;
  key_step step;
  while (keyscript_next(clock_ms(), false, step)) perform_step(step);
}

// Handles the end of the program once: last screen, backend restored, end actions.

std::string trim_blanks(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

}  // namespace console_detail

using namespace console_detail;

namespace {

void finish_program() {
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

[[noreturn]] void end_program(int code) {
  finish_program();
  std::fflush(stdout);
  if (state.exit_hook) state.exit_hook(code);
  std::exit(code);
}

void at_exit_handler() {
  if (state.finished) return;
  if (state.created) set_window_caption("Programa terminado");
  state.break_handling = false;
  finish_program();
}

void show_console_message_box(const std::string& caption, const std::string& text) {
  if (state.backend && state.backend->message_box(caption, text)) return;
  console_output("\r\n" + caption + ": " + text + "\r\n");
  while (wait_key() != 13) {
  }
}

std::string program_path() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("torvelin");
}

}  // namespace

// ---------------------------------------------------------------------------
// Start and end.

int console_start(const console_options& options) {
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
  console_bind_standard_streams();
  std::atexit(&at_exit_handler);
  return 0;
}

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
  for (int i = 0; i < 16; ++i) map[i] = static_cast<uint8_t>(palette_index_of(i));
  state.backend->set_colour_map(map);
  state.created = true;
  state.has_focus = state.backend->has_focus();
  fill_grid();
  state.window = {0, 0, screen_columns - 1, screen_rows - 1};
  state.cursor_x = state.cursor_y = 0;
  repaint_all();
  present();
  set_braille_mode(state.settings.braille_mode);
}

void close_console_and_exit(int code) {
  if (state.created) {
    while (key_available()) wait_key();
    hide_caret();
  }
  end_program(code);
}

void terminate_program() {
  if (state.has_focus && state.waiting_for_key) hide_caret();
  end_program(255);
}

void set_console_exit_hook(console_exit_fn hook) {
  state.exit_hook = hook;
}

void add_console_end_action(console_end_action action) {
  if (state.end_action_count < 8) state.end_actions[state.end_action_count++] = action;
}

// ---------------------------------------------------------------------------
// Output.

void console_write(const char* bytes, size_t count) {
  ensure_console();
  if (!state.created) return;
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
  repaint(state.window.top + state.cursor_y, state.window.left + span_first,
          state.window.left + span_end);
  present();
}

void console_write_char(uint8_t byte) {
  const char c = static_cast<char>(byte);
  console_write(&c, 1);
}

void console_output(std::string_view text) {
  console_write(text.data(), text.size());
  key_available();
}

void set_cursor(int column, int row) {
  state.cursor_x = std::clamp(column, 1, window_width()) - 1;
  state.cursor_y = std::clamp(row, 1, window_height()) - 1;
}

int cursor_column() {
  return state.cursor_x + 1;
}
int cursor_row() {
  return state.cursor_y + 1;
}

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

uint8_t& current_attribute() {
  return state.attribute;
}

void set_fore_colour(uint8_t code) {
  ensure_console();
  if (state.settings.colours_fixed) return;
  state.attribute = static_cast<uint8_t>((state.attribute & 0xF0) | (code & 0x0F));
}

void set_back_colour(uint8_t code) {
  ensure_console();
  if (state.settings.colours_fixed) return;
  state.attribute = static_cast<uint8_t>((state.attribute & 0x0F) | ((code * 16) & 0xF0));
}

namespace {
// Grid index of a window-relative 1-based cell; -1 outside the grid.
int cell_index(int column, int row) {
  const int x = state.window.left + column - 1;
  const int y = state.window.top + row - 1;
  if (x < 0 || x >= screen_columns || y < 0 || y >= screen_rows) return -1;
  return y * screen_columns + x;
}
}  // namespace

uint8_t char_at(int column, int row) {
  const int i = cell_index(column, row);
  return i < 0 || !state.created ? ' ' : state.chars[i];
}

uint8_t attr_at(int column, int row) {
  const int i = cell_index(column, row);
  return i < 0 || !state.created ? 0 : state.attrs[i];
}

const uint8_t* console_chars() {
  return state.chars;
}
const uint8_t* console_attrs() {
  return state.attrs;
}

int palette_index_of(int colour_code) {
  const int m = state.settings.colour_map[colour_code & 15];
  return m <= 15 ? m : 0;
}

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
  clock_sleep_ms(std::clamp(ms, 0, 65535));
  pump_all_messages();
  pump_console_messages();
}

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
  wav_write_header({rate, 8, 1}, static_cast<uint32_t>(length),
                   reinterpret_cast<uint8_t*>(buf.data()));
  return buf;
}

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

void clipboard_put(const std::string& text) {
  const std::string t = text.substr(0, text.find('\0'));
  if (state.backend && state.created && state.backend->clipboard_put(t)) return;
  clipboard_set_text(t);
}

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
