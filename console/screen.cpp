// screen: the view of the console's grid, its caret, colours and caption,
// start and end, pauses and message pumping (see screen.h).
#include "console/screen.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "console/braille_display.h"
#include "console/console_state.h"
#include "console/text_streams.h"
#include "platform/audio.h"
#include "platform/braille.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/keyscript.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/tone.h"

namespace console {

namespace detail {

// Drives the display backend from the shared console_state, the one instance the console's modules
// read and write. It opens a backend on first use, draws grid rows and the caret through it, and
// sends all writing through grid_write with repaint callbacks. pump_all_messages moves backend
// events into the keyboard handlers and plays due script steps and braille display keys, and the
// pause and wait routines call it so that input keeps flowing. finish_program runs once and writes
// a last screen dump, closes the backend, runs end actions and restores the stream buffers;
// console_shutdown instead resets state and keeps only the exit hook.
console_state state;

// --- drawing -----------------------------------------------------------------

// Repaints cells [first, end) of absolute grid row `row`.
void repaint(int row, int first, int end) {
  // Nothing is drawn before the console is created, and the span is clipped to the row, so first
  // 70 with end 80 draws ten cells.
  if (!state.created || !state.backend || first >= end) return;
  first = std::max(first, 0);
  end = std::min(end, screen_columns);
  if (first >= end) return;
  const int at = row * screen_columns + first;
  state.backend->draw_span(row, first, end, state.grid.chars + at, state.grid.attrs + at);
}

void repaint_all() {
  for (int r = 0; r < screen_rows; ++r) repaint(r, 0, screen_columns);
}

namespace {

// The text cursor's cell (0-based absolute).
int cursor_cell_column() {
  // Clamping keeps a pending wrap on a real cell: a window of 0 to 79 with cursor_x 80 gives
  // column 79.
  return std::min(state.grid.window.left + state.grid.cursor_x, screen_columns - 1);
}
int cursor_cell_row() {
  return std::min(state.grid.window.top + state.grid.cursor_y, screen_rows - 1);
}

}  // namespace

// While the magnifier is on it is moved to the cursor on every present, so it follows the writing.
void present() {
  if (!state.created || !state.backend) return;
  if (state.magnifier_on) {
    state.backend->set_cursor_magnifier(true, cursor_cell_column(), cursor_cell_row());
  }
  state.backend->present();
}

// --- caret -------------------------------------------------------------------

void show_caret() {
  // caret_shown makes repeated calls do nothing; the backend gets the cursor cell and the frame is
  // presented at once.
  if (state.caret_shown || !state.created || !state.backend) return;
  state.backend->set_caret(true, cursor_cell_column(), cursor_cell_row());
  present();
  state.caret_shown = true;
}

// Presents through the backend directly, so unlike present() it does not move the magnifier.
void hide_caret() {
  if (!state.caret_shown) return;
  if (state.backend) {
    state.backend->set_caret(false, 0, 0);
    state.backend->present();
  }
  state.caret_shown = false;
}

// Passes at most one pending magnifier message to the announcer and clears it; without an
// announcer the message stays pending for a later call.
bool tell_magnifier_news() {
  const magnifier_news news = state.magnifier_untold;
  if (news == magnifier_news::none || state.announce_magnifier == nullptr) return false;
  state.magnifier_untold = magnifier_news::none;
  state.announce_magnifier(news);
  return true;
}

// --- writing -----------------------------------------------------------------

namespace {

// The text window's area is drawn again after a scroll (pixel copy is a
// backend matter).
void repaint_window() {
  // After a scroll only the window rows are redrawn, each from left to right inclusive, since the
  // rest of the grid has not changed.
  const text_window_rect& w = state.grid.window;
  for (int r = w.top; r <= w.bottom; ++r) repaint(r, w.left, w.right + 1);
  present();
}

void beep() {
  if (state.backend) state.backend->beep();
}

}  // namespace

// The tone blocks for ms through pause_ms, which also pumps events, so keys typed while it sounds
// are queued.
void tone_for(int frequency, int ms) {
  platform::start_tone(frequency);
  pause_ms(ms);
  platform::stop_tone();
}

// The headless backend is recognised by its name string.
bool is_headless() {
  return state.backend && std::strcmp(state.backend->name(), "headless") == 0;
}

void perform_step(const platform::key_step& step) {
  // A dump step writes the current characters and dispatches nothing; other steps send their
  // events down the same path as live input.
  if (step.what == platform::key_step::kind::dump) {
    platform::screen_dump_write(state.grid.chars);
    return;
  }
  for (const platform::display_event& e : step.events) dispatch_display_event(e);
}

// Takes the script's timed keys that are due, whatever the program is doing.
void play_due_script_steps() {
  if (!platform::keyscript_active()) return;
  // Steps are taken as long as keyscript_next yields one for the current clock, passing false
  // where wait_key passes true.
  platform::key_step step;
  while (platform::keyscript_next(platform::clock_ms(), false, step)) perform_step(step);
}

// Handles the end of the program once: last screen, backend restored, end actions.

std::string trim_blanks(const std::string& s) {
  // Bytes at or below space, control bytes included, are stripped from both ends; a string made
  // only of such bytes becomes empty.
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

}  // namespace detail

using namespace detail;

namespace {

void finish_program() {
  // The finished flag makes any second call, from end_program or from the atexit handler, do
  // nothing.
  if (state.finished) return;
  state.finished = true;
  platform::stop_tone();
  // The dump receives the final screen before the backend is closed.
  if (platform::screen_dump_active()) {
    platform::screen_dump_write(state.grid.chars);
    platform::screen_dump_close();
  }
  if (state.backend && state.created) state.backend->close();
  state.created = false;
  platform::braille_stop();
  // End actions run after the backend has closed, in the order they were added.
  for (int i = 0; i < state.end_action_count; ++i) state.end_actions[i]();
  // The standard streams outlive this module's buffers: give theirs back.
  if (state.saved_cout) std::cout.rdbuf(state.saved_cout);
  if (state.saved_cin) std::cin.rdbuf(state.saved_cin);
  state.saved_cout = state.saved_cin = nullptr;
}

[[noreturn]] void end_program(int code) {
  finish_program();
  std::fflush(stdout);
  // The hook runs before std::exit, which still ends the process if the hook returns.
  if (state.exit_hook) state.exit_hook(code);
  std::exit(code);
}

void at_exit_handler() {
  // Registered with atexit: after a normal return the caption tells that the program ended, and
  // break handling is switched off before the end work.
  if (state.finished) return;
  if (state.created) set_window_caption("Programa terminado");
  state.break_handling = false;
  finish_program();
}

void show_console_message_box(const std::string& caption, const std::string& text) {
  // The backend's own message box is used when it has one; otherwise the text goes into the
  // console and keys are read and discarded until an Enter (13).
  if (state.backend && state.backend->message_box(caption, text)) return;
  console_output("\r\n" + caption + ": " + text + "\r\n");
  while (wait_key() != 13) {
  }
}

std::string program_path() {
  char buf[4096];
  // readlink does not add a terminator, so its length builds the string; on failure a fixed name
  // is used instead.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("torvelin");
}

}  // namespace

// ---------------------------------------------------------------------------
// Start and end.

int console_start(const platform::console_options& options) {
  // Returns 0 on success, and 2 after printing the reason to stderr when the key script, the
  // screen dump or the audio capture cannot be set up. The backend chosen here is opened only
  // later, by ensure_console.
  platform::apply_console_options(options);
  state.caption = program_path();
  console_use_backend(platform::create_display(options));
  if (!options.keys_file.empty()) {
    std::string text;
    std::string error;
    if (!platform::load_key_script_text(options.keys_file, text, error)) {
      std::fprintf(stderr, "torvelin: %s\n", error.c_str());
      return 2;
    }
    platform::keyscript_start_text(std::move(text));
  }
  if (!options.screen_dump_file.empty()) {
    std::string error;
    if (!platform::screen_dump_open(options.screen_dump_file, error)) {
      std::fprintf(stderr, "torvelin: %s\n", error.c_str());
      return 2;
    }
  }
  platform::audio_set_clock(&platform::clock_ms);
  // Headless runs on virtual time: sound keeps the designed timing unheard.
  if (options.no_sound || (is_headless() && options.audio_capture_file.empty())) {
    platform::audio_start(platform::audio_backend::null);
  } else if (!options.audio_capture_file.empty()) {
    if (!platform::audio_start(platform::audio_backend::capture, options.audio_capture_file)) {
      std::fprintf(stderr, "torvelin: cannot create the audio capture %s\n",
                   options.audio_capture_file.c_str());
      return 2;
    }
  } else {
    platform::audio_start(platform::audio_backend::sdl);
  }
  // The atexit handler is registered last, so only after a start that succeeded.
  console_bind_standard_streams();
  std::atexit(&at_exit_handler);
  return 0;
}

void console_use_backend(std::unique_ptr<platform::display_backend> backend) {
  platform::msgbox_set_handler(&show_console_message_box);
  // Any open backend is closed first, and the new one is opened by the next ensure_console; a
  // headless backend switches the clock to virtual time.
  if (state.backend && state.created) state.backend->close();
  state.created = false;
  state.backend = std::move(backend);
  if (is_headless()) platform::clock_set_virtual(true);
}

platform::display_backend* console_backend() {
  return state.backend.get();
}

void console_shutdown() {
  platform::tone_reset();
  platform::braille_stop();
  if (state.backend && state.created) state.backend->close();
  // The stream buffers are put back before the reset below drops the saved pointers; every other
  // field returns to its default except exit_hook.
  if (state.saved_cout) std::cout.rdbuf(state.saved_cout);
  if (state.saved_cin) std::cin.rdbuf(state.saved_cin);
  const console_exit_fn hook = state.exit_hook;
  state = console_state();
  state.exit_hook = hook;
  platform::keyscript_stop();
  platform::screen_dump_close();
  platform::clipboard_clear();
  platform::msgbox_set_handler(nullptr);
}

bool console_created() {
  return state.created;
}

void ensure_console() {
  // Does nothing once the console exists or after the program finished, so output after the end is
  // dropped; without a backend, headless is used.
  if (state.created || state.finished) return;
  if (!state.backend) state.backend = platform::display_headless_create();
  int work_w = 1024, work_h = 734;
  // A failed or non-positive work-area report falls back to the fixed default size.
  if (!state.backend->work_area(work_w, work_h) || work_w <= 0 || work_h <= 0) {
    work_w = 1024;
    work_h = 734;
  }
  state.settings = load_screen_settings(work_w, work_h);
  state.grid.attribute = state.settings.first_attribute;
  platform::display_settings ds;
  ds.font_name = state.settings.font_name;
  ds.font_width = state.settings.font_width;
  ds.font_height = state.settings.font_height;
  ds.width_follows_window = state.settings.width_follows_window;
  ds.height_follows_window = state.settings.height_follows_window;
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
    state.backend = platform::create_display_after(failed);
    if (is_headless()) platform::clock_set_virtual(true);
    why.clear();
  }
  uint8_t map[16];
  // Each of the 16 colour codes is mapped through the settings to a palette index, with
  // out-of-range entries becoming 0.
  for (int i = 0; i < 16; ++i) map[i] = static_cast<uint8_t>(palette_index_of(i));
  state.backend->set_colour_map(map);
  // created must be set before repaint_all, because repaint draws nothing until then.
  state.created = true;
  state.has_focus = state.backend->has_focus();
  grid_fill(state.grid);
  // The window and cursor are reset to the full grid, whatever set_text_window did earlier.
  state.grid.window = {0, 0, screen_columns - 1, screen_rows - 1};
  state.grid.cursor_x = state.grid.cursor_y = 0;
  repaint_all();
  present();
  // Braille mode is set after creation, so the note about missing key releases can be written to
  // the console.
  set_braille_mode(state.settings.braille_mode);
  start_braille_display();
}

void close_console_and_exit(int code) {
  // Keys still queued are drained and the caret hidden before the program ends.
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
  // Holds at most 8 actions; later ones are dropped.
  if (state.end_action_count < 8) state.end_actions[state.end_action_count++] = action;
}

// ---------------------------------------------------------------------------
// Output.

void console_write(const char* bytes, size_t count) {
  ensure_console();
  // After the program has finished ensure_console opens nothing, so the write is dropped.
  if (!state.created) return;
  grid_viewer viewer;
  viewer.row_changed = &repaint;
  viewer.scrolled = &repaint_window;
  viewer.bell = &beep;
  grid_write(state.grid, bytes, count, viewer);
  present();
}

void console_write_char(uint8_t byte) {
  const char c = static_cast<char>(byte);
  console_write(&c, 1);
}

void console_output(std::string_view text) {
  console_write(text.data(), text.size());
  // The key_available call after writing pumps events, so input keeps flowing during long output.
  key_available();
}

void set_cursor(int column, int row) {
  grid_set_cursor(state.grid, column, row);
}

int cursor_column() {
  // Both are 1-based; during a pending wrap the column is the window width plus 1.
  return state.grid.cursor_x + 1;
}
int cursor_row() {
  return state.grid.cursor_y + 1;
}

void set_text_window(int left, int top, int right, int bottom) {
  grid_set_window(state.grid, left, top, right, bottom);
}

const text_window_rect& text_window() {
  return state.grid.window;
}

void clear_text_window() {
  ensure_console();
  if (!state.created) return;
  grid_clear_window(state.grid);
  repaint_all();
  present();
}

void clear_to_end_of_line() {
  ensure_console();
  if (!state.created) return;
  grid_clear_to_end_of_line(state.grid);
  // Repaints from the cursor to the grid's right edge, so cells right of the window are redrawn
  // unchanged.
  repaint(state.grid.window.top + state.grid.cursor_y, state.grid.window.left + state.grid.cursor_x,
          screen_columns);
  present();
}

uint8_t& current_attribute() {
  return state.grid.attribute;
}

void set_fore_colour(uint8_t code) {
  ensure_console();
  if (state.settings.colours_fixed) return;
  // Keeps the background nibble and takes the foreground from the low four bits of code; when
  // settings fix the colours the call is ignored.
  state.grid.attribute = static_cast<uint8_t>((state.grid.attribute & 0xF0) | (code & 0x0F));
}

void set_back_colour(uint8_t code) {
  ensure_console();
  if (state.settings.colours_fixed) return;
  // code * 16 moves the low nibble up, so code 3 gives 0x30 while the foreground stays.
  state.grid.attribute = static_cast<uint8_t>((state.grid.attribute & 0x0F) | ((code * 16) & 0xF0));
}

uint8_t char_at(int column, int row) {
  return state.created ? grid_char_at(state.grid, column, row) : ' ';
}

uint8_t attr_at(int column, int row) {
  return state.created ? grid_attr_at(state.grid, column, row) : 0;
}

const uint8_t* console_chars() {
  return state.grid.chars;
}
const uint8_t* console_attrs() {
  return state.grid.attrs;
}

int palette_index_of(int colour_code) {
  // Only the low four bits of the code index the map, and entries above 15 fall back to 0.
  const int m = state.settings.colour_map[colour_code & 15];
  return m <= 15 ? m : 0;
}

void caret_on() {
  // A forced caret stays until caret_off or the next wait_key, which hides it.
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
  // A long caption is cut to 140 characters plus three dots, 143 in all.
  if (t.size() > 140) t = t.substr(0, 140) + "...";
  state.caption = t;
  if (state.created && state.backend) state.backend->set_caption(t);
}

const std::string& window_caption() {
  return state.caption;
}

// ---------------------------------------------------------------------------
// The keyboard's magnifier.

void toggle_cursor_magnifier() {
  ensure_console();
  if (!state.created || !state.backend) return;
  const bool on = !state.magnifier_on;
  // When the backend refuses, the magnifier is recorded as off and the pending news says
  // unavailable, for wait_key to announce.
  if (!state.backend->set_cursor_magnifier(on, cursor_cell_column(), cursor_cell_row())) {
    state.magnifier_on = false;
    state.magnifier_untold = magnifier_news::unavailable;
    return;
  }
  state.magnifier_on = on;
  state.magnifier_untold = on ? magnifier_news::on : magnifier_news::off;
  state.backend->present();
}

bool cursor_magnifier_on() {
  return state.magnifier_on;
}

void set_magnifier_announcer(magnifier_announcer announcer) {
  state.announce_magnifier = announcer;
}

// ---------------------------------------------------------------------------
// Services.

void pause_ms(int ms) {
  // The sleep is clamped to 0 through 65535 ms; pump_console_messages only calls
  // pump_all_messages, so events are pumped twice after each sleep.
  platform::clock_sleep_ms(std::clamp(ms, 0, 65535));
  pump_all_messages();
  pump_console_messages();
}

void wait_for_message(int max_ms) {
  if (!state.backend) {
    platform::clock_sleep_ms(max_ms);
    return;
  }
  const int64_t now = platform::clock_ms();
  // The wait ends early for the next script step or the end of a playing sound: max 50 at now 1000
  // with a step due at 1020 waits 20 ms. A step due now or earlier leaves the limit as it is, and
  // a sound finish already past makes the wait 0.
  int64_t until = now + std::max(max_ms, 0);
  // A script step falling due ends the wait early; one already due but not
  // taken yet (a dump waits for a key wait) must not stop time from passing.
  const int64_t due = platform::keyscript_due_ms();
  if (due > now) until = std::min(until, due);
  const int64_t finish = platform::audio_next_finish_ms();
  if (finish >= 0) until = std::min(until, std::max(finish, now));
  platform::display_event e;
  // At most one event is dispatched from the wait itself, and the pump after it takes the rest.
  if (state.backend->wait_event(e, static_cast<int>(until - now))) dispatch_display_event(e);
  pump_all_messages();
}

void console_wake() {
  if (state.backend) state.backend->wake();
}

void pump_all_messages() {
  if (state.backend && state.created) {
    platform::display_event e;
    while (state.backend->poll_event(e)) dispatch_display_event(e);
  }
  // Script steps and braille display keys are taken only while the console exists.
  if (state.created) {
    play_due_script_steps();
    queue_braille_display_keys();
  }
  // The wave-done handler runs on every pump while it is set and enabled.
  if (state.wave_done && state.wave_done_enabled) state.wave_done();
}

void pump_console_messages() {
  pump_all_messages();
}

void set_wave_done_handler(wave_done_fn handler) {
  state.wave_done = handler;
  // Setting a handler enables it, and setting null disables it.
  state.wave_done_enabled = handler != nullptr;
}

void enable_wave_done_handler(bool enabled) {
  state.wave_done_enabled = enabled;
}

}  // namespace console
