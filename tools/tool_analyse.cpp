// torvelin-tool analyse: the games of a PGN file analysed by an engine.
//   analyse FILE.pgn [--movetime MS | --depth N] [--engine PATH]
// Standard output: each game as annotated PGN ([%eval] after every move,
// $6 $2 $4 on inaccuracies, mistakes and blunders, the best move as a
// variation). Standard error: one summary line per game, and where a game
// with an illegal move stopped. The engine is stockfish unless --engine
// names another program; when none can be started the built-in search
// analyses. Exit 0; 1 when a game could not be read or replayed in full;
// 2 on a usage error or a file that cannot be read.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/analysis.h"
#include "engine/pgn.h"
#include "engine/position.h"
#include "engine/start.h"
#include "engine/state.h"
#include "platform/regular_file.h"
#include "tools/tool_registry.h"

namespace {

using args_t = std::vector<std::string>;

constexpr const char* usage_text =
    "usage: analyse FILE.pgn [--movetime MS | --depth N] [--engine PATH]";

int usage_error(const std::string& message) {
  std::fprintf(stderr, "torvelin-tool: %s\n", message.c_str());
  return 2;
}

// A whole number in 1..limit; false otherwise.
bool read_count(const std::string& text, int limit, int* out) {
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    if (n > limit) return false;
  }
  *out = static_cast<int>(n);
  return !text.empty() && n >= 1;
}

// The header of the annotated game: the file's own tags.
engine::pgn_header header_of(const engine::pgn_game& game) {
  engine::pgn_header h;
  const std::pair<const char*, std::string*> fields[] = {
      {"Event", &h.event}, {"Site", &h.site},   {"Date", &h.date},
      {"Round", &h.round}, {"White", &h.white}, {"Black", &h.black},
  };
  for (const auto& [name, field] : fields) {
    if (std::string value = engine::pgn_tag_value(game, name); !value.empty()) *field = value;
  }
  h.numbered_start = engine::pgn_start_fen(game);
  h.result = game.result;
  return h;
}

std::string side_text(const engine::side_summary& s) {
  return "accuracy " + std::to_string(static_cast<int>(s.accuracy + 0.5)) + ", " +
         std::to_string(s.inaccuracies) + " inaccuracies, " + std::to_string(s.mistakes) +
         " mistakes, " + std::to_string(s.blunders) + " blunders";
}

// Replays the game, or as much of it as is legal; false when not a move
// of it could be set up.
bool replay_what_is_legal(const engine::pgn_game& game, size_t index, bool* whole) {
  engine::pgn_stop stop;
  *whole = engine::pgn_replay(game, &stop);
  if (*whole) return true;
  if (stop.ply < 0) {
    std::fprintf(stderr, "game %zu: %s\n", index + 1, stop.reason.c_str());
    return false;
  }
  engine::pgn_game legal = game;
  legal.moves.resize(static_cast<size_t>(stop.ply));
  legal.result = "*";
  std::fprintf(stderr, "game %zu: analysed up to the last legal move; stops at %s: %s\n", index + 1,
               engine::pgn_stop_text(stop).c_str(), stop.reason.c_str());
  return engine::pgn_replay(legal, nullptr);
}

int run_analyse(const args_t& args) {
  if (args.empty()) return usage_error(usage_text);
  engine::analysis_settings settings;
  std::string path;
  bool timed = false;
  bool deep = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--movetime" && has_value) {
      if (!read_count(args[++i], 3600000, &settings.movetime_ms)) {
        return usage_error("analyse: --movetime takes milliseconds, 1 to 3600000");
      }
      timed = true;
    } else if (a == "--depth" && has_value) {
      if (!read_count(args[++i], 99, &settings.depth)) {
        return usage_error("analyse: --depth takes plies, 1 to 99");
      }
      deep = true;
    } else if (a == "--engine" && has_value) {
      settings.program = args[++i];
    } else if (path.empty() && !a.starts_with("--")) {
      path = a;
    } else {
      return usage_error(usage_text);
    }
  }
  if (path.empty()) return usage_error(usage_text);
  if (timed && deep) return usage_error("analyse: give --movetime or --depth, not both");
  if (deep) settings.movetime_ms = 0;

  std::string bytes;
  const platform::regular_file_result read =
      platform::read_regular_file(path, engine::pgn_max_file_bytes + 1, bytes);
  if (read != platform::regular_file_result::ok) {
    return usage_error("analyse: " + path + ": " + platform::regular_file_problem(read));
  }
  engine::pgn_file file;
  std::string why;
  if (!engine::pgn_read(bytes, &file, &why)) return usage_error("analyse: " + path + ": " + why);
  engine::start_engine();

  int broken = 0;
  engine::analysis_hooks hooks;
  hooks.fell_back = [](const std::string& reason) {
    std::fprintf(stderr, "the engine failed (%s); the built-in search goes on\n", reason.c_str());
  };
  for (size_t i = 0; i < file.games.size(); ++i) {
    const engine::pgn_game& game = file.games[i];
    bool whole = false;
    if (!replay_what_is_legal(game, i, &whole)) {
      ++broken;
      continue;
    }
    if (!whole) ++broken;
    const auto started = std::chrono::steady_clock::now();
    engine::game_analysis analysis;
    engine::analyse_game(settings, hooks, analysis);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    engine::pgn_header header = header_of(game);
    if (!whole) header.result = "*";
    const std::string text = engine::pgn_game_text(header, engine::analysis_notes(analysis));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fprintf(stderr, "game %zu: %d half-moves; White %s; Black %s; %s, %.1f s\n", i + 1,
                 analysis.total_moves, side_text(analysis.sides[engine::white]).c_str(),
                 side_text(analysis.sides[engine::black]).c_str(), analysis.engine_name.c_str(),
                 seconds);
  }
  std::fflush(stdout);
  return broken == 0 ? 0 : 1;
}

}  // namespace

TOOL_COMMAND("analyse",
             "analyse FILE.pgn [--movetime MS | --depth N] [--engine PATH]: the games "
             "annotated with an engine's scores and judgements",
             run_analyse);
