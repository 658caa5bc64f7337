// Game files (see game_files.h): the saved game, the study file and the debug
// log.
//
// Writing a file: the contents go to a new temporary file in the same
// folder (platform/temporary_files), which is synced and then renamed over
// the target, so a failure at any step leaves the earlier file whole. The
// temporary file is locked while it is written; a successful save removes
// the unlocked temporary files that killed writes left in that folder.
#include "game/game_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/clipboard.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "dialogs/file_chooser.h"
#include "dialogs/option_chooser.h"
#include "engine/notation.h"
#include "engine/pgn.h"
#include "engine/saved_image.h"
#include "engine/state.h"
#include "game/external_opponent.h"
#include "game/game_flow.h"
#include "game/game_review.h"
#include "game/game_settings.h"
#include "game/messages.h"
#include "platform/regular_file.h"
#include "platform/temporary_files.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace game {

namespace {

// The module's state.
struct files_state {
  bool debug_on = false;         // the debug log switch (not part of a saved game)
  std::string start_fen;         // the FEN the game was started from, when given
  std::string unused_side_file;  // the opponent's side file the last save or
                                 // load left alone (not this program's), else empty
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
// temporary file renamed into place; then removes the temporary files that
// killed writes left in that folder.
file_result replace_file(const std::string& path, const void* data, size_t size) {
  if (path.empty()) return file_result::cannot_create;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return file_result::cannot_create;
  std::string temp_name;
  const int fd = platform::create_temporary_for(path, temp_name);
  if (fd < 0) return file_result::cannot_create;
  // The lock is held until the close, after the rename; the data is synced
  // before the rename.
  const bool good =
      ::fchmod(fd, file_mode(path)) == 0 && write_all(fd, data, size) && ::fsync(fd) == 0;
  if (good && ::rename(temp_name.c_str(), path.c_str()) == 0) {
    ::close(fd);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    platform::remove_stale_temporaries(folder, name);
    return file_result::ok;
  }
  ::unlink(temp_name.c_str());
  ::close(fd);
  return file_result::cannot_write;
}

// The lines that end a study file's board: the file letters, then a rule.
constexpr std::string_view study_letters_line = "     a  b  c  d  e  f  g  h\r\n";
constexpr std::string_view study_rule_line =
    "------------------------------------------\r\n";  // 42 hyphens

// The first line of every PGN text this program writes.
std::string own_pgn_start() {
  return "[Event \"" + engine::pgn_header{}.event + "\"]";
}

// Whether text is a study file as study_text writes it: eight board lines,
// the file letters, then the line of 42 hyphens.
bool is_study_text(std::string_view text) {
  size_t at = 0;
  for (int row = 0; row < 8; ++row) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos || end - at != 28 || text[at + 1] != '8' - row) return false;
    at = end + 2;
  }
  return text.substr(at, study_letters_line.size()) == study_letters_line &&
         text.substr(at + study_letters_line.size(), study_rule_line.size()) == study_rule_line;
}

}  // namespace

bool is_own_file(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The first bytes tell a PGN or a study file; a saved game is read whole.
  std::string head;
  const platform::regular_file_result r =
      platform::read_regular_file(path, engine::state_image_size, head);
  if (r == platform::regular_file_result::ok && head.size() == engine::state_image_size &&
      engine::is_state_image(reinterpret_cast<const uint8_t*>(head.data()), head.size())) {
    return true;
  }
  if (r != platform::regular_file_result::ok && r != platform::regular_file_result::too_large) {
    return false;
  }
  const std::string pgn_start = own_pgn_start();
  return head.compare(0, pgn_start.size(), pgn_start) == 0 || is_study_text(head);
}

file_result save_game_file(const std::string& path) {
  std::vector<uint8_t> image(engine::state_image_size);
  engine::save_state_image(image.data());
  module().unused_side_file.clear();
  const file_result r = replace_file(path, image.data(), image.size());
  // The opponent goes beside the image, which keeps its fixed size.
  if (r == file_result::ok && !save_opponent_beside(path)) {
    module().unused_side_file = opponent_side_file(path);
  }
  return r;
}

