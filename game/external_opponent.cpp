// The computer's opponent: built-in or an outside UCI program (see
// external_opponent.h).
//
// The outside program's life in one game:
//
//   idle --first computer move--> starting: "uci" .. "uciok", the level's
//   options, "isready" .. "readyok", "ucinewgame"
//   starting --ok--> running --each move: "position ...", "go movetime T"
//                               .. "bestmove M" within T + 2 s--> running
//   starting/running --missing, cannot start, no handshake, crashed,
//   silent, no move, illegal answer--> failed (reported once by the
//   program's name and the reason; the built-in engine plays on)
//   any --new game, restored game, other level, end--> idle
#include "game/external_opponent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/screen.h"
#include "engine/position.h"
#include "engine/state.h"
#include "engine/uci_client.h"
#include "engine/uci_protocol.h"
#include "game/messages.h"
#include "platform/config.h"
#include "platform/regular_file.h"
#include "platform/text.h"

namespace game {

namespace {

// The settings section of TALVEK.INI.
constexpr const char* settings_section = "TORVELIN";
constexpr const char* default_program = "stockfish";
// Think time while the game's time limit is at its default (no limit set).
constexpr int32_t default_think_ms = 1000;
// How long past the think time a silent program is waited for.
constexpr int32_t answer_grace_ms = 2000;
// How long the program may take to start and say it is ready.
constexpr int32_t start_timeout_ms = 5000;
// The sentence, after the program's name, when it answers an illegal move.
constexpr const char* illegal_move_key = "XDADVILE";

// What the outside program is doing.
enum class link_state { idle, running, failed };

// The module's state.
struct opponent_state {
  opponent_level level = opponent_level::classic;  // the chosen strength
  std::string program = default_program;           // the program's name or path
  bool ask_level = false;                          // TALVEK.INI names a level
  link_state link = link_state::idle;              // the outside program's state
  engine::uci_client client;                       // the running program
};

opponent_state& module() {
  static opponent_state s;
  return s;
}

struct level_entry {
  opponent_level level;
  const char* name;   // Windows-1252
  const char* plain;  // without accents, lower case
  int elo;            // UCI_Elo, 0 for none (full strength, or the built-in engine)
  int skill;          // the program's Skill Level, -1 for none
  int32_t think_ms;   // the longest think per move, 0: the game's think time
};
constexpr level_entry levels[opponent_level_count] = {
    {opponent_level::classic, "cl\xE1ssico", "classico", 0, -1, 0},
    {opponent_level::beginner, "iniciante", "iniciante", 1350, -1, 0},
    {opponent_level::club, "clube", "clube", 1850, -1, 0},
    {opponent_level::strong, "forte", "forte", 2350, -1, 0},
    {opponent_level::master, "mestre", "mestre", 2850, -1, 0},
    {opponent_level::novice, "novato", "novato", 0, 0, 50},
    {opponent_level::learner, "aprendiz", "aprendiz", 0, 4, 150},
};

const level_entry& entry_of(opponent_level level) {
  for (const level_entry& e : levels) {
    if (e.level == level) return e;
  }
  return levels[0];
}

// Lower case without accents: the Windows-1252 and UTF-8 forms of the
// accented letters of the level names become plain letters.
std::string plain_text(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xC3 && i + 1 < text.size()) {  // UTF-8: C3 xx is U+00C0 + (xx - 0x80)
      c = static_cast<unsigned char>(static_cast<unsigned char>(text[++i]) + 0x40);
    }
    if (c >= 0xC0 && c <= 0xC5) c = 'a';
    if (c >= 0xE0 && c <= 0xE5) c = 'a';
    c = platform::lower_char(c);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += static_cast<char>(c);
  }
  return out;
}

// The program's name as the player knows it: the last part of its path.
std::string program_word(const std::string& program) {
  const size_t slash = program.rfind('/');
  return slash == std::string::npos ? program : program.substr(slash + 1);
}

// Hands the game to the built-in engine and says so, once: the program's
// name and the sentence of the reason (the key), written and spoken; the
// detail goes to standard error.
void fail(const char* key, const std::string& detail) {
  opponent_state& s = module();
  engine::uci_stop(s.client);
  s.link = link_state::failed;
  std::fprintf(stderr, "torvelin: the opponent %s: %s\n", s.program.c_str(), detail.c_str());
  if (console::cursor_column() != 1) console::console_output("\r\n");
  announce_text("O " + program_word(s.program) + " " + message_text(key), 1);
}

