// Game files (see game_files.h): the saved game, the study file and the debug
// log.
//
// Writing a file: the contents go to a new temporary file in the same
// folder (".<name>.XXXXXX"), which is synced and then renamed over the
// target, so a failure at any step leaves the earlier file whole.
#include "game/game_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "dialogs/file_chooser.h"
#include "dialogs/option_chooser.h"
#include "engine/board.h"
#include "engine/notation.h"
#include "engine/state.h"
#include "game/messages.h"
#include "speech/speaker.h"

namespace game {

namespace {

// The module's state.
struct files_state {
  bool debug_on = false;  // the debug log switch (not part of a saved game)
};

files_state& module() {
  static files_state s;
  return s;
}

bool write_all(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The permission bits for the file at path: those of the file it replaces,
// else the default for a new file (0666 less the umask).
mode_t file_mode(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Replaces (or creates) the file at path with data, through a synced
// temporary file renamed into place.
file_result replace_file(const std::string& path, const void* data, size_t size) {
  if (path.empty()) return file_result::cannot_create;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return file_result::cannot_create;
  std::string temp = (slash == std::string::npos ? "" : folder) + "." + name + ".XXXXXX";
  std::vector<char> temp_name(temp.begin(), temp.end());
  temp_name.push_back('\0');
  const int fd = ::mkstemp(temp_name.data());
  if (fd < 0) return file_result::cannot_create;
  bool good = ::fchmod(fd, file_mode(path)) == 0 && write_all(fd, data, size) && ::fsync(fd) == 0;
  good = ::close(fd) == 0 && good;
  if (good && ::rename(temp_name.data(), path.c_str()) == 0) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return file_result::ok;
  }
  ::unlink(temp_name.data());
  return file_result::cannot_write;
}

// Reads at most limit bytes of a plain file into out; *complete is false
// when the file holds more.
file_result read_file(const std::string& path, size_t limit, std::vector<uint8_t>* out,
                      bool* complete) {
  // Non-blocking, so that a pipe or device named by mistake cannot hang the
  // open; plain files read as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return file_result::cannot_open;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return file_result::cannot_open;
  }
  out->assign(limit + 1, 0);
  size_t got = 0;
  while (got < limit + 1) {
    const ssize_t n = ::read(fd, out->data() + got, limit + 1 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return file_result::cannot_open;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  *complete = got <= limit;
  out->resize(got <= limit ? got : limit);
  return file_result::ok;
}

}  // namespace

file_result save_game_file(const std::string& path) {
  std::vector<uint8_t> image(engine::state_image_size);
  engine::save_state_image(image.data());
  return replace_file(path, image.data(), image.size());
}

file_result load_game_file(const std::string& path, std::string* reason) {
  std::vector<uint8_t> image;
  bool complete = false;
  const file_result r = read_file(path, engine::state_image_size, &image, &complete);
  if (r != file_result::ok) {
    if (reason != nullptr) *reason = "the file cannot be opened";
    return r;
  }
  if (!complete || image.size() != engine::state_image_size) {
    if (reason != nullptr) {
      *reason = complete ? "the file is too short for a saved game"
                         : "the file is too long for a saved game";
    }
    return file_result::wrong_size;
  }
  if (!engine::load_state_image(image.data(), image.size(), reason)) {
    return file_result::not_saved_game;
  }
  return file_result::ok;
}

std::string study_text() {
  const engine::engine_state& e = engine::state();
  std::string out;
  for (int row = 0; row < 8; ++row) {
    out += ' ';
    out += static_cast<char>('8' - row);
    out += "  ";
    for (int col = 0; col < 8; ++col) {
      const int sq = row * 8 + col;
      const int piece = e.board_piece[sq];
      char c = '.';
      if (piece >= 0 && piece < engine::empty && e.board_colour[sq] != engine::empty) {
        c = engine::piece_letters[piece];
        if (e.board_colour[sq] == engine::black) c = static_cast<char>(c - 'A' + 'a');
      }
      out += ' ';
      out += c;
      out += ' ';
    }
    out += "\r\n";
  }
  out += "     a  b  c  d  e  f  g  h\r\n";
  out += std::string(42, '-') + "\r\n";
  const int plies = std::clamp(e.game_ply, 0, engine::game_record_size);
  for (int i = plies - 1; i >= 0; --i) out += engine::move_text(e.game_record[i].move) + "\r\n";
  return out;
}

file_result write_study_file(const std::string& path) {
  const std::string text = study_text();
  return replace_file(path, text.data(), text.size());
}

bool debug_log_on() {
  return module().debug_on;
}

bool toggle_debug_log() {
  files_state& s = module();
  s.debug_on = !s.debug_on;
  if (s.debug_on) {
    announce("XDCRIDBG", 1);
    const int fd = ::open(debug_log_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
  } else {
    announce("XDDBGFIM", 1);
  }
  return s.debug_on;
}

void debug_log(std::string_view line) {
  if (!module().debug_on) return;
  const int fd = ::open(debug_log_name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  std::string out(line);
  out += "\r\n";
  write_all(fd, out.data(), out.size());
  ::close(fd);
}

namespace {

// Asks for a file name with the pattern; empty (after "XDDESIST") when the
// player gave up, else the file system's path.
std::string ask_file_name(const char* question_key, const char* pattern) {
  reserve_lines(10);
  announce(question_key, 1);
  const std::string name = choose_file_name(10, pattern);
  // The name typed stays visible on its line; what follows goes below it.
  console_output("\r\n");
  if (name.empty()) {
    announce(gave_up_key, 1);
    return "";
  }
  return file_system_path(name);
}

}  // namespace

void save_game() {
  const std::string path = ask_file_name("XDNOMSVX", "*.svx");
  if (path.empty()) return;
  if (save_game_file(path) != file_result::ok) announce(write_error_key, 1);
}

void load_game() {
  const std::string path = ask_file_name("XDNOMSVX", "*.svx");
  if (path.empty()) return;
  if (load_game_file(path, nullptr) != file_result::ok) announce(read_error_key, 1);
}

void record_game_text() {
  announce("XDDESGRV", 0);
  uint8_t key = 0;
  uint8_t extended = ' ';
  read_key_echo(key, extended);
  if (key == 'N' || key == 'n' || key == 27) return;
  console_output("\r\n");
  const std::string path = ask_file_name("XDNOMXAD", "*.xad");
  if (path.empty()) return;
  if (write_study_file(path) != file_result::ok) announce(write_error_key, 1);
}

}  // namespace game