file_result load_game_file(const std::string& path, std::string* reason) {
  std::string image;
  const platform::regular_file_result r =
      platform::read_regular_file(path, engine::state_image_size, image);
  if (r == platform::regular_file_result::cannot_open ||
      r == platform::regular_file_result::not_regular) {
    if (reason != nullptr) *reason = "the file cannot be opened";
    return file_result::cannot_open;
  }
  const bool complete = r == platform::regular_file_result::ok;
  if (!complete || image.size() != engine::state_image_size) {
    if (reason != nullptr) {
      *reason = complete ? "the file is too short for a saved game"
                         : "the file is too long for a saved game";
    }
    return file_result::wrong_size;
  }
  if (!engine::load_state_image(reinterpret_cast<const uint8_t*>(image.data()), image.size(),
                                reason)) {
    return file_result::not_saved_game;
  }
  module().unused_side_file.clear();
  if (!load_opponent_beside(path)) {
    end_external_game();
    module().unused_side_file = opponent_side_file(path);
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
        if (e.board_colour[sq] == engine::black) c = platform::lower_char(c);
      }
      out += ' ';
      out += c;
      out += ' ';
    }
    out += "\r\n";
  }
  out += study_letters_line;
  out += study_rule_line;
  const int plies = std::clamp(e.game_ply, 0, engine::game_record_size);
  for (int i = plies - 1; i >= 0; --i) out += engine::move_text(e.game_record[i].move) + "\r\n";
  return out;
}

file_result write_study_file(const std::string& path) {
  const std::string text = study_text();
  return replace_file(path, text.data(), text.size());
}

bool is_pgn_name(std::string_view name) {
  if (name.size() < 4) return false;
  return platform::lower_text(name.substr(name.size() - 4)) == ".pgn";
}

namespace {

// Where the extension of the last part of a name starts, or npos.
size_t extension_at(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return std::string::npos;
  }
  // A leading dot names a hidden file, not an extension.
  if (dot == 0 || (slash != std::string::npos && dot == slash + 1)) return std::string::npos;
  return dot;
}

}  // namespace

std::string save_name(const std::string& name) {
  // A folder's name (ending in "/") is left for the write to refuse.
  if (name.empty() || name.back() == '/') return name;
  return extension_at(name) == std::string::npos ? name + ".svx" : name;
}

std::string pgn_twin_name(const std::string& study_name) {
  return study_name.substr(0, extension_at(study_name)) + ".pgn";
}

void set_game_start_fen(const std::string& fen) {
  module().start_fen = fen;
}

namespace {

// The date of a date-time in days since 30 December 1899, as "YYYY.MM.DD".
std::string pgn_date(double days) {
  if (!std::isfinite(days) || days < 1 || days > 2958465) return "????.??.??";
  // Civil date from a day count (proleptic Gregorian), counted from 1 March
  // of year 0 so that the leap day ends each cycle.
  const long z = static_cast<long>(std::floor(days)) - 25569 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04ld.%02ld.%02ld", y, m, d);
  return text;
}

}  // namespace

std::string game_pgn_text() {
  const engine::engine_state& e = engine::state();
  engine::pgn_header header;
  header.date = pgn_date(e.game_started_at);
  header.white = e.computer_side == engine::white ? "Torvelin" : "Jogador";
  header.black = e.computer_side == engine::black ? "Torvelin" : "Jogador";
  header.numbered_start = module().start_fen;
  // An analysed game keeps its analysis: scores, judgements, better moves.
  return engine::pgn_game_text(header, review_notes_for_current_game());
}

file_result save_pgn_file(const std::string& path) {
  const std::string text = game_pgn_text();
  return replace_file(path, text.data(), text.size());
}

