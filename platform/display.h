// The display backend interface: what the console (console/screen and console/keyboard) needs from
// a screen and a keyboard. The console owns the 80 x 25 grid, the attributes, the text window, the
// cursor, the caret rules and the key queue; a backend only
//   (a) draws the grid it is handed, with the caret, caption and magnifier,
//   (b) turns keyboard and window events into the records below,
//   (c) answers a few platform questions (focus, clipboard, beep, work area),
//   (d) lets the console poll and wait for those events.
// One backend is chosen at start-up (platform/cmdline): window (SDL2),
// terminal (ncursesw) or headless (tests and scripts).
//
// Text crossing this interface is Windows-1252, one byte a character, like the
// grid itself; a backend converts to and from UTF-8 at its edge (platform/text).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// ---------------------------------------------------------------------------
// Key identifiers: Windows virtual-key numbers, because the console's key
// handlers are defined on those keys. A backend maps its own key symbols to
// these; keys it cannot map are delivered as vk_none (or not at all).
enum virtual_key : int {
  vk_none = 0x00,
  vk_cancel = 0x03,  // Ctrl+Break (Ctrl+Pause): the console ends the program, exit 255
  vk_back = 0x08,    // Backspace
  vk_tab = 0x09,
  vk_return = 0x0D,  // Enter, main and numeric keypad
  vk_shift = 0x10,   // either Shift key pressed on its own
  vk_control = 0x11,
  vk_menu = 0x12,  // Alt
  vk_pause = 0x13,
  vk_escape = 0x1B,
  vk_space = 0x20,
  vk_prior = 0x21,  // Page Up
  vk_next = 0x22,   // Page Down
  vk_end = 0x23,
  vk_home = 0x24,
  vk_left = 0x25,
  vk_up = 0x26,
  vk_right = 0x27,
  vk_down = 0x28,
  vk_insert = 0x2D,
  vk_delete = 0x2E,
  vk_0 = 0x30,  // digits of the main row: vk_0 + n (numeric keypad digits are vk_numpad0 + n)
  vk_a = 0x41,  // letters: vk_a + (letter - 'A'), by the letter the layout prints on the key
  vk_numpad0 = 0x60,
  vk_f1 = 0x70,  // function keys: vk_f1 + (n - 1), up to vk_f12
  vk_f10 = 0x79,
  vk_f11 = 0x7A,
  vk_f12 = 0x7B,
};

// Modifier bits held at the time of the event (the console's GetKeyState).
// AltGr is reported as mod_ctrl | mod_alt, as Windows does.
enum key_modifier : unsigned {
  mod_shift = 1,
  mod_ctrl = 2,
  mod_alt = 4,
};

// ---------------------------------------------------------------------------
// Events, handed from the backend to the console by poll_event / wait_event.
//
// For every key pressed the backend delivers, in this order, what Windows
// delivers to a console window:
//   1. key_down (key, mods), for every key, with or without modifiers. The
//      console itself applies the system-key rule: with Alt held and Ctrl not
//      held, and for F10, only Left and Right reach its key-down handler;
//      every other such key down is dropped. Backends must NOT filter.
//   2. char_typed (ch, mods), when the key produces a character, as the
//      Windows console would receive it (TranslateMessage):
//        - a printable character: its Windows-1252 byte after the keyboard
//          layout and dead keys (a character outside Windows-1252 is dropped);
//        - Ctrl+letter: 1 ... 26 (Ctrl+A = 1, Ctrl+C = 3, Ctrl+H = 8,
//          Ctrl+I = 9, Ctrl+M = 13, Ctrl+Z = 26); Ctrl+[ = 27, Ctrl+\ = 28,
//          Ctrl+] = 29; Ctrl+Space = 32;
//        - Enter = 13 and Ctrl+Enter = 10 (numeric keypad Enter likewise);
//        - Backspace = 8 and Ctrl+Backspace = 127;
//        - Tab = 9 and Shift+Tab = 9 (Ctrl+Tab produces nothing);
//        - Esc = 27;
//        - with Alt held and Ctrl not held, NO character is typed (the
//          Windows system character goes elsewhere);
//        - AltGr (Ctrl+Alt) characters of the layout are typed normally.
//      Special keys (arrows, F-keys, Home, Insert, Delete ...) type nothing.
//   3. key_up (key, mods) when the key is released, if the backend can tell
//      (can_report_key_up); braille chord input depends on it.
// A terminal that receives only bytes delivers key_down + char_typed for each
// key it recognises and no key_up.
enum class display_event_type {
  none,
  char_typed,       // ch: one Windows-1252 byte; mods
  key_down,         // key: virtual_key; mods
  key_up,           // key: virtual_key; mods
  focus_gained,     // the console window got the keyboard focus
  focus_lost,       // ... and lost it
  close_requested,  // close button / window manager close: the program ends with 0
  quit_requested,   // quit request (signal, session end): the program ends with 255
  wake,             // wake() was called: only ends a wait
};

struct display_event {
  display_event_type type = display_event_type::none;  // what happened
  uint8_t ch = 0;                                      // char_typed: the byte
  int key = vk_none;                                   // key_down / key_up: the key
  unsigned mods = 0;                                   // key_modifier bits held
};

// An event of the type with its key, byte and modifier bits.
inline display_event make_display_event(display_event_type type, int key, uint8_t ch,
                                        unsigned mods) {
  return {type, ch, key, mods};
}

// ---------------------------------------------------------------------------
// Appearance, fixed when the console is created (screen settings).
struct rgb_colour {
  uint8_t r, g, b;  // 0 ... 255 each
};

