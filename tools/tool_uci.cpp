// torvelin-tool uci: the built-in engine behind the UCI protocol on standard
// input and output, for chess programs and match referees.
//
// Commands: uci, isready, ucinewgame, setoption (OwnBook, RepetitionDraw,
// ShorterGain), position startpos|fen ... [moves ...], go depth|movetime|
// wtime/btime/winc/binc/movestogo|infinite, stop, quit. Each finished
// iteration is told as "info depth D score cp|mate N nodes N nps N time MS
// pv ..."; the answer is "bestmove M" (promotion letters q r b n; "0000"
// when there is no legal move).
//
// A game of any length is taken. A refused "position" (a bad FEN, a move
// that is not legal) leaves no position: "go" then answers "info string"
// with the reason and "bestmove 0000" until a position is set.
//
// Unlike the game, where a setting adds them, the search here scores
// repetitions as draws and plays the shorter of equal gains; the options
// RepetitionDraw and ShorterGain turn them off.
//
// The search runs on the one thread; while it runs, standard input is
// looked at every 1024 nodes through the search's interrupt hook: "stop"
// and "quit" end the search, "isready" is answered at once, and other
// lines wait until the search is over.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "engine/book.h"
#include "engine/search.h"
#include "engine/start.h"
#include "engine/state.h"
#include "engine/uci_protocol.h"
#include "platform/config.h"
#include "platform/regular_file.h"
#include "tools/tool_registry.h"

