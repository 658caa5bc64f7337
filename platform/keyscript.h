// Key scripts and screen dumps: how tests and automation drive the console.
//
// Script text (UTF-8, converted to Windows-1252):
//   x            a character stands for itself (typed as a real keyboard would:
//                key down, character typed, key up); line ends in the file are
//                ignored, so a script may be spread over lines
//   <<           a literal "<"
//   <Name>       a special key, a chord with modifiers or a control key:
//                <Enter> <Esc> <Tab> <Backspace> <Space> <Up> <Down> <Left>
//                <Right> <Home> <End> <PgUp> <PgDn> <Insert> <Delete> <F1>..<F12>
//                <Break>, a letter or digit (<Ctrl+C>, <Ctrl+Alt+Q>), with any
//                of the prefixes Ctrl+ Alt+ Shift+ (e.g. <Ctrl+F8>
//                <Shift+Insert> <Ctrl+Alt+F11>); names ignore case
//   <Chord:fdj>  braille chord: the keys (letters, "_" for the space bar) go
//                down in order, then up in order
//   <Wait:N>     N ms of program time pass before the next key is typed
//   <Dump>       the screen is appended to the dump file at that point
//
// When keys are typed: a key goes in when the program waits for a key with
// an empty queue; a key that follows <Wait:N> goes in once N ms of program
// time have passed, whatever the program is doing (typed ahead, so it may
// cut speech). <Dump> is taken when the program next waits for a key.
//
// Screen dump: 25 lines, each grid row converted to UTF-8 with trailing
// blanks removed, then a line "--".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/regular_file.h"

namespace platform {

// One step of a script.
struct key_step {
  enum class kind { keys, wait, dump };
  kind what = kind::keys;             // what the step does
  std::vector<display_event> events;  // keys: the events of one key press or chord
  int wait_ms = 0;                    // wait: program milliseconds
  std::string source;                 // the script text of the step (for messages)
};

// Parses script text (UTF-8). False with a one-line error naming the bad item.
bool parse_key_script(const std::string& text, std::vector<key_step>& steps, std::string& error);

// Whether script text (Windows-1252) parses, without keeping its steps;
// false with the error parse_key_script gives.
bool check_key_script(const std::string& text, std::string& error);

// Reads and parses a script file: a plain file of at most
// key_script_max_bytes (a pipe, a device or a folder is refused).
inline constexpr size_t key_script_max_bytes = file_limit::key_script;
bool load_key_script(const std::string& path, std::vector<key_step>& steps, std::string& error);

// Reads a script file as load_key_script does and checks every step, but
// keeps it as its text (Windows-1252) for keyscript_start_text: a script
// then costs about its own size in memory, not its steps' size.
bool load_key_script_text(const std::string& path, std::string& text, std::string& error);

// The events a real keyboard gives for one Windows-1252 character typed
// without modifiers (uppercase letters with Shift).
std::vector<display_event> key_events_for_char(uint8_t ch);

// The events for a special key or chord with modifiers (virtual key, mods).
std::vector<display_event> key_events_for_key(int key, unsigned mods);

// --- The script player (module state) ---

// Starts playing the steps (replacing any script).
void keyscript_start(std::vector<key_step> steps);

// Starts playing a checked script text (load_key_script_text), read one
// step at a time as it is played (replacing any script).
void keyscript_start_text(std::string text);

// Whether a script was started.
bool keyscript_active();

// Whether every step has been taken.
bool keyscript_exhausted();

// The next step that may be taken now, given the program clock and whether
// the program waits for a key with an empty queue; false when none is due.
// Taking it advances the script.
bool keyscript_next(int64_t now_ms, bool program_waiting, key_step& step);

// The program time at which the next timed key becomes due, or -1.
int64_t keyscript_due_ms();

// Stops and forgets the script.
void keyscript_stop();

// --- Screen dumps ---

// The dump text of a grid of 80 x 25 Windows-1252 characters, row-major.
std::string screen_dump_text(const uint8_t* chars);

// Creates (truncates) the dump file. False with a message when it cannot.
bool screen_dump_open(const std::string& path, std::string& error);

// Whether a dump file is open.
bool screen_dump_active();

// Appends one screen to the dump file.
void screen_dump_write(const uint8_t* chars);

// Closes the dump file.
void screen_dump_close();

}  // namespace platform