// fail() for the client's last failure.
void fail_by_client() {
  const opponent_state& s = module();
  fail(opponent_failure_key(s.client.failure),
       s.client.detail.empty() ? engine::uci_failure_text(s.client.failure) : s.client.detail);
}

// Starts the program and sets its strength; false (reported) on failure.
bool start_program() {
  opponent_state& s = module();
  const level_entry& level = entry_of(s.level);
  std::vector<engine::uci_option> strength;
  if (level.elo > 0) {
    strength = {{"UCI_LimitStrength", "true"}, {"UCI_Elo", std::to_string(level.elo)}};
  }
  if (level.skill >= 0) strength.push_back({"Skill Level", std::to_string(level.skill)});
  if (!engine::uci_start(s.client, s.program, strength, start_timeout_ms) ||
      !engine::uci_new_game(s.client, start_timeout_ms)) {
    fail_by_client();
    return false;
  }
  s.link = link_state::running;
  return true;
}

// The legal move of the candidate list that a UCI move text names, or 0.
int32_t legal_move_of(const std::string& text) {
  engine::engine_state& e = engine::state();
  const int i = engine::find_uci_move(text);
  if (i < 0) return 0;
  const int32_t move = e.move_stack[i].move;
  const int search_ply = e.search_ply;
  if (!engine::play_move(move)) return 0;
  engine::undo_move();
  e.search_ply = search_ply;
  return move;
}

}  // namespace

const ladder_rung opponent_ladder[opponent_level_count] = {
    {opponent_level::novice,
     "para quem est\xE1 come\xE7"
     "ando",
     1100},
    {opponent_level::beginner, "jogador iniciante de torneio", 1350},
    {opponent_level::learner, "para as primeiras vit\xF3rias", 1600},
    {opponent_level::classic, "o motor interno do jogo", 1750},
    {opponent_level::club, "jogador de clube", 1850},
    {opponent_level::strong, "jogador forte de torneio", 2350},
    {opponent_level::master, "n\xEDvel de mestre", 2850},
};

const char* opponent_failure_key(engine::uci_failure failure) {
  switch (failure) {
    case engine::uci_failure::missing:
      return "XDADVAUS";
    case engine::uci_failure::cannot_start:
      return "XDADVINI";
    case engine::uci_failure::no_handshake:
      return "XDADVUCI";
    case engine::uci_failure::silent:
      return "XDADVSIL";
    case engine::uci_failure::no_move:
      return "XDADVSEM";
    case engine::uci_failure::ended:
    case engine::uci_failure::none:
      break;
  }
  return "XDADVPAR";
}

bool level_available(opponent_level level) {
  return level == opponent_level::classic || !engine::find_uci_program(module().program).empty();
}

const char* level_name(opponent_level level) {
  return entry_of(level).name;
}

int level_elo(opponent_level level) {
  return entry_of(level).elo;
}

bool level_from_text(std::string_view text, opponent_level& level) {
  const std::string p = plain_text(text);
  for (int i = 0; i < opponent_level_count; ++i) {
    if (p == levels[i].plain || p == std::to_string(i + 1)) {
      level = levels[i].level;
      return true;
    }
  }
  return false;
}

void load_opponent_settings() {
  opponent_state& s = module();
  const std::string program = platform::read_family_setting(settings_section, "PROGRAMA");
  std::string level_text;
  s.ask_level = platform::find_family_setting(settings_section, "NIVEL", level_text);
  opponent_level level = opponent_level::classic;
  if (!s.ask_level || !level_from_text(level_text, level)) level = opponent_level::classic;
  set_opponent(level, program.empty() ? default_program : program);
}

bool level_question_enabled() {
  return module().ask_level;
}

opponent_level current_level() {
  return module().level;
}

const std::string& opponent_program() {
  return module().program;
}

void set_opponent(opponent_level level, const std::string& program) {
  opponent_state& s = module();
  end_external_game();
  s.level = level;
  s.program = program.empty() ? default_program : program;
}

int32_t external_think_ms(int32_t time_limit_ms) {
  if (time_limit_ms <= 0 || time_limit_ms >= engine::default_time_limit_ms) return default_think_ms;
  return time_limit_ms;
}

