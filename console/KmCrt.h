// KmCrt: the 80 x 25 character console of the program. It owns the grid of
// Windows-1252 characters and attributes, the text window, the cursor, the
// colours, the caret rules, the 64-byte key queue with its key codes and
// braille chords, the screen settings read from TALVEK.INI, and the standard
// text streams bound to it. What it draws and the keyboard events it gets
// pass through one display backend (platform/display.h).
//
// Coordinates of the interface are 1-based and relative to the text window
// unless said otherwise. An attribute byte is laid out as
//     bit  7 6 5 4 3 2 1 0
//          background  foreground     (colour codes 0 ... 15)
//
// Key codes queued (read with wait_key): a typed character is one byte; a
// special key is 0 followed by its code (F1..F12 59..70, with Ctrl 94..105;
// Home 71 / Ctrl 119; Up 72 / 113; PgUp 73 / 132; Left 75 / 115; Right 77 /
// 116; End 79 / 117; Down 80 / 114; PgDn 81 / 118; Insert 82, Shift 254,
// Ctrl 255; Delete 83; Ctrl+Alt+letter: its scan code; Ctrl+Alt+digit 1..9
// 120..128, 0 129).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cmdline.h"
#include "platform/display.h"

inline constexpr int screen_columns = 80;  // grid width, fixed
inline constexpr int screen_rows = 25;     // grid height, fixed
inline constexpr int key_queue_capacity = 64;

// The text window: 0-based absolute grid coordinates, inclusive.
struct text_window_rect {
  int left;    // first column
  int top;     // first row
  int right;   // last column
  int bottom;  // last row
};

// ---------------------------------------------------------------------------
// Start and end.

// Program start-up: applies the console options (data root), creates the
// display backend, loads the key script and opens the screen dump, starts the
// sound output (--no-sound, --audio-capture), binds std::cout and std::cin to
// the console and installs the end-of-program handling. Returns 0, or 2 after
// a one-line message on stderr (unreadable key script, dump not created).
int console_start(const console_options& options);

// Uses this backend from now on (tests; console_start calls it).
void console_use_backend(std::unique_ptr<display_backend> backend);

// The backend in use (null before one is set).
display_backend* console_backend();

// Forgets the whole console state, closing the backend, without ending the
// program (tests).
void console_shutdown();

// Creates and shows the window if it does not exist yet.
void ensure_console();
bool console_created();

// Destroys the console and ends the program normally (exit code 0).
[[noreturn]] void close_console_and_exit();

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

// Looping square-wave tone (1 ... 65535 Hz) and its 8-bit 11025 Hz image.
void start_tone(int frequency);
void stop_tone();
std::string make_tone_image(int frequency);  // 44-byte header + data
// Told of every tone when it stops: frequency and program milliseconds.
using tone_observer_fn = void (*)(int frequency, int64_t ms);
void set_tone_observer(tone_observer_fn observer);

// Clipboard text (Windows-1252).
void clipboard_put(const std::string& text);
// Copies at most capacity - 1 bytes and a terminating zero; capacity 0 leaves
// the buffer untouched; no text on the clipboard gives an empty string.
void clipboard_get(char* buffer, size_t capacity);

// Local date and time, 16-bit fields as the program expects them.
void current_date(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& weekday);
void current_time(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);

// ---------------------------------------------------------------------------
// Keyboard.

bool key_available();          // creates the console, pumps, true if a byte is queued
uint8_t wait_key();            // waits for and removes the first queued byte
void queue_key(uint8_t byte);  // appended unless the queue is full
int key_queue_count();

// The modifier bits (mod_shift, mod_ctrl, mod_alt) held at the latest keyboard
// event: what the key just read was typed with (Shift selection, Alt keys).
unsigned held_modifiers();

// Reads an echoed line; stores it followed by 13 10 and returns its length
// including the 13 10 (never more than capacity bytes are stored).
uint16_t console_read_line(char* buffer, uint16_t capacity);

// Braille input: 0 off, 1 plain chords, 2 with capital and number signs.
// On a display that reports no key releases (a terminal) chords cannot end:
// the mode stays off (the off tone sounds) and the console writes once why.
void set_braille_mode(int mode);
int braille_mode();

// The keyboard handlers (the console's window procedure calls them for the
// backend's events; tests call them directly). The key-down and key-up
// handlers answer whether they claimed the event.
void on_char_typed(uint8_t ch, unsigned mods);
bool on_key_down(int key, unsigned mods);
bool on_key_up(int key, unsigned mods);

// Handles one backend event as the window procedure does: the system-key
// rule (with Alt held without Ctrl, and for F10 without Ctrl, only Left and
// Right reach on_key_down), focus and caret, close and quit.
void dispatch_display_event(const display_event& event);

// ---------------------------------------------------------------------------
// Screen settings (sections VIDEO and BRAILLE of TALVEK.INI).
struct screen_settings {
  uint8_t colour_map[16];     // colour code -> palette index
  bool colours_fixed;         // CORESFIXAS
  bool scroll_by_pixel_copy;  // LENTO
  uint8_t first_attribute;    // CORFUNDO / CORLETRA
  int braille_mode;           // MODO (0 ... 3)
  int magnifier_factor;       // AMPLIF (1 ... 7)
  bool start_maximised;       // CANTOTELA
  std::string font_name;      // FONTE
  int font_width;             // LARGURALETRA, else from the work area
  int font_height;            // ALTURALETRA, else from the work area
};

// Reads the settings from the family configuration file for a work area of
// the given size in pixels.
screen_settings load_screen_settings(int work_width, int work_height);

// The settings taken at window creation.
const screen_settings& current_screen_settings();

// ---------------------------------------------------------------------------
// Standard streams.

// Binds std::cout and std::cin to the console (console_start does it).
void console_bind_standard_streams();

// A stream writing to the console (std::cout once bound).
std::ostream& console_output_stream();
std::istream& console_input_stream();
