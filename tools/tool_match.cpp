// torvelin-tool match: a small UCI referee. Plays games between two UCI
// engines, each a child process started from an argument vector (never a
// shell), judges every move with the built-in rules, and prints each game's
// result and the score.
//
//   match [--games N] [--movetime MS] [--max-plies N]
//         [--first "PROGRAM ARG..."] [--first-elo E] [--first-option NAME=VALUE]
//         [--first-movetime MS]
//         [--second "PROGRAM ARG..."] [--second-elo E] [--second-option NAME=VALUE]
//         [--second-movetime MS]
//
// The first engine defaults to this program's own "uci" command, the second
// to stockfish (looked for in PATH, then /usr/games). An Elo sets
// UCI_LimitStrength and UCI_Elo; each --*-option sets one more option
// ("Skill Level=0", "RepetitionDraw=false"); an engine's own movetime
// replaces the match's for its moves (the game's short-think levels). Games start from a short list
// of openings, each played twice with the colours swapped. A game ends on mate, stalemate, the
// third occurrence of a position, the fifty-move rule, bare kings (or king and one minor piece
// against king), the game-length limit, or when an engine gives no legal move in time (it loses).
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/state.h"
#include "engine/uci_protocol.h"
#include "platform/child_process.h"
#include "tools/tool_registry.h"

namespace {

// One engine of the match.
struct match_engine {
  std::vector<std::string> argv;     // the program and its arguments
  int elo = 0;                       // UCI_Elo, 0 for full strength
  std::vector<std::string> options;  // more options, each "NAME=VALUE"
  int movetime = 0;                  // its own think per move, 0: the match's
  std::string name;                  // the name the engine gave ("id name")
  platform::child_process child;     // the running engine
};

// Openings played from (UCI moves from the initial position).
const char* const openings[] = {
    "e2e4 e7e5", "d2d4 d7d5",      "e2e4 c7c5", "c2c4 e7e5", "d2d4 g8f6",
    "e2e4 e7e6", "g1f3 d7d5",      "e2e4 c7c6", "d2d4 f7f5", "b1c3 d7d5",
    "e2e4 d7d6", "c2c4 c7c5 g1f3", "f2f4 d7d5", "e2e4 g7g6", "d2d4 e7e6 c2c4",
};

std::vector<std::string> split(const std::string& text) {
  return engine::uci_words(text);
}

std::string self_path() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "torvelin-tool";
  return std::string(buffer, static_cast<size_t>(n));
}

using steady = std::chrono::steady_clock;

// Reads lines until the engine's answer that starts with the word.
bool wait_for(match_engine& m, const std::string& word, int timeout_ms, std::string* line) {
  std::string got;
  if (!platform::child_read_line_starting(m.child, word, got, timeout_ms)) return false;
  if (line != nullptr) *line = got;
  return true;
}

bool send(match_engine& m, const std::string& text) {
  return platform::child_write(m.child, text + "\n");
}

bool start(match_engine& m, std::string* error) {
  // A program named without a folder: PATH, then Debian's games folder,
  // which root's PATH lacks.
  if (!platform::child_start(m.child, m.argv, error)) {
    if (m.argv[0].find('/') != std::string::npos) return false;
    std::vector<std::string> in_games = m.argv;
    in_games[0] = "/usr/games/" + m.argv[0];
    if (!platform::child_start(m.child, in_games, error)) return false;
  }
  std::string line;
  if (!send(m, "uci")) return false;
  m.name = m.argv[0];
  const steady::time_point deadline = steady::now() + std::chrono::seconds(10);
  for (;;) {
    if (steady::now() > deadline || !platform::child_read_line(m.child, line, 10000)) {
      *error = m.argv[0] + ": no uciok";
      return false;
    }
    if (line.rfind("id name ", 0) == 0) m.name = line.substr(8);
    if (line == "uciok") break;
  }
  if (m.elo > 0) {
    send(m, "setoption name UCI_LimitStrength value true");
    send(m, "setoption name UCI_Elo value " + std::to_string(m.elo));
    m.name += " (Elo " + std::to_string(m.elo) + ")";
  }
  for (const std::string& option : m.options) {
    const size_t equals = option.find('=');
    send(m, "setoption name " + option.substr(0, equals) + " value " +
                (equals == std::string::npos ? "" : option.substr(equals + 1)));
    m.name += " (" + option + ")";
  }
  if (m.movetime > 0) m.name += " (" + std::to_string(m.movetime) + " ms)";
  send(m, "isready");
  if (!wait_for(m, "readyok", 10000, nullptr)) {
    *error = m.argv[0] + ": no readyok";
    return false;
  }
  return true;
}