file_result read_pgn_file(const std::string& path, engine::pgn_file* file, std::string* reason) {
  std::string bytes;
  const platform::regular_file_result r =
      platform::read_regular_file(path, engine::pgn_max_file_bytes, bytes);
  if (r == platform::regular_file_result::cannot_open ||
      r == platform::regular_file_result::not_regular) {
    if (reason != nullptr) *reason = "the file cannot be opened";
    return file_result::cannot_open;
  }
  if (r == platform::regular_file_result::too_large) {
    if (reason != nullptr) *reason = "the file is too large";
    return file_result::not_pgn;
  }
  const std::string_view text(bytes);
  std::string why;
  if (!engine::pgn_read(text, file, &why)) {
    if (reason != nullptr) *reason = why;
    return file_result::not_pgn;
  }
  return file_result::ok;
}

std::string pgn_game_label(const engine::pgn_game& game) {
  auto tag = [&](const char* name) {
    std::string v = platform::text_to_w1252(engine::pgn_tag_value(game, name));
    return v.empty() ? std::string("?") : v;
  };
  std::string label = tag("White") + " \x96 " + tag("Black");
  // A whole date "YYYY.MM.DD" is shown as the player writes it, DD/MM/YYYY.
  const std::string date = tag("Date");
  if (date.size() == 10 && date[4] == '.' && date[7] == '.' &&
      date.find('?') == std::string::npos) {
    label += ", " + date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4);
  }
  return label + ", " + (game.result.empty() ? std::string("?") : game.result);
}

bool load_pgn_game(const engine::pgn_game& game, engine::pgn_stop* stop) {
  if (!engine::pgn_replay(game, stop)) return false;
  engine::state().computer_side = engine::empty;
  module().start_fen = engine::pgn_start_fen(game);
  return true;
}

std::string current_fen() {
  return engine::pgn_current_fen(
      engine::fen_move_number(engine::game_start_fen(module().start_fen)));
}

void copy_fen_to_clipboard() {
  console::clipboard_put(current_fen());
  announce(fen_copied_key, 1);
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
  dialogs::reserve_lines(10);
  announce(question_key, 1);
  const std::string name = dialogs::choose_file_name(10, pattern);
  // The name typed stays visible on its line; what follows goes below it.
  console::console_output("\r\n");
  if (name.empty()) {
    announce(gave_up_key, 1);
    return "";
  }
  return dialogs::file_system_path(name);
}

}  // namespace

namespace {

// Says a confirmation and the file's name (its last part).
void confirm(const char* key, const std::string& name) {
  const size_t slash = name.find_last_of('/');
  announce(key, 0);
  speech::writeln_spoken(slash == std::string::npos ? name : name.substr(slash + 1));
}

// The game of a PGN file to restore: the only one, else the one the player
// picks (the first pgn_chooser_limit games are listed); -1 when none.
int choose_pgn_game(const engine::pgn_file& file) {
  if (file.games.size() == 1) return 0;
  constexpr size_t pgn_chooser_limit = 500;
  const size_t count = std::min(file.games.size(), pgn_chooser_limit);
  announce("XDUSESET", 1);
  dialogs::reserve_lines(10);
  dialogs::open_option_box(0, console::cursor_row(), 40, 5, 10);
  for (size_t i = 0; i < count; ++i) dialogs::add_option("", pgn_game_label(file.games[i]));
  const int k = dialogs::run_option_box();
  return k >= 1 ? k - 1 : -1;
}

// Refuses a file to restore that is missing or empty, saying which; false
// when it is neither.
bool refuse_missing_or_empty(const std::string& path) {
  struct stat st;
  const char* why = nullptr;
  if (::stat(path.c_str(), &st) != 0) {
    why = missing_file_key;
  } else if (S_ISREG(st.st_mode) && st.st_size == 0) {
    why = empty_file_key;
  }
  if (why == nullptr) return false;
  announce(read_error_key, 1);
  announce(why, 1);
  return true;
}

// Restores a game of a PGN file, saying where the replay stopped when it
// cannot. The computer then plays the side COMPUTADOR names (a PGN game
// does not say which side it played).
bool load_pgn(const std::string& path, const std::string& name) {
  engine::pgn_file file;
  const file_result read = read_pgn_file(path, &file, nullptr);
  if (read != file_result::ok) {
    announce(read_error_key, 1);
    if (read == file_result::not_pgn) announce(not_pgn_key, 1);
    return false;
  }
  const int index = choose_pgn_game(file);
  if (index < 0) {
    announce(gave_up_key, 1);
    return false;
  }
  const engine::pgn_game& game = file.games[static_cast<size_t>(index)];
  engine::pgn_stop stop;
  if (!load_pgn_game(game, &stop)) {
    announce(read_error_key, 1);
    if (stop.ply >= 0) {
      announce(stopped_at_move_key, 0);
      speech::writeln_spoken(platform::text_to_w1252(engine::pgn_stop_text(stop)));
    } else if (game.error_line > 0) {
      announce(broken_at_line_key, 0);
      speech::writeln_spoken(std::to_string(game.error_line));
    }
    return false;
  }
  engine::state().computer_side = partner_side();
  confirm(restored_key, name);
  return true;
}

}  // namespace