// The 16-colour palette. The console resolves its colour map before drawing,
// so backends see palette indexes 0 ... 15 only (an index above 15 is black).
inline constexpr rgb_colour display_palette[16] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {142, 0, 142},   {68, 34, 34},    {192, 192, 192},
    {128, 128, 128}, {128, 128, 255}, {128, 255, 128}, {128, 255, 255},
    {255, 128, 128}, {255, 128, 255}, {255, 255, 0},   {255, 255, 255},
};

inline constexpr int display_columns = 80;  // grid width in cells
inline constexpr int display_rows = 25;     // grid height in cells

struct display_settings {
  std::string font_name;  // face ("Lucida Console"); empty: the system monospace face
  int font_width = 13;    // cell width in pixels (the first, when it follows the window)
  int font_height = 28;   // cell height in pixels (likewise)
  bool width_follows_window = false;   // the cell width is the window's width / 80, on every resize
  bool height_follows_window = false;  // the cell height is the window's height / 25, likewise
  bool start_maximised = true;         // open maximised
  int magnifier_factor = 2;            // magnifier zoom (right button, keyboard), 1 ... 7
  bool scroll_by_pixel_copy = false;   // a hint only: the console repaints what moved
  std::string caption;                 // first window caption (Windows-1252)
};

// ---------------------------------------------------------------------------
// The backend. All calls come from the program's one thread, except wake().
class display_backend {
 public:
  virtual ~display_backend() = default;

  // "window", "terminal" or "headless".
  virtual const char* name() const = 0;

  // Size of the usable screen (work area) in pixels, for the font size of the
  // screen settings. May be asked before open(). False when unknown: the
  // console then assumes 1024 x 734.
  virtual bool work_area(int& width, int& height) = 0;

  // Creates and shows the screen. False (with a one-line reason in *why) when
  // it cannot; the console then falls back as platform/cmdline says.
  virtual bool open(const display_settings& settings, std::string* why) = 0;

  // Removes the screen and restores what open() changed (terminal modes).
  virtual void close() = 0;

  // --- drawing -------------------------------------------------------------
  // Colour map of the console: palette index (0 ... 15) of each colour code.
  virtual void set_colour_map(const uint8_t palette_index[16]) = 0;

  // Cells [first, end) of grid row `row` (0-based absolute, 0 <= first < end
  // <= 80) now hold these characters and attributes (attribute: foreground
  // code in bits 0-3, background code in bits 4-7). chars and attrs point at
  // the first changed cell. The backend keeps its own copy so that it can
  // repaint on its own (expose, resize, magnifier) between calls.
  virtual void draw_span(int row, int first, int end, const uint8_t* chars,
                         const uint8_t* attrs) = 0;

  // Makes everything drawn so far visible now ("repaint at once").
  virtual void present() = 0;

  // Caret: a bar one cell wide and 2 pixels high on the baseline of cell
  // (column, row) (0-based absolute). Hidden when visible is false.
  virtual void set_caret(bool visible, int column, int row) = 0;

  // Window caption, already trimmed and cut by the console (Windows-1252).
  virtual void set_caption(const std::string& caption) = 0;

  // The keyboard's magnifier: while on, the screen shows the grid magnified
  // by the settings' factor around cell (column, row) (0-based absolute), the
  // text cursor, following it as the console calls again with the cell it
  // moved to. The right-button magnifier goes on working beside it. False
  // when the backend has no magnifier (nothing changes then).
  virtual bool set_cursor_magnifier(bool on, int column, int row) = 0;

  // --- platform questions -----------------------------------------------
  // Whether the console window has the keyboard focus.
  virtual bool has_focus() = 0;

  // Whether this is the active window of the desktop (pixel-copy scrolling).
  virtual bool is_active_window() = 0;

  // Whether key_up events are delivered (braille chords need them).
  virtual bool can_report_key_up() = 0;

  // The platform's default beep (byte 7 written to the console).
  virtual void beep() = 0;

  // Clipboard text in Windows-1252. A backend without a clipboard of its own
  // answers false and the in-process clipboard (platform/clipboard) is used.
  // clipboard_get sets has_text to false when the clipboard holds no text.
  virtual bool clipboard_put(const std::string& text) = 0;
  virtual bool clipboard_get(std::string& text, bool& has_text) = 0;

  // Modal message box with one OK button (Windows-1252 texts). False when the
  // backend has none: the caller then writes the message on the console and
  // waits for Enter (platform/msgbox).
  virtual bool message_box(const std::string& caption, const std::string& text) = 0;

  // --- events ------------------------------------------------------------
  // Takes the next pending event without blocking; false when none.
  virtual bool poll_event(display_event& event) = 0;

  // Waits at most timeout_ms for an event; false when the time passed
  // without one. The console waits with short timeouts, so a backend may
  // return early (false) at any time.
  virtual bool wait_event(display_event& event, int timeout_ms) = 0;

  // Makes a current or the next wait_event return at once (a wake event or
  // false). Safe to call from any thread (audio callbacks).
  virtual void wake() = 0;
};

// ---------------------------------------------------------------------------
// Backend constructors. Each returns null, with a one-line reason in *why,
// when the backend cannot run here (no display, no terminal). open() is
// called later by the console.
std::unique_ptr<display_backend> display_window_create(std::string* why);    // display_window.cpp
std::unique_ptr<display_backend> display_terminal_create(std::string* why);  // display_terminal.cpp
std::unique_ptr<display_backend> display_headless_create();                  // display_headless.cpp

}  // namespace platform
