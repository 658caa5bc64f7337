// torvelin-tool mine-puzzles and self-play: making the puzzle set.
//
//   self-play [--games N] [--seed S] [--nodes N] [--engine PROGRAM]
//       plays games of the outside program against itself at mixed
//       strengths (a Skill Level drawn for each side of each game) from
//       openings of random legal moves, and writes them as PGN on standard
//       output.
//   mine-puzzles GAMES.pgn [--engine PROGRAM] [--scan-depth N] [--depth N]
//                [--prefix P] [--first N] [--out FILE]
//       looks at every position of the games with a cheap search (MultiPV
//       2) and verifies the candidates at the fixed depth; writes one puzzle
//       a line (engine/puzzles.h), the depth recorded in a "# depth N" line.
//
// Both exit with 2 when the outside program cannot be found or started.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/pgn.h"
#include "engine/position.h"
#include "engine/puzzles.h"
#include "engine/san.h"
#include "engine/state.h"
#include "engine/uci_client.h"
#include "engine/uci_protocol.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "tools/tool_registry.h"

namespace {

// Starts the outside program; on failure says why and gives false.
bool start_program(engine::uci_client& client, const std::string& name, const char* command,
                   const std::vector<engine::uci_option>& options) {
  // An empty path from find_uci_program means the program was not found; the caller then exits
  // with 2, as does a failed start, whose reason comes from client.failure.
  const std::string path = engine::find_uci_program(name);
  if (path.empty()) {
    std::fprintf(stderr, "torvelin-tool: %s: the chess program '%s' was not found\n", command,
                 name.c_str());
    return false;
  }
  if (!engine::uci_start(client, path, options, 30000)) {
    std::fprintf(stderr, "torvelin-tool: %s: %s could not start: %s\n", command, path.c_str(),
                 engine::uci_failure_text(client.failure));
    return false;
  }
  return true;
}

// A game stops with no legal move, when count_repeats reports two or more, after 100 quiet plies
// (fifty moves a side), or at ply 200; material is not checked, so bare kings play on until the
// quiet-ply or length limit ends it.
bool game_over() {
  engine::engine_state& e = engine::state();
  return engine::legal_moves().empty() || engine::count_repeats() >= 2 || e.quiet_plies >= 100 ||
         e.game_ply >= 200;
}

int run_self_play(const std::vector<std::string>& args) {
  int games = 10;
  int seed = 1;
  int nodes = 20000;
  std::string program = "stockfish";
  for (size_t i = 0; i < args.size(); ++i) {
    const bool more = i + 1 < args.size();
    const std::string& a = args[i];
    // good starts as more, so a flag given as the last word, with no value, is a usage error; each
    // number must also fall in the range given to whole_number.
    bool good = more;
    if (a == "--games" && more) {
      good = platform::whole_number(args[++i], 1, 100000, games);
    } else if (a == "--seed" && more) {
      good = platform::whole_number(args[++i], 0, 999999999, seed);
    } else if (a == "--nodes" && more) {
      good = platform::whole_number(args[++i], 1, 100000000, nodes);
    } else if (a == "--engine" && more) {
      program = args[++i];
    } else {
      good = false;
    }
    if (!good) {
      std::fprintf(stderr,
                   "torvelin-tool: usage: self-play [--games N] [--seed S] [--nodes N] "
                   "[--engine PROGRAM]\n");
      return 2;
    }
  }
  // The array is indexed by state().side_to_move, and the header below names levels[0] as White,
  // so index 0 plays White; both are the same program, each with one thread and 16 MB of hash.
  engine::uci_client sides[2];
  for (engine::uci_client& c : sides) {
    if (!start_program(c, program, "self-play", {{"Threads", "1"}, {"Hash", "16"}})) return 2;
  }
  engine::make_keys();
  // The seed fixes the skill levels and the random opening moves drawn below, so the same seed
  // replays the same choices.
  engine::set_random_seed(static_cast<uint32_t>(seed));
  for (int g = 0; g < games; ++g) {
    int levels[2];
    for (int s = 0; s < 2; ++s) {
      // Each side gets a fresh Skill Level and a new game before every game, so nothing carries
      // over from the game before.
      levels[s] = static_cast<int>(engine::random_below(21));
      engine::uci_set_option(sides[s], "Skill Level", std::to_string(levels[s]));
      engine::uci_new_game(sides[s]);
    }
    engine::set_position_from_fen(engine::start_fen, nullptr);
    std::vector<std::string> moves;
    // A random opening of two to seven plies.
    const int opening = 2 + static_cast<int>(engine::random_below(6));
    // game_over is checked before each random ply, so an opening that mates or stalemates stops
    // early and legal is never empty when it is indexed.
    for (int ply = 0; ply < opening && !game_over(); ++ply) {
      const std::vector<int32_t> legal = engine::legal_moves();
      const std::string m =
          engine::uci_move_text(legal[engine::random_below(static_cast<uint32_t>(legal.size()))]);
      engine::play_uci_move(m);
      moves.push_back(m);
    }
    bool failed = false;
    while (!game_over()) {
      engine::uci_client& c = sides[engine::state().side_to_move];
      // The whole game, random opening included, is sent from the start FEN on every move, so each
      // program needs no memory of earlier positions.
      std::string command = "position fen " + std::string(engine::start_fen) + " moves";
      for (const std::string& m : moves) command += " " + m;
      engine::uci_search_result r;
      // A search that fails, or a bestmove the built-in rules refuse, ends the game early; its
      // header is still written below.
      if (!engine::uci_search(c, command, "go nodes " + std::to_string(nodes), 30000, r) ||
          !engine::play_uci_move(r.bestmove)) {
        failed = true;
        break;
      }
      moves.push_back(r.bestmove);
    }
    if (failed) {
      std::fprintf(stderr, "torvelin-tool: self-play: game %d stopped: %s\n", g + 1,
                   engine::uci_failure_text(sides[engine::state().side_to_move].failure));
      // When either program has stopped running, the whole command ends with 2; otherwise the next
      // game is tried with the same two programs.
      if (!engine::uci_running(sides[0]) || !engine::uci_running(sides[1])) return 2;
    }
    engine::pgn_header h;
    h.event = "Torvelin self-play";
    h.round = std::to_string(g + 1);
    // Each side is named by program and drawn level, levels[0] for White and levels[1] for Black.
    h.white = program + " skill " + std::to_string(levels[0]);
    h.black = program + " skill " + std::to_string(levels[1]);
    std::fputs(engine::pgn_game_text(h).c_str(), stdout);
  }
  // Both programs are stopped only after every game; the early returns above leave them to the
  // caller.
  for (engine::uci_client& c : sides) engine::uci_stop(c);
  return 0;
}

// The FEN of every position of a game, the start included (the state is
// left at the game's end); empty when the game cannot be replayed.
std::vector<std::string> game_positions(const engine::pgn_game& game) {
  std::vector<std::string> fens;
  if (!engine::set_position_from_fen(engine::pgn_start_fen(game), nullptr)) return fens;
  fens.push_back(engine::position_fen());
  for (const std::string& san : game.moves) {
    const std::vector<int32_t> found = engine::moves_from_san(san, engine::san_letters::english);
    // A move is played only when its SAN matches exactly one legal move; an unknown or ambiguous
    // move ends the list there, so a game that breaks midway still gives the positions before the
    // break.
    if (found.size() != 1 || !engine::play_uci_move(engine::uci_move_text(found[0]))) break;
    fens.push_back(engine::position_fen());
  }
  return fens;
}

// The first four fields of a FEN: the position without its counters.
std::string position_only(const std::string& fen) {
  size_t at = 0;
  // Each find starts one past the last space; e.g. "8/8/8/8/8/8/8/K6k w - - 3 40" stops at the
  // space after the en passant field, giving "8/8/8/8/8/8/8/K6k w - -". With fewer than four
  // spaces at becomes npos and the whole string is kept.
  for (int i = 0; i < 4 && at != std::string::npos; ++i) at = fen.find(' ', at + 1);
  return fen.substr(0, at);
}

int mining_usage() {
  std::fprintf(stderr,
               "torvelin-tool: usage: mine-puzzles GAMES.pgn [--engine PROGRAM] "
               "[--scan-depth N] [--depth N] [--prefix P] [--first N] [--out FILE]\n");
  return 2;
}

int run_mine_puzzles(const std::vector<std::string>& args) {
  std::string games_path;
  std::string program = "stockfish";
  std::string prefix = "t";
  std::string out_path;
  int first = 1;
  engine::mining_settings settings;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool more = i + 1 < args.size();
    const std::string& a = args[i];
    bool good = true;
    if (a == "--engine" && more) {
      program = args[++i];
    } else if (a == "--scan-depth" && more) {
      good = platform::whole_number(args[++i], 1, 40, settings.scan_depth);
    } else if (a == "--depth" && more) {
      good = platform::whole_number(args[++i], 1, 40, settings.depth);
    } else if (a == "--prefix" && more) {
      prefix = args[++i];
    } else if (a == "--first" && more) {
      good = platform::whole_number(args[++i], 1, 99999999, first);
    } else if (a == "--out" && more) {
      out_path = args[++i];
    } else if (games_path.empty() && !a.empty() && a[0] != '-') {
      games_path = a;
    } else {
      good = false;
    }
    if (!good) return mining_usage();
  }
  if (games_path.empty()) return mining_usage();
  std::string bytes;
  const platform::regular_file_result read =
      platform::read_regular_file(games_path, engine::pgn_max_file_bytes, bytes);
  // Anything but ok fails here, so a file past pgn_max_file_bytes stops the command with exit 1.
  if (read != platform::regular_file_result::ok) {
    std::fprintf(stderr, "torvelin-tool: mine-puzzles: %s %s\n", games_path.c_str(),
                 platform::regular_file_problem(read));
    return 1;
  }
  engine::pgn_file file;
  std::string error;
  if (!engine::pgn_read(bytes, &file, &error)) {
    std::fprintf(stderr, "torvelin-tool: mine-puzzles: %s: %s\n", games_path.c_str(),
                 error.c_str());
    return 1;
  }
  engine::uci_client client;
  if (!start_program(client, program, "mine-puzzles",
                     {{"Threads", "1"}, {"Hash", "16"}, {"MultiPV", "2"}}))
    return 2;
  // The output file is opened only after the program has started; when the open fails the program
  // is stopped before returning.
  FILE* out = out_path.empty() ? stdout : std::fopen(out_path.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "torvelin-tool: mine-puzzles: cannot write %s\n", out_path.c_str());
    engine::uci_stop(client);
    return 1;
  }
  engine::make_keys();
  std::fprintf(out, "# Puzzles mined by torvelin-tool mine-puzzles from %zu games\n",
               file.games.size());
  std::fprintf(out, "# scan-depth %d\n# depth %d\n", settings.scan_depth, settings.depth);
  // Positions are keyed without their move counters, so one reached again, in this game or
  // another, is searched only once; seen.size() is thus the count of distinct positions.
  std::set<std::string> seen;
  int found = 0;
  int candidates = 0;
  int status = 0;
  for (const engine::pgn_game& game : file.games) {
    // Games that pgn_read flagged with an error are skipped whole.
    if (!game.error.empty()) continue;
    for (const std::string& fen : game_positions(game)) {
      if (!seen.insert(position_only(fen)).second) continue;
      const engine::mining_outcome scan = engine::scan_position(client, fen, settings);
      engine::puzzle p;
      // Only a scan that finds a candidate pays for the deep search; any other scan outcome,
      // program_failed included, is carried into deep, so the one check below catches a failure of
      // either search.
      const engine::mining_outcome deep = scan == engine::mining_outcome::puzzle
                                              ? engine::make_puzzle(client, fen, settings, p)
                                              : scan;
      if (scan == engine::mining_outcome::puzzle) ++candidates;
      if (deep == engine::mining_outcome::program_failed) {
        std::fprintf(stderr, "torvelin-tool: mine-puzzles: the chess program failed: %s\n",
                     engine::uci_failure_text(client.failure));
        status = 2;
        // The break leaves this game's positions; the check after the loop leaves the games, and
        // the summary, file close and program stop still run.
        break;
      }
      if (deep != engine::mining_outcome::puzzle) continue;
      char id[32];
      // Ids number from first upward with at least four digits, e.g. prefix "t" and first 100 with
      // found at 12 give "t0112".
      std::snprintf(id, sizeof id, "%s%04d", prefix.c_str(), first + found);
      p.id = id;
      std::fprintf(out, "%s\n", engine::puzzle_line(p).c_str());
      // Each line is flushed as written, so the puzzles found so far stay in the output if a later
      // search fails or the run is stopped.
      std::fflush(out);
      ++found;
    }
    if (status != 0) break;
  }
  // The summary goes to standard error, so standard output, when used, holds only the header and
  // puzzle lines.
  std::fprintf(stderr, "mine-puzzles: %zu positions, %d candidates, %d puzzles\n", seen.size(),
               candidates, found);
  if (out != stdout) std::fclose(out);
  engine::uci_stop(client);
  return status;
}

}  // namespace

TOOL_COMMAND("self-play", "self-play [--games N] [--seed S] [--nodes N] [--engine PROGRAM]",
             run_self_play);
TOOL_COMMAND("mine-puzzles",
             "mine-puzzles GAMES.pgn [--engine PROGRAM] [--scan-depth N] [--depth N] "
             "[--prefix P] [--first N] [--out FILE]",
             run_mine_puzzles);
