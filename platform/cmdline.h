// The console options shared by torvelin and every torvelin-tool subcommand
// that uses the console, and the choice of the display backend.
//
//   --window | --terminal | --headless   force a display backend
//   --keys FILE          key script (implies --headless unless a backend is forced)
//   --screen-dump FILE   screen dumps (at <Dump> and at the end)
//   --speech-log FILE    one line per speech event
//   --audio-capture FILE every sound played, into a WAV file
//   --no-sound           no sound output (designed timing kept)
//   --braille, --no-braille  use the braille display in this run, or not
//                        (over "LINHA" of BRAILLE in TALVEK.INI)
//   --data DIR           the data root
//   --fen FEN            torvelin only: start from this position
//   --lichess-token-file F  torvelin only: the lichess token is read from F
//   --voice V            the voice of this run: builtin, portugues, espeak or
//                        speechd (over "SAPI" and "TIPOSAPI" of TALVEK.INI)
//   --                   ends the options: every later word is text
//   --help, --version    torvelin only
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform {

enum class display_choice { automatic, window, terminal, headless };

// The braille display asked for on the command line: as the settings say,
// or on or off for this run.
enum class braille_choice { settings, on, off };

// What the command line asked for.
struct console_options {
  display_choice display = display_choice::automatic;  // backend asked for
  std::string keys_file;                               // --keys FILE
  std::string screen_dump_file;                        // --screen-dump FILE
  std::string speech_log_file;                         // --speech-log FILE
  std::string audio_capture_file;                      // --audio-capture FILE
  bool no_sound = false;                               // --no-sound
  braille_choice braille = braille_choice::settings;   // --braille / --no-braille
  std::string data_dir;                                // --data DIR
  std::string fen;                                     // --fen FEN (with --help allowed)
  std::string voice;                                   // --voice V ("" when not given)
  std::string lichess_token_file;                      // --lichess-token-file F (torvelin)
  bool help = false;                                   // --help (when allowed)
  bool version = false;                                // --version (when allowed)
  std::vector<std::string> rest;                       // words that are not options
};

// Parses the arguments (without the program or subcommand name). Words not
// starting with "--" go to rest when allow_rest, and so does every word after
// a "--", else they are errors;
// --help, --version and --fen are accepted when allow_help. Returns 0, or 2 with a
// one-line message in error ("unknown option --x") and, when error_pt is
// given, the same in Portuguese (UTF-8: "opção desconhecida: --x").
int parse_console_options(const std::vector<std::string>& args, bool allow_rest, bool allow_help,
                          console_options& options, std::string& error,
                          std::string* error_pt = nullptr);

// The command line of the torvelin program: the console options plus
// --fen, --help and --version; no other words. Returns -1
// when the program goes on; otherwise the exit code, after the usage (0),
// the version line (0) or a one-line error in Portuguese (2) has been
// written to out / err.
int parse_program_options(const std::vector<std::string>& args, console_options& options,
                          std::FILE* out, std::FILE* err);

// The options of this run (set by apply_console_options).
const console_options& current_console_options();

// Stores the options for the other modules and applies --data.
void apply_console_options(const console_options& options);

// The backend the options resolve to: the forced one; else headless when a
// key script is given; else window when $DISPLAY or $WAYLAND_DISPLAY is set;
// else terminal.
display_choice resolve_display_choice(const console_options& options);

// Creates the display backend for the options. When the chosen backend
// cannot run (or is not built), says so in one line on stderr and falls back
// (window -> terminal -> headless). Never null.
std::unique_ptr<display_backend> create_display(const console_options& options);

// The backend to try when the backend named failed could not open its screen:
// the terminal after the window (saying so on stderr when it cannot run
// either), else headless. Never null.
std::unique_ptr<display_backend> create_display_after(const std::string& failed);

// One option of the command line, with its line of the usage texts. The
// parser refuses an option that has no line here, so every option is
// explained in English (torvelin-tool) and Portuguese (torvelin --help, the
// manual pages, docs/guia.md).
struct option_line {
  const char* name;        // "--keys"
  const char* value;       // its value in the English text ("FILE"), "" when none
  const char* value_pt;    // its value in the Portuguese text ("ARQUIVO")
  const char* english;     // what it does, in English
  const char* portuguese;  // what it does, in Portuguese (UTF-8)
  bool program_only;       // torvelin's own (--help, --version)
};

// Every option, in the order of the usage texts.
const std::vector<option_line>& option_lines();

// The usage lines of the console options, in English.
const char* console_options_usage();

// What torvelin --help writes, in Portuguese (UTF-8): a usage line, one line
// on the game, and one line per option.
std::string program_usage();

}  // namespace platform
