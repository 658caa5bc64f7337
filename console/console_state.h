// console_state: the one record of the console, shared by its modules
// (screen, keyboard, screen_settings, text_streams) and reached by no other
// folder. The helpers declared here are defined in screen.cpp unless said.
#pragma once

#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

#include "console/grid.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "platform/display.h"
#include "platform/keyscript.h"

namespace console {

namespace detail {

// The settings before any are read (screen_settings.cpp).
screen_settings default_screen_settings();

// The whole console state.
struct console_state {
  std::unique_ptr<platform::display_backend> backend;  // the display in use
  bool created = false;                                // window and grids exist
  bool finished = false;                               // the end of the program has been handled
  console_grid grid;  // cells, text window, cursor, current attribute
  screen_settings settings = default_screen_settings();  // screen settings taken at creation
  bool caret_forced = false;                             // caret_on is in force
  bool waiting_for_key = false;                          // wait_key is waiting
  bool has_focus = true;                                 // the console has the keyboard focus
  bool caret_shown = false;                              // the caret is on screen
  std::string caption;                                   // window_caption
  wave_done_fn wave_done = nullptr;                      // wave_done_handler slot
  bool wave_done_enabled = false;                        // ... and its enabled flag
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
  // The keyboard's magnifier.
  bool magnifier_on = false;                               // on, around the text cursor
  magnifier_news magnifier_untold = magnifier_news::none;  // what the key did, not yet told
  magnifier_announcer announce_magnifier = nullptr;        // who tells it
};

extern console_state state;  // the console (screen.cpp)

// Repaints cells [first, end) of absolute grid row `row`.
void repaint(int row, int first, int end);
void repaint_all();
void present();
void show_caret();
void hide_caret();
// Appends a byte to the key queue unless it is full (keyboard.cpp).
void push_key(uint8_t b);
bool is_headless();
// Runs one step of the key script: its events, or a screen dump.
void perform_step(const platform::key_step& step);
// Takes the script's timed keys that are due, whatever the program is doing.
void play_due_script_steps();
// Has the magnifier's news told, when there is news and someone to tell it
// (keyboard.cpp calls it while waiting for a key); true when told.
bool tell_magnifier_news();
// Sounds a tone for ms milliseconds.
void tone_for(int frequency, int ms);
std::string trim_blanks(const std::string& s);

}  // namespace detail

}  // namespace console