// True when neither side can mate: bare kings, or a king and one knight or
// bishop against a king.
bool bare_material() {
  const engine::engine_state& e = engine::state();
  int minors = 0;
  for (int sq = 0; sq < engine::square_count; ++sq) {
    const int p = e.board_piece[sq];
    if (e.board_colour[sq] == engine::empty || p == engine::king) continue;
    if (p == engine::knight || p == engine::bishop) {
      ++minors;
    } else {
      return false;
    }
  }
  return minors <= 1;
}

bool has_legal_move() {
  engine::engine_state& e = engine::state();
  for (int i = e.ply_start[0]; i < e.ply_start[1]; ++i) {
    if (engine::play_move(e.move_stack[i].move)) {
      engine::undo_move();
      e.search_ply = 0;
      return true;
    }
  }
  return false;
}

// One game; the first engine's points (1, 0.5, 0) and why it ended.
double play_game(match_engine& white, match_engine& black, bool first_is_white,
                 const std::string& opening, int movetime, int max_plies, std::string* why) {
  engine::make_keys();
  engine::reset_position();
  engine::generate_moves();
  std::string moves;
  engine::uci_position start_position;
  start_position.moves = split(opening);
  if (!engine::apply_uci_position(start_position, nullptr)) {
    *why = "bad opening";
    return 0.5;
  }
  moves = opening;
  send(white, "ucinewgame");
  send(black, "ucinewgame");
  auto first_points = [first_is_white](int winner_colour) {
    return (winner_colour == engine::white) == first_is_white ? 1.0 : 0.0;
  };
  for (;;) {
    engine::engine_state& e = engine::state();
    if (!has_legal_move()) {
      if (engine::king_in_check(e.side_to_move)) {
        *why = "mate";
        return first_points(e.other_side);
      }
      *why = "stalemate";
      return 0.5;
    }
    if (engine::count_repeats() >= 2) {
      *why = "repetition";
      return 0.5;
    }
    if (e.quiet_plies >= 100) {
      *why = "fifty moves";
      return 0.5;
    }
    if (bare_material()) {
      *why = "no mating material";
      return 0.5;
    }
    if (e.game_ply >= max_plies || engine::record_full()) {
      *why = "length limit";
      return 0.5;
    }
    match_engine& mover = e.side_to_move == engine::white ? white : black;
    std::string line;
    const int think = mover.movetime > 0 ? mover.movetime : movetime;
    const bool answered = send(mover, "position startpos moves " + moves) &&
                          send(mover, "go movetime " + std::to_string(think)) &&
                          wait_for(mover, "bestmove", think + 5000, &line);
    const std::string text = answered ? engine::parse_uci_bestmove(line) : "";
    const int i = text.empty() ? -1 : engine::find_uci_move(text);
    if (i < 0 || !engine::play_move(e.move_stack[i].move)) {
      *why = mover.name + (answered ? " played an illegal move " + text : " did not answer");
      return first_points(e.other_side);
    }
    e.search_ply = 0;
    engine::generate_moves();
    moves += " " + text;
  }
}