int32_t external_move(int32_t think_ms) {
  opponent_state& s = module();
  if (s.level == opponent_level::classic || s.link == link_state::failed) return 0;
  if (s.link == link_state::idle && !start_program()) return 0;
  const int32_t level_think = entry_of(s.level).think_ms;
  if (level_think > 0 && level_think < think_ms) think_ms = level_think;
  engine::uci_search_result result;
  if (!engine::uci_search(s.client, engine::uci_position_command(),
                          "go movetime " + std::to_string(think_ms), think_ms + answer_grace_ms,
                          result)) {
    fail_by_client();
    return 0;
  }
  const int32_t move = legal_move_of(result.bestmove);
  if (move == 0) fail(illegal_move_key, "it answered an illegal move: " + result.bestmove);
  return move;
}

void end_external_game() {
  opponent_state& s = module();
  engine::uci_stop(s.client);
  s.link = link_state::idle;
}

std::string opponent_side_file(const std::string& svx_path) {
  const size_t slash = svx_path.rfind('/');
  const size_t dot = svx_path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    return svx_path.substr(0, dot) + ".adv";
  }
  return svx_path + ".adv";
}

namespace {

// Goes through a side file's text: false when a line is neither
// "PROGRAMA=..." nor "NIVEL=..." (nor empty); the last "NIVEL=" line says
// whether a level is named (has_level) and which.
bool read_side_text(std::string_view text, opponent_level& level, bool& has_level) {
  has_level = false;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.rfind("NIVEL=", 0) == 0) {
      has_level = level_from_text(line.substr(6), level);
    } else if (!line.empty() && line.rfind("PROGRAMA=", 0) != 0) {
      return false;
    }
    at = end + 1;
  }
  return true;
}

}  // namespace

bool is_side_file_text(std::string_view text) {
  opponent_level level = opponent_level::classic;
  bool has_level = false;
  return read_side_text(text, level, has_level);
}

bool level_from_side_text(std::string_view text, opponent_level& level) {
  bool has_level = false;
  return read_side_text(text, level, has_level) && has_level;
}

namespace {

// What stands at the side file's name now.
enum class side_file_found { none, ours, other };

// Whether the name is free, holds a side file of this program (a plain file,
// not a link, whose lines are all PROGRAMA= and NIVEL=), or holds anything
// else, which is never written over nor deleted.
side_file_found look_at_side_file(const std::string& side) {
  struct stat st;
  if (::lstat(side.c_str(), &st) != 0) {
    return errno == ENOENT ? side_file_found::none : side_file_found::other;
  }
  std::string text;
  if (!S_ISREG(st.st_mode) ||
      platform::read_regular_file(side, platform::file_limit::opponent_side, text) !=
          platform::regular_file_result::ok) {
    return side_file_found::other;
  }
  return is_side_file_text(text) ? side_file_found::ours : side_file_found::other;
}

// Writes the bytes over a plain file (created when missing), never
// following a link and never waiting on a pipe.
bool write_side_file(const std::string& side, const std::string& bytes) {
  const int fd =
      ::open(side.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  bool good = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0;
  size_t done = 0;
  while (good && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    good = n > 0;
    if (good) done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && good;
}

}  // namespace

bool save_opponent_beside(const std::string& svx_path) {
  const opponent_state& s = module();
  const std::string side = opponent_side_file(svx_path);
  const side_file_found found = look_at_side_file(side);
  if (found == side_file_found::other) return false;
  // The built-in engine is what a saved game without a side file means.
  if (s.level == opponent_level::classic) {
    return found == side_file_found::none || ::unlink(side.c_str()) == 0;
  }
  return write_side_file(side,
                         "PROGRAMA=" + s.program + "\r\nNIVEL=" + level_name(s.level) + "\r\n");
}

bool load_opponent_beside(const std::string& svx_path) {
  std::string text;
  const platform::regular_file_result r = platform::read_regular_file(
      opponent_side_file(svx_path), platform::file_limit::opponent_side, text);
  if (r == platform::regular_file_result::cannot_open) {
    set_opponent(opponent_level::classic, module().program);
    return true;
  }
  // The level is taken; the program stays the one of the player's own
  // settings, so that a saved game from elsewhere cannot start a program.
  opponent_level level = opponent_level::classic;
  if (r != platform::regular_file_result::ok || !level_from_side_text(text, level)) return false;
  set_opponent(level, module().program);
  return true;
}

}  // namespace game
