// screen: the 80 x 25 character console of the program, the view of its
// grid (grid.h: cells, text window, cursor, the caret rules of writing). It
// starts and ends the program's console, draws the grid through one display
// backend (platform/display.h), keeps the colours, the caret and the window
// caption, and offers the pauses and message pumping every module waits
// with. The keyboard is keyboard.h, the settings screen_settings.h and the
// standard streams text_streams.h, sharing the one console record of
// console_state.h with this module; the clipboard is clipboard.h.
//
// Coordinates of the interface are 1-based and relative to the text window
// unless said otherwise. An attribute byte is laid out as
//     bit  7 6 5 4 3 2 1 0
//          background  foreground     (colour codes 0 ... 15)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/grid.h"
#include "platform/cmdline.h"
#include "platform/display.h"

namespace console {

// ---------------------------------------------------------------------------
// Start and end.

// Program start-up: applies the console options (data root), creates the
// display backend, loads the key script and opens the screen dump, starts the
// sound output (--no-sound, --audio-capture), binds std::cout and std::cin to
// the console and installs the end-of-program handling. Returns 0, or 2 after
// a one-line message on stderr (unreadable key script, dump not created).
int console_start(const platform::console_options& options);

// Uses this backend from now on (tests; console_start calls it).
void console_use_backend(std::unique_ptr<platform::display_backend> backend);

// The backend in use (null before one is set).
platform::display_backend* console_backend();

// Forgets the whole console state, closing the backend, without ending the
// program (tests).
void console_shutdown();

// Creates and shows the window if it does not exist yet.
void ensure_console();
bool console_created();

// Destroys the console and ends the program normally (exit code 0), or with
// the code given (2: the game could not start).
[[noreturn]] void close_console_and_exit(int code = 0);

// Ends the program with exit code 255 (quit request, Ctrl+Break, key script
// exhausted while a key is awaited).
[[noreturn]] void terminate_program();

// The way the program ends: std::exit by default. Tests install a function
// that does not return (throws); a function that returns is followed by
// std::exit.
using console_exit_fn = void (*)(int code);
void set_console_exit_hook(console_exit_fn hook);

// Actions run once when the program ends by any of the ways above, after the
// last screen dump and before the exit (speech log, sound output). At most 8.
using console_end_action = void (*)();
void add_console_end_action(console_end_action action);

// ---------------------------------------------------------------------------
// Output.

// Writes the bytes at the cursor (bell, backspace, LF, CR; other control
// bytes ignored) and repaints what changed.
void console_write(const char* bytes, size_t count);
void console_write_char(uint8_t byte);

// A write of the standard output: console_write, then key_available (which
// pumps), so the text shows at once and the window stays responsive.
void console_output(std::string_view text);

void set_cursor(int column, int row);  // clamped into the text window
int cursor_column();                   // window width + 1 while a wrap is pending
int cursor_row();

// Sets the text window (1-based absolute) and the cursor to its top-left.
// A window reaching outside the grid, or with right < left or bottom < top,
// is clamped into the grid (at least one cell).
void set_text_window(int left, int top, int right, int bottom);
const text_window_rect& text_window();

void clear_text_window();
void clear_to_end_of_line();

// The attribute applied to what is written and cleared; callers may save and
// assign it directly: `uint8_t saved = current_attribute(); ... current_attribute() = saved;`
uint8_t& current_attribute();
void set_fore_colour(uint8_t code);  // no effect when colours are fixed
void set_back_colour(uint8_t code);

// Cell contents (1-based, window-relative); a space / 0 outside the grid.
uint8_t char_at(int column, int row);
uint8_t attr_at(int column, int row);

// The whole grid, row-major, 80 x 25 (screen review, dumps).
const uint8_t* console_chars();
const uint8_t* console_attrs();

// Palette index (0 ... 15) of a colour code after the colour map; a mapped
// index above 15 gives 0 (black).
int palette_index_of(int colour_code);

void caret_on();
void caret_off();
bool caret_visible();  // whether the caret is shown now

void set_window_caption(const std::string& text);
const std::string& window_caption();

// ---------------------------------------------------------------------------
// The keyboard's magnifier: Ctrl+Alt+Z, taken by the keyboard wherever keys
// are read (it queues nothing), turns it on and off; while on, the display
// shows the grid magnified (AMPLIF) around the text cursor and follows it.

// What the last press of the key did.
enum class magnifier_news {
  none,         // nothing to tell
  on,           // the magnifier went on
  off,          // ... went off
  unavailable,  // the display has no magnifier (a terminal)
};

// Turns the magnifier over, as the key does.
void toggle_cursor_magnifier();
bool cursor_magnifier_on();

// The console cannot speak: the function told, when the program next waits
// for a key, what the key did (once per press; the latest when several came).
using magnifier_announcer = void (*)(magnifier_news news);
void set_magnifier_announcer(magnifier_announcer announcer);

// ---------------------------------------------------------------------------
// Services.

// Lets ms pass (0 ... 65535), then pumps.
void pause_ms(int ms);

// Waits until an event arrives or at most max_ms pass, handling what
// arrives (the speech waits' "wait for a window message").
void wait_for_message(int max_ms = 50);

// Makes a current wait_for_message return (any thread).
void console_wake();

// Handles every pending event; the wave-done handler runs here.
void pump_all_messages();
void pump_console_messages();

// The wave playback's block-done handler, called on every pump while enabled.
using wave_done_fn = void (*)();
void set_wave_done_handler(wave_done_fn handler);
void enable_wave_done_handler(bool enabled);

}  // namespace console