int run_match(const std::vector<std::string>& args) {
  match_engine first;
  match_engine second;
  first.argv = {self_path(), "uci"};
  second.argv = {"stockfish"};
  second.elo = 1350;
  int games = 2;
  int movetime = 100;
  int max_plies = 300;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool more = i + 1 < args.size();
    const std::string& a = args[i];
    if (a == "--games" && more) {
      games = std::atoi(args[++i].c_str());
    } else if (a == "--movetime" && more) {
      movetime = std::atoi(args[++i].c_str());
    } else if (a == "--max-plies" && more) {
      max_plies = std::atoi(args[++i].c_str());
    } else if (a == "--first" && more) {
      first.argv = split(args[++i]);
    } else if (a == "--second" && more) {
      second.argv = split(args[++i]);
    } else if (a == "--first-elo" && more) {
      first.elo = std::atoi(args[++i].c_str());
    } else if (a == "--second-elo" && more) {
      second.elo = std::atoi(args[++i].c_str());
    } else if (a == "--first-option" && more) {
      first.options.push_back(args[++i]);
    } else if (a == "--second-option" && more) {
      second.options.push_back(args[++i]);
    } else if (a == "--first-movetime" && more) {
      first.movetime = std::atoi(args[++i].c_str());
    } else if (a == "--second-movetime" && more) {
      second.movetime = std::atoi(args[++i].c_str());
    } else {
      std::fprintf(stderr, "torvelin-tool: usage: match [--games N] [--movetime MS] ...\n");
      return 2;
    }
  }
  if (games < 1 || movetime < 1 || max_plies < 2 || first.argv.empty() || second.argv.empty()) {
    std::fprintf(stderr, "torvelin-tool: match: bad games, movetime, max-plies or engine\n");
    return 2;
  }
  std::string error;
  if (!start(first, &error) || !start(second, &error)) {
    std::fprintf(stderr, "torvelin-tool: match: %s\n", error.c_str());
    platform::child_stop(first.child);
    platform::child_stop(second.child);
    return 1;
  }
  double points = 0;
  int wins = 0;
  int draws = 0;
  const int opening_count = static_cast<int>(sizeof openings / sizeof openings[0]);
  for (int g = 0; g < games; ++g) {
    const bool first_white = g % 2 == 0;
    const std::string opening = openings[(g / 2) % opening_count];
    std::string why;
    const double p = play_game(first_white ? first : second, first_white ? second : first,
                               first_white, opening, movetime, max_plies, &why);
    points += p;
    wins += p == 1.0 ? 1 : 0;
    draws += p == 0.5 ? 1 : 0;
    std::printf("game %d: %s %s - %s, %s, %d plies (%s)\n", g + 1,
                first_white ? first.name.c_str() : second.name.c_str(),
                p == 0.5 ? "1/2-1/2" : ((p == 1.0) == first_white ? "1-0" : "0-1"),
                first_white ? second.name.c_str() : first.name.c_str(), why.c_str(),
                engine::state().game_ply, opening.c_str());
    std::fflush(stdout);
  }
  send(first, "quit");
  send(second, "quit");
  platform::child_stop(first.child, 1000);
  platform::child_stop(second.child, 1000);
  const double share = points / games;
  std::string elo = "n/a";
  if (share > 0 && share < 1) {
    elo = std::to_string(static_cast<int>(std::lround(-400.0 * std::log10(1.0 / share - 1.0))));
  }
  std::printf("%s vs %s: +%d =%d -%d, %.1f/%d, Elo difference %s\n", first.name.c_str(),
              second.name.c_str(), wins, draws, games - wins - draws, points, games, elo.c_str());
  return 0;
}

}  // namespace

TOOL_COMMAND("match",
             "match [--games N] [--movetime MS] [--max-plies N] [--first \"PROGRAM ARG...\"] "
             "[--first-elo E] [--first-option NAME=VALUE] [--first-movetime MS] "
             "[--second \"PROGRAM ARG...\"] [--second-elo E] [--second-option NAME=VALUE] "
             "[--second-movetime MS]",
             run_match);
