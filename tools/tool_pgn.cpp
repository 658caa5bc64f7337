// torvelin-tool's PGN commands:
//   pgn check FILE     reads every game and replays it; prints the count of
//                      games and each broken one; exit 1 when any is broken
//   pgn fen FILE [N]   the FEN after the last move of game N (from 1)
// Errors of use, and a file that cannot be opened: one line, exit 2.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/pgn.h"
#include "engine/position.h"
#include "platform/regular_file.h"
#include "tools/tool_registry.h"

namespace {

using args_t = std::vector<std::string>;

int usage_error(const std::string& message) {
  std::fprintf(stderr, "torvelin-tool: %s\n", message.c_str());
  return 2;
}

// Reads the file through the bounded reader: empty when read (a file past
// the limit keeps its first bytes and one more, which the PGN reader then
// refuses as too large), else what is wrong with it.
std::string read_bytes(const std::string& path, std::string* out) {
  const platform::regular_file_result r =
      platform::read_regular_file(path, engine::pgn_max_file_bytes + 1, *out);
  const bool read =
      r == platform::regular_file_result::ok || r == platform::regular_file_result::too_large;
  return read ? "" : platform::regular_file_problem(r);
}

// Reads the games of a file: 0 when read, else the exit code (after the
// message).
int read_games(const std::string& path, engine::pgn_file* file) {
  std::string bytes;
  const std::string problem = read_bytes(path, &bytes);
  if (!problem.empty()) return usage_error("pgn: " + path + " " + problem);
  std::string why;
  if (!engine::pgn_read(bytes, file, &why)) {
    std::printf("%s: %s\n", path.c_str(), why.c_str());
    return 1;
  }
  engine::make_keys();
  return 0;
}

std::string where(size_t index, const engine::pgn_game& game) {
  return "game " + std::to_string(index + 1) + " (line " + std::to_string(game.line) + ")";
}

int run_check(const std::string& path) {
  engine::pgn_file file;
  if (const int code = read_games(path, &file); code != 0) return code;
  int broken = 0;
  for (size_t i = 0; i < file.games.size(); ++i) {
    engine::pgn_stop stop;
    if (engine::pgn_replay(file.games[i], &stop)) continue;
    ++broken;
    if (stop.ply >= 0) {
      std::printf("%s: move %s: %s\n", where(i, file.games[i]).c_str(),
                  engine::pgn_stop_text(stop).c_str(), stop.reason.c_str());
    } else {
      std::printf("%s: %s\n", where(i, file.games[i]).c_str(), stop.reason.c_str());
    }
  }
  std::printf("%zu game%s, %d with errors\n", file.games.size(), file.games.size() == 1 ? "" : "s",
              broken);
  return broken == 0 ? 0 : 1;
}

int run_fen(const std::string& path, const std::string& number_text) {
  size_t number = 0;
  for (char c : number_text) {
    if (c < '0' || c > '9' || number > 10000000) return usage_error("pgn fen: N must be a number");
    number = number * 10 + static_cast<size_t>(c - '0');
  }
  if (number == 0) return usage_error("pgn fen: N counts from 1");
  engine::pgn_file file;
  if (const int code = read_games(path, &file); code != 0) return code;
  if (number > file.games.size()) {
    std::printf("%s: %zu games, no game %zu\n", path.c_str(), file.games.size(), number);
    return 1;
  }
  const engine::pgn_game& game = file.games[number - 1];
  engine::pgn_stop stop;
  if (!engine::pgn_replay(game, &stop)) {
    std::printf("%s: %s%s\n", where(number - 1, game).c_str(),
                stop.ply >= 0 ? ("move " + engine::pgn_stop_text(stop) + ": ").c_str() : "",
                stop.reason.c_str());
    return 1;
  }
  std::printf(
      "%s\n",
      engine::pgn_current_fen(engine::fen_move_number(engine::pgn_start_fen(game))).c_str());
  return 0;
}

int run_pgn(const args_t& args) {
  if (args.size() == 2 && args[0] == "check") return run_check(args[1]);
  if ((args.size() == 2 || args.size() == 3) && args[0] == "fen") {
    return run_fen(args[1], args.size() == 3 ? args[2] : "1");
  }
  return usage_error("usage: pgn check FILE | pgn fen FILE [N]");
}

}  // namespace

TOOL_COMMAND("pgn", "pgn check FILE | pgn fen FILE [N]: read and replay the games of a PGN file",
             run_pgn);
