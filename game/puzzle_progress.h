// puzzle_progress: what the player's puzzles leave behind, in the user's data
// folder ($XDG_DATA_HOME/torvelin, default ~/.local/share/torvelin): the
// progress file (the rating, the puzzles solved, the streak, the puzzles
// done) and the personal puzzle list (the player's own mistakes, in the
// puzzle file's line format, offered first). Both are written atomically
// (a temporary file renamed over the old one).
//
// The progress file, puzzle_progress.txt:
//
//   rating 1516
//   solved 3
//   streak 2
//   done t0001
//   done p0001
#pragma once

#include <string>
#include <vector>

#include "engine/puzzles.h"

namespace game {

// The player's progress.
struct puzzle_progress {
  int rating = engine::puzzle_rating_start;  // the puzzle rating
  int solved = 0;                            // puzzles solved without a fault
  int streak = 0;                            // puzzles solved in a row
  std::vector<std::string> done;             // ids of the puzzles finished
};

// How reading the progress went.
enum class progress_read {
  fresh,    // no progress file yet: a fresh progress
  loaded,   // the file was read
  renamed,  // the file was corrupt: renamed aside, a fresh progress begun
};

// The user's data folder for the game: $XDG_DATA_HOME/torvelin, or
// $HOME/.local/share/torvelin when XDG_DATA_HOME is unset or empty.
std::string user_data_folder();
std::string progress_path();
std::string personal_puzzles_path();

// Reads the progress file. A file that cannot be read as progress is
// renamed to the same name with ".corrupt" added (*aside holds that name).
progress_read load_progress(puzzle_progress& progress, std::string* aside);

// Writes the progress file (the folder made when missing); false with the
// reason in *error when it cannot.
bool save_progress(const puzzle_progress& progress, std::string* error);

// Adds a puzzle to the personal list: its id, when empty, becomes "p" and
// the next free number; its themes gain "personal". A puzzle already on the
// list (the same position and moves) is not added again: *added, when
// given, tells which. False with the reason when the puzzle is no valid
// line or the list cannot be written.
bool add_personal_puzzle(const engine::puzzle& p, std::string* error, bool* added = nullptr);

// Writes bytes to a file through a temporary file beside it and a rename.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace game
