// puzzle_progress: the progress file and the personal puzzle list (see puzzle_progress.h).
#include "game/puzzle_progress.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/regular_file.h"
#include "platform/temporary_files.h"
#include "platform/text.h"

namespace game {

namespace {

// The largest progress or list file read.
constexpr size_t largest_file = size_t{8} << 20;

// Always returns false, so callers can write return fail(...); error may be null.
bool fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Reads the progress text; false when a line is not one of its forms.
bool parse_progress(const std::string& text, puzzle_progress& out) {
  // Parses into a local copy, so out is untouched when any line fails. Each line must be exactly a
  // name and a value: "rating 1516 x" or "rating" alone fails. Missing names keep their defaults;
  // repeated done ids are kept.
  puzzle_progress p;
  std::istringstream in(text);
  bool any = false;
  for (std::string line; std::getline(in, line);) {
    // A trailing carriage return is dropped, so files with CRLF line ends still parse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string name;
    std::string value;
    std::string extra;
    words >> name >> value;
    if (value.empty() || (words >> extra)) return false;
    bool good = true;
    if (name == "rating") {
      good = platform::whole_number(value, engine::puzzle_rating_floor, 9999, p.rating);
    } else if (name == "solved") {
      good = platform::whole_number(value, 0, 999999999, p.solved);
    } else if (name == "streak") {
      good = platform::whole_number(value, 0, 999999999, p.streak);
    } else if (name == "done") {
      p.done.push_back(value);
    } else {
      good = false;
    }
    if (!good) return false;
    any = true;
  }
  // A text with no line but blank ones counts as corrupt.
  if (!any) return false;
  out = p;
  return true;
}

}  // namespace

std::string user_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // With HOME unset too, the folder becomes "/.local/share/torvelin".
  if (xdg != nullptr && *xdg != '\0') return std::string(xdg) + "/torvelin";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/torvelin";
}

std::string progress_path() {
  return user_data_folder() + "/puzzle_progress.txt";
}

std::string personal_puzzles_path() {
  return user_data_folder() + "/my_puzzles.txt";
}

// An error from exists counts as no file, so a fresh progress is given.
progress_read load_progress(puzzle_progress& progress, std::string* aside) {
  progress = puzzle_progress{};
  const std::string path = progress_path();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return progress_read::fresh;
  std::string text;
  if (platform::read_regular_file(path, largest_file, text) == platform::regular_file_result::ok &&
      parse_progress(text, progress))
    return progress_read::loaded;
  progress = puzzle_progress{};
  const std::string moved = path + ".corrupt";
  std::filesystem::rename(path, moved, ec);
  // The result is renamed even when the rename failed; aside is then empty.
  if (aside != nullptr) *aside = ec ? std::string() : moved;
  return progress_read::renamed;
}

bool save_progress(const puzzle_progress& progress, std::string* error) {
  std::string text = "rating " + std::to_string(progress.rating) + "\nsolved " +
                     std::to_string(progress.solved) + "\nstreak " +
                     std::to_string(progress.streak) + "\n";
  // Written in the order and form parse_progress reads: three counters, then one done line per id.
  for (const std::string& id : progress.done) text += "done " + id + "\n";
  return write_file_atomically(progress_path(), text, error);
}

bool add_personal_puzzle(const engine::puzzle& p, std::string* error, bool* added_now) {
  if (added_now != nullptr) *added_now = false;
  std::string text;
  const std::string path = personal_puzzles_path();
  const platform::regular_file_result read = platform::read_regular_file(path, largest_file, text);
  // A list that cannot be opened counts as an empty list; any other read problem fails.
  if (read != platform::regular_file_result::ok &&
      read != platform::regular_file_result::cannot_open)
    return fail(error, path + " " + platform::regular_file_problem(read));
  engine::puzzle_set known;
  engine::read_puzzles(text, known, nullptr);
  if (std::any_of(known.puzzles.begin(), known.puzzles.end(),
                  [&](const engine::puzzle& q) { return q.fen == p.fen && q.moves == p.moves; })) {
    // An existing puzzle with the same FEN and moves is a success with added_now left false.
    return true;
  }
  engine::puzzle added = p;
  if (std::find(added.themes.begin(), added.themes.end(), "personal") == added.themes.end())
    added.themes.push_back("personal");
  if (added.id.empty()) {
    const engine::puzzle_set& set = known;
    // The first unused number is taken: with p0001 and p0003 on the list, the new id is p0002.
    int number = 1;
    for (;;) {
      char id[16];
      std::snprintf(id, sizeof id, "p%04d", number);
      if (std::none_of(set.puzzles.begin(), set.puzzles.end(),
                       [&](const engine::puzzle& q) { return q.id == id; })) {
        added.id = id;
        break;
      }
      ++number;
    }
  }
  const std::string line = engine::puzzle_line(added);
  engine::puzzle check;
  std::string reason;
  // The line is read back before writing, so a line the reader would refuse never reaches the
  // file.
  if (!engine::parse_puzzle_line(line, check, &reason)) return fail(error, reason);
  // A last line without a line end gets one, so the new line is not joined to it.
  if (!text.empty() && text.back() != '\n') text += "\n";
  if (!write_file_atomically(path, text + line + "\n", error)) return false;
  if (added_now != nullptr) *added_now = true;
  return true;
}

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* error) {
  const std::filesystem::path target(path);
  std::error_code ec;
  // Errors here are ignored; a missing folder then shows as the failure to create the temporary
  // file.
  std::filesystem::create_directories(target.parent_path(), ec);
  std::string temp;
  const int fd = platform::create_temporary_for(path, temp);
  if (fd < 0)
    return fail(error, "cannot create a file beside " + path + ": " + std::strerror(errno));
  size_t at = 0;
  bool written = true;
  while (at < bytes.size()) {
    // Short writes continue from where they stopped and EINTR retries; a write of zero bytes is
    // taken as a failure.
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      written = false;
      break;
    }
    at += static_cast<size_t>(n);
  }
  // fsync runs before the rename, so the old file is replaced only once the new bytes are on disk.
  written = written && ::fsync(fd) == 0;
  // The lock on the temporary file is held until after the rename.
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    // errno is read before unlink and close, which may change it.
    const std::string reason = std::strerror(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return fail(error, "cannot write " + path + ": " + reason);
  }
  ::close(fd);
  // After a successful rename, temporaries left beside this file by earlier interrupted writes are
  // removed.
  platform::remove_stale_temporaries(target.parent_path().string(), target.filename().string());
  return true;
}

}  // namespace game
