// Game files: the saved game (".svx", the 43,232-byte image of the engine
// state), the study file (".xad", the final board and the moves as text) and
// the debug log ("torvelin.dbg" in the current folder, one line per move and
// per check while switched on).
//
// The file operations take a file-system path and report by result code;
// the menu commands that ask for the name and announce the outcome call
// them. A file is replaced only once its new contents are complete on disk,
// and a saved game is read into the live state only once the whole file has
// been checked.
#pragma once

#include <string>
#include <string_view>

namespace game {

// Outcome of a file operation.
enum class file_result {
  ok,
  cannot_create,   // the file (or its temporary twin) could not be created
  cannot_write,    // writing, syncing or putting the file in place failed
  cannot_open,     // the file could not be opened, or is not a plain file
  wrong_size,      // not exactly 43,232 bytes
  not_saved_game,  // the image failed the engine's checks
};

// Message keys the caller announces (with 1 line end) when an operation
// fails: writing a saved game or a study file, reading a saved game.
inline constexpr const char* write_error_key = "XDERRGRV";
inline constexpr const char* read_error_key = "XDERRLEI";
// Announced when the player gives up choosing a file name.
inline constexpr const char* gave_up_key = "XDDESIST";

// Writes the engine state's image to path. On failure an earlier file of
// that name is left as it was.
file_result save_game_file(const std::string& path);

// Reads a saved game into the engine state. On any failure the state is
// unchanged and *reason (when not null) says why.
file_result load_game_file(const std::string& path, std::string* reason);

// The study text of the current game: eight board lines (rank 8 first), the
// file letters, 42 hyphens, then the moves newest first; CR LF line ends.
std::string study_text();

// Writes study_text() to path (an earlier file is replaced only on success).
file_result write_study_file(const std::string& path);

// Menu command G: asks for a ".svx" name with the file chooser and saves the
// game; "XDDESIST" when the player gives up, "XDERRGRV" when it fails.
void save_game();

// Menu command R: asks for a ".svx" name and loads it; "XDDESIST" when the
// player gives up, "XDERRLEI" (the game unchanged) when the file is refused.
// True when a game was loaded.
bool load_game();

// At shut-down: offers the study file ("XDDESGRV"; N or Esc declines), asks
// for a ".xad" name and writes it; "XDERRGRV" when it cannot be written.
void record_game_text();

// The debug log's file name, in the current folder.
inline constexpr const char* debug_log_name = "torvelin.dbg";

// Whether the debug log is switched on (off at start).
bool debug_log_on();

// Menu command D: inverts the switch; when it comes on, announces
// "XDCRIDBG" and empties (or creates) the log; when it goes off, announces
// "XDDBGFIM". Returns the new switch.
bool toggle_debug_log();

// Appends the line and CR LF to the log while it is on. Never reports an
// error.
void debug_log(std::string_view line);

}  // namespace game