namespace {

// The UCI session's state.
struct uci_session {
  std::string input;              // bytes read from standard input, not yet a line
  std::deque<std::string> lines;  // whole lines waiting to be handled
  bool input_ended = false;       // standard input reached its end
  bool stop = false;              // "stop" (or "quit") arrived during a search
  bool quit = false;              // "quit" arrived
  bool own_book = true;           // the OwnBook option
  bool book_open = false;         // the opening book file is open
  std::string book_path;          // the opening book file
  bool startpos = true;           // the position began at the initial position
  std::string refused;            // why the last "position" was refused; empty: a position is set
};
uci_session session;

void send(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Reads what standard input holds, waiting at most timeout_ms (-1: until
// something comes), and splits it into lines.
void read_input(int timeout_ms) {
  pollfd p{0, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[4096];
  const ssize_t n = ::read(0, buffer, sizeof buffer);
  if (n <= 0) {
    session.input_ended = true;
    if (!session.input.empty()) session.lines.push_back(session.input);
    session.input.clear();
    return;
  }
  session.input.append(buffer, static_cast<size_t>(n));
  size_t end;
  while ((end = session.input.find('\n')) != std::string::npos) {
    std::string line = session.input.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    session.lines.push_back(line);
    session.input.erase(0, end + 1);
  }
}

// The search's interrupt hook: handles stop, quit and isready at once.
bool interrupted() {
  read_input(0);
  for (auto it = session.lines.begin(); it != session.lines.end();) {
    const std::vector<std::string> w = engine::uci_words(*it);
    const std::string first = w.empty() ? "" : w[0];
    if (first == "stop" || first == "quit") {
      session.stop = true;
      if (first == "quit") session.quit = true;
      it = session.lines.erase(it);
    } else if (first == "isready") {
      send("readyok");
      it = session.lines.erase(it);
    } else {
      ++it;
    }
  }
  return session.stop;
}

void report_iteration(const engine::iteration_report& r) {
  send(engine::uci_info_line(r));
}

// A new game: the start position and the default settings. The book is
// closed, and opened again by the next search that may use it.
void new_position() {
  engine::start_engine();
  session.book_open = false;
}

void handle_position(const std::string& line) {
  engine::uci_position p;
  std::string error;
  if (!engine::parse_uci_position(line, p, &error) || !engine::apply_uci_position(p, &error)) {
    send("info string " + error);
    session.refused = error;
    return;
  }
  session.startpos = p.startpos;
  session.refused.clear();
}

void handle_go(const std::string& line) {
  if (!session.refused.empty()) {
    send("info string no position to search: the last position was refused (" + session.refused +
         ")");
    send("bestmove 0000");
    return;
  }
  engine::uci_go go;
  engine::parse_uci_go(line, go);
  engine::engine_state& e = engine::state();
  const int32_t think = engine::uci_think_time(go, e.side_to_move);
  e.depth_limit = go.depth > 0 ? go.depth : engine::default_depth_limit;
  e.time_limit_ms = engine::default_time_limit_ms;
  if (go.infinite || think > 0) {
    if (go.depth <= 0) e.depth_limit = engine::max_plies - 1;
    if (think > 0 && !go.infinite) e.time_limit_ms = think;
  }
  // The book follows games from the initial position only.
  if (session.own_book && session.startpos && !session.book_open) {
    session.book_open = engine::open_book(session.book_path.c_str());
  } else if ((!session.own_book || !session.startpos) && session.book_open) {
    engine::close_book();
    session.book_open = false;
  }
  session.stop = false;
  e.search_ply = 0;
  engine::find_move(0);
  // After "go infinite" the answer waits for "stop", as the protocol asks.
  while (go.infinite && !session.stop && !session.input_ended) {
    read_input(-1);
    interrupted();
  }
  const int32_t best = e.pv_table[0][0];
  send("bestmove " + (best == 0 || best == -1 ? std::string("0000") : engine::uci_move_text(best)));
}

void handle_setoption(const std::vector<std::string>& w) {
  // setoption name OwnBook|RepetitionDraw|ShorterGain value true|false
  if (w.size() < 5 || w[1] != "name" || w[3] != "value") return;
  const bool on = w[4] == "true";
  engine::search_rules rules = engine::current_search_rules();
  if (w[2] == "OwnBook") {
    session.own_book = on;
  } else if (w[2] == "RepetitionDraw") {
    rules.repetition_draw = on;
  } else if (w[2] == "ShorterGain") {
    rules.shorter_gain = on;
  }
  engine::set_search_rules(rules);
}

int run_uci(const std::vector<std::string>& args) {
  session = uci_session{};
  session.book_path = platform::data_root() + "/book.txt";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--book" && i + 1 < args.size()) {
      session.book_path = args[++i];
    } else if (args[i] == "--no-book") {
      session.own_book = false;
    } else {
      std::fprintf(stderr, "torvelin-tool: usage: uci [--book FILE] [--no-book]\n");
      return 2;
    }
  }
  // The book announces a missing file on standard output, which must carry
  // the protocol alone: a book that cannot be read is simply not used.
  if (!platform::is_readable_regular_file(session.book_path)) session.own_book = false;
  new_position();
  engine::set_search_rules(engine::search_rules{true, 0, true});
  engine::set_search_interrupt(interrupted);
  engine::set_iteration_report(report_iteration);
  while (!session.quit) {
    if (session.lines.empty()) {
      if (session.input_ended) break;
      read_input(-1);
      continue;
    }
    const std::string line = session.lines.front();
    session.lines.pop_front();
    const std::vector<std::string> w = engine::uci_words(line);
    if (w.empty()) continue;
    const std::string& c = w[0];
    if (c == "uci") {
      send("id name Torvelin " TORVELIN_VERSION);
      send("id author the Torvelin project");
      send("option name OwnBook type check default " +
           std::string(session.own_book ? "true" : "false"));
      send("option name RepetitionDraw type check default true");
      send("option name ShorterGain type check default true");
      send("uciok");
    } else if (c == "isready") {
      send("readyok");
    } else if (c == "ucinewgame") {
      new_position();
      session.startpos = true;
      session.refused.clear();
    } else if (c == "setoption") {
      handle_setoption(w);
    } else if (c == "position") {
      handle_position(line);
    } else if (c == "go") {
      handle_go(line);
    } else if (c == "quit") {
      break;
    } else if (c != "stop") {
      send("info string unknown command: " + c);
    }
  }
  engine::set_search_interrupt(nullptr);
  engine::set_iteration_report(nullptr);
  engine::set_search_rules(engine::search_rules{});
  engine::close_book();
  return 0;
}

}  // namespace

TOOL_COMMAND("uci", "uci [--book FILE] [--no-book]", run_uci);