namespace {

// Whether the file at path may be written: a free name, a file this program
// wrote, or any other once the player answers "XDSUBSTI" with a yes (S, s or
// Enter; strictly asked under strict confirmations, otherwise any other key
// is a no). A no says "XDMANTID". A folder is left for the write to refuse.
bool may_replace(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || is_own_file(path)) return true;
  bool yes = false;
  if (strict_confirmations()) {
    yes = ask_strictly(replace_question_key, nullptr) == strict_answer::yes;
  } else {
    announce(replace_question_key, 0);
    uint8_t key = 0;
    uint8_t extended = ' ';
    speech::read_key_echo(key, extended);
    console::console_output("\r\n");
    yes = key == 'S' || key == 's' || key == console::key::enter;
  }
  if (!yes) announce(kept_key, 1);
  return yes;
}

// Says that the opponent's side file was left alone, when a save or a load
// did so.
void say_unused_side_file() {
  const std::string& side = module().unused_side_file;
  if (side.empty()) return;
  announce(unused_side_file_key, 0);
  speech::writeln_spoken(platform::text_to_w1252(side.substr(side.find_last_of('/') + 1)));
}

}  // namespace

void save_game() {
  const std::string chosen = ask_file_name("XDNOMSVX", "*.svx");
  if (chosen.empty()) return;
  const std::string path = save_name(chosen);
  if (!may_replace(path)) return;
  const file_result r = is_pgn_name(path) ? save_pgn_file(path) : save_game_file(path);
  if (r != file_result::ok) {
    announce(write_error_key, 1);
    return;
  }
  confirm(saved_key, platform::text_to_w1252(path));
  if (!is_pgn_name(path)) say_unused_side_file();
}

bool load_game() {
  std::string path = ask_file_name("XDNOMSVX", restore_mask);
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 && save_name(path) != path &&
      ::stat(save_name(path).c_str(), &st) == 0) {
    path = save_name(path);
  }
  if (refuse_missing_or_empty(path)) return false;
  if (is_pgn_name(path)) return load_pgn(path, platform::text_to_w1252(path));
  if (load_game_file(path, nullptr) != file_result::ok) {
    announce(read_error_key, 1);
    return false;
  }
  module().start_fen.clear();
  confirm(restored_key, platform::text_to_w1252(path));
  say_unused_side_file();
  return true;
}

void record_game_text() {
  if (strict_confirmations()) {
    if (ask_strictly("XDDESGRV", nullptr) == strict_answer::no) return;
  } else {
    announce("XDDESGRV", 0);
    uint8_t key = 0;
    uint8_t extended = ' ';
    speech::read_key_echo(key, extended);
    if (key == 'N' || key == 'n' || key == console::key::esc) return;
    console::console_output("\r\n");
  }
  const std::string path = ask_file_name("XDNOMXAD", "*.xad");
  if (path.empty() || !may_replace(path) || !may_replace(pgn_twin_name(path))) return;
  if (write_study_file(path) != file_result::ok ||
      save_pgn_file(pgn_twin_name(path)) != file_result::ok) {
    announce(write_error_key, 1);
  }
}

}  // namespace game
