// torvelin-tool's engine commands: perft, search, bench, book-check and a
// plain line-based game in the terminal for developers.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/book.h"
#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/start.h"
#include "engine/state.h"
#include "platform/config.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "tools/tool_registry.h"

namespace {

using args_t = std::vector<std::string>;

// Prints the message after the tool's prefix on standard error and returns 2, the exit code every
// command in this file gives for bad arguments or a position it cannot set up.
int error_exit(const std::string& message) {
  std::fprintf(stderr, "torvelin-tool: %s\n", message.c_str());
  return 2;
}

// Reads a whole decimal number in [low, high].
bool parse_int(const std::string& text, int low, int high, int* value) {
  // At most nine digits, so v stays below 1,000,000,000 and the int cannot overflow before the
  // range test; leading zeros pass, so "007" with a range of 1 to 20 gives 7.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

using engine::start_engine;

bool set_fen(const std::string& fen, std::string* error) {
  return engine::set_position_from_fen(fen, error);
}

// Splits on blanks.
std::vector<std::string> words(const std::string& text) {
  // Only spaces and tabs separate words, and runs of them produce no empty words: " e2e4\t\te7e5 "
  // gives "e2e4" and "e7e5".
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// True when the file opens for reading (without blocking on a pipe); what
// is not a plain file is then the book's own "Opening book missing.".
bool file_readable(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer on a FIFO; the descriptor is closed at
  // once and nothing is read, so a file that opens but holds no valid book still passes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// True when the side to move has a legal move.
bool has_legal_move() {
  // Entries below ply_start[1] in move_stack are taken as the move list of the current position;
  // play_move refuses those that cannot be played, and the first accepted one is undone so the
  // position is left as it was.
  engine::engine_state& e = engine::state();
  for (int i = 0; i < e.ply_start[1]; ++i) {
    if (engine::play_move(e.move_stack[i].move)) {
      engine::undo_move();
      return true;
    }
  }
  return false;
}

// A divide count: for each playable root move it prints the nodes below it at DEPTH-1, then the
// sum; the first bare argument is the depth, and a second bare argument or an unknown flag is a
// usage error.
int run_perft(const args_t& args) {
  std::string fen;
  std::string depth_text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--fen" && i + 1 < args.size()) {
      fen = args[++i];
    } else if (depth_text.empty() && !args[i].empty() && args[i][0] != '-') {
      depth_text = args[i];
    } else {
      return error_exit("usage: perft [--fen FEN] DEPTH");
    }
  }
  int depth = 0;
  if (!parse_int(depth_text, 1, 20, &depth)) return error_exit("perft: DEPTH must be 1 to 20");
  // The engine is started before the optional FEN, so the FEN replaces whatever position
  // start_engine leaves.
  start_engine();
  std::string error;
  if (!fen.empty() && !set_fen(fen, &error)) return error_exit(error);
  engine::engine_state& e = engine::state();
  uint64_t total = 0;
  // The root count is read once, before any move is played, because playing and counting below the
  // root use the move stack past this list.
  const int count = e.ply_start[1];
  for (int i = 0; i < count; ++i) {
    const int32_t m = e.move_stack[i].move;
    // Moves that play_move refuses are neither printed nor added to the total.
    if (!engine::play_move(m)) continue;
    const uint64_t n = engine::perft(depth - 1);
    engine::undo_move();
    std::printf("%s: %llu\n", engine::move_text(m).c_str(), static_cast<unsigned long long>(n));
    total += n;
  }
  std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
  return 0;
}

int run_search(const args_t& args) {
  std::string fen;
  std::string moves;
  std::string book;
  int depth = 0;
  int time_ms = 0;
  engine::search_rules rules;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool has_value = i + 1 < args.size();
    // A flag without a value; giving it again changes nothing.
    if (args[i] == "--rules") {
      // The rules the shipped TALVEK.INI adds: repetitions are draws, the
      // shorter of equal gains.
      rules = engine::search_rules{true, 0, true};
    } else if (args[i] == "--fen" && has_value) {
      fen = args[++i];
    } else if (args[i] == "--moves" && has_value) {
      moves = args[++i];
    } else if (args[i] == "--depth" && has_value) {
      if (!parse_int(args[++i], 1, engine::max_plies - 1, &depth)) {
        return error_exit("search: --depth must be 1 to 31");
      }
    } else if (args[i] == "--time" && has_value) {
      // 999999999 is the largest number parse_int accepts with its nine-digit limit.
      if (!parse_int(args[++i], 1, 999999999, &time_ms)) {
        return error_exit("search: --time must be a number of milliseconds from 1");
      }
    } else if (args[i] == "--book" && has_value) {
      book = args[++i];
    } else {
      return error_exit(
          "usage: search [--fen FEN] [--moves \"e2e4 e7e5 ...\"] [--depth N] [--time MS] "
          "[--book FILE] [--rules]");
    }
  }
  // The book follows games from the initial position only.
  if (!fen.empty() && !book.empty()) return error_exit("search: --book cannot follow a --fen");
  start_engine();
  std::string error;
  if (!fen.empty() && !set_fen(fen, &error)) return error_exit(error);
  // Moves are played in order from the FEN or the engine's start; the first one play_move_text
  // refuses ends the command with code 2 before any search.
  for (const std::string& m : words(moves)) {
    if (!engine::play_move_text(m))
      return error_exit("search: '" + m + "' is not a legal move here");
  }
  if (!book.empty()) {
    // The book is opened only after the readability test passes, so an unreadable --book is an
    // error here rather than a search without a book.
    if (!file_readable(book)) return error_exit("search: cannot read the book " + book);
    engine::open_book(book.c_str());
  }
  engine::engine_state& e = engine::state();
  // A time limit without a depth searches as deep as the engine goes.
  e.depth_limit =
      depth > 0 ? depth : (time_ms > 0 ? engine::max_plies - 1 : engine::default_depth_limit);
  e.time_limit_ms = time_ms > 0 ? time_ms : engine::default_time_limit_ms;
  engine::set_search_rules(rules);
  engine::find_move(1);
  // Restores the default rules and closes the book after the single search.
  engine::set_search_rules(engine::search_rules{});
  engine::close_book();
  // The first move of the principal variation is the answer, and a zero there is printed as
  // "none".
  const int32_t best = e.pv_table[0][0];
  std::printf("bestmove %s\n", best == 0 ? "none" : engine::move_text(best).c_str());
  return 0;
}

// Positions searched by bench: middlegames, then endgames.
const char* const bench_positions[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 10",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 5",
    "2r3k1/5pp1/p3p2p/1p6/3P4/P3P3/1P3PPP/2R3K1 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/5pk1/6p1/8/3R4/6P1/5PK1/3r4 w - - 0 1",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1",
};

// Every position gets a fresh start_engine and the same depth limit of 5, so runs on different
// machines search the same trees.
int run_bench(const args_t& args) {
  if (!args.empty()) return error_exit("usage: bench");
  uint64_t total_nodes = 0;
  double total_ms = 0;
  int n = 0;
  for (const char* fen : bench_positions) {
    ++n;
    start_engine();
    std::string error;
    if (!set_fen(fen, &error)) return error_exit(error);
    engine::state().depth_limit = 5;
    const auto start = std::chrono::steady_clock::now();
    engine::find_move(0);
    const auto stop = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
    const uint64_t nodes = static_cast<uint32_t>(engine::state().node_count);
    std::printf("%d: nodes %llu time_ms %.0f bestmove %s\n", n,
                static_cast<unsigned long long>(nodes), ms,
                engine::move_text(engine::state().pv_table[0][0]).c_str());
    total_nodes += nodes;
    total_ms += ms;
  }
  // Nodes per second over all positions: for example 2,000,000 nodes in 500 ms gives 4,000,000; a
  // total of zero ms gives 0 rather than a division by zero.
  const double nps = total_ms > 0 ? total_nodes * 1000.0 / total_ms : 0;
  std::printf("nodes %llu time_ms %.0f nps %.0f\n", static_cast<unsigned long long>(total_nodes),
              total_ms, nps);
  return 0;
}

// Checks one book line; empty when it is sound, else the problem.
std::string check_book_line(const std::string& raw) {
  // The book reads the first book_line_size characters of a line; what
  // follows matters only when it is more than blanks and a line end.
  for (size_t k = engine::book_line_size; k < raw.size(); ++k) {
    // Only bytes above 32 count as text past the limit, so trailing spaces, tabs and CR or LF
    // there are accepted.
    if (static_cast<unsigned char>(raw[k]) > 32) {
      return "longer than " + std::to_string(engine::book_line_size) + " characters";
    }
  }
  size_t begin = 0;
  size_t end = raw.size();
  while (begin < end && static_cast<unsigned char>(raw[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 32) --end;
  const std::string line = raw.substr(begin, end - begin);
  if (line.empty()) return {};
  // Each line is replayed from a fresh engine, and its moves are played one after another, so
  // every token is checked in the position left by the tokens before it.
  start_engine();
  size_t pos = 0;
  int number = 0;
  for (;;) {
    ++number;
    size_t blank = line.find(' ', pos);
    // When no blank follows, npos as the length takes the rest of the line as the last token.
    const std::string token = line.substr(pos, blank == std::string::npos ? blank : blank - pos);
    const std::string where = "move " + std::to_string(number) + " '" + token + "'";
    // File letter then rank digit, twice: "e2e4" passes, while "e2e9" fails at the fourth
    // character and "e2e" fails on its length.
    bool form = token.size() == 4 || token.size() == 5;
    for (size_t k = 0; form && k < 4; ++k) {
      const char c = token[k];
      form = (k % 2 == 0) ? (c >= 'a' && c <= 'h') : (c >= '1' && c <= '8');
    }
    if (!form) return where + " is not a move in coordinate notation";
    // A negative index means no generated move has this text.
    const int index = engine::find_move_by_text(token);
    if (index < 0) return where + " is not a move of the position";
    const int32_t m = engine::state().move_stack[index].move;
    // A fifth character is accepted only on a promotion move and only when it is one of the listed
    // letters in either case.
    if (token.size() == 5) {
      const std::string letters = "bcntrdqBCNTRDQ";
      if ((engine::move_flags(m) & engine::flag_promotion) == 0 ||
          letters.find(token[4]) == std::string::npos) {
        return where + " has a fifth character that is not a promotion letter";
      }
    }
    // A move that matched a generated move can still be refused here, for example one that leaves
    // its own king in check.
    if (!engine::play_move_text(token)) return where + " is illegal";
    if (blank == std::string::npos) break;
    pos = blank + 1;
    // After trimming, an empty tail cannot occur, so in practice this rejects two blanks in a row.
    if (pos >= line.size() || line[pos] == ' ') return "moves must be separated by single blanks";
  }
  return {};
}

// A book past the size limits is still checked up to the lines that were read, and the overflow
// itself counts as one more bad line, so the exit code is 1.
int run_book_check(const args_t& args) {
  if (args.size() != 1) return error_exit("usage: book-check FILE");
  std::vector<std::string> lines;
  const platform::regular_file_result r = engine::read_book_lines(args[0], lines);
  if (r != platform::regular_file_result::ok && r != platform::regular_file_result::too_large)
    return error_exit("book-check: " + args[0] + " " + platform::regular_file_problem(r));
  int line_number = 0;
  int bad = 0;
  for (const std::string& line : lines) {
    ++line_number;
    const std::string problem = check_book_line(line);
    if (!problem.empty()) {
      std::printf("%d: %s\n", line_number, problem.c_str());
      ++bad;
    }
  }
  if (r == platform::regular_file_result::too_large) {
    std::printf("book-check: the book is read only up to %zu bytes and %zu lines\n",
                engine::book_max_bytes, engine::book_max_lines);
    ++bad;
  }
  std::printf("book-check: %d lines, %d bad\n", line_number, bad);
  return bad == 0 ? 0 : 1;
}

// Row 0 is rank 8, so square index 0 is a8 and index 63 is h1; black pieces are shown in lower
// case.
void print_board() {
  const engine::engine_state& e = engine::state();
  for (int row = 0; row < 8; ++row) {
    std::printf(" %d  ", 8 - row);
    for (int col = 0; col < 8; ++col) {
      const int sq = row * 8 + col;
      char ch = '.';
      if (e.board_colour[sq] != engine::empty) {
        ch = engine::piece_letters[e.board_piece[sq]];
        if (e.board_colour[sq] == engine::black) ch = platform::lower_char(ch);
      }
      std::printf(" %c ", ch);
    }
    std::printf("\n");
  }
  std::printf("     a  b  c  d  e  f  g  h\n");
}

// Announces the result after a move; true when the game is over.
bool game_over() {
  // Checks in order: full move record, no legal move (checkmate when in check, else stalemate),
  // threefold repetition, then the fifty-move rule; only when none applies is a plain check
  // announced.
  engine::engine_state& e = engine::state();
  if (engine::record_full()) {
    std::printf("Limite de lances atingido: empate.\n");
    return true;
  }
  if (!has_legal_move()) {
    if (engine::king_in_check(e.side_to_move)) {
      std::printf(e.side_to_move == engine::white ? "Xeque-mate: as pretas vencem.\n"
                                                  : "Xeque-mate: as brancas vencem.\n");
    } else {
      std::printf("Afogado: empate.\n");
    }
    return true;
  }
  if (engine::count_repeats() == 3) {
    std::printf("Empate por repetição.\n");
    return true;
  }
  // 100 quiet plies are fifty moves by each side.
  if (e.quiet_plies >= 100) {
    std::printf("Empate pela regra dos cinquenta lances.\n");
    return true;
  }
  if (engine::king_in_check(e.side_to_move)) std::printf("Xeque.\n");
  return false;
}

// The human always plays white; the engine answers each accepted move with its own search at the
// chosen depth.
int run_play(const args_t& args) {
  int depth = engine::default_depth_limit;
  // The default book is opened only when it can be read, and its absence is silent, while a book
  // named with --book must be readable or the command fails.
  std::string book = platform::data_root() + "/book.txt";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--depth" && i + 1 < args.size()) {
      if (!parse_int(args[++i], 1, engine::max_plies - 1, &depth)) {
        return error_exit("play: --depth must be 1 to 31");
      }
    } else if (args[i] == "--book" && i + 1 < args.size()) {
      book = args[++i];
      if (!file_readable(book)) return error_exit("play: cannot read the book " + book);
    } else if (args[i] == "--window" || args[i] == "--terminal" || args[i] == "--headless" ||
               args[i] == "--no-sound") {
      // The console options of the game (./run passes them on) mean nothing here.
    } else if ((args[i] == "--keys" || args[i] == "--screen-dump" || args[i] == "--speech-log" ||
                args[i] == "--audio-capture" || args[i] == "--data") &&
               i + 1 < args.size()) {
      // Console options that take a value have that value skipped as well.
      ++i;
    } else {
      return error_exit("usage: play [--depth N] [--book FILE]");
    }
  }
  start_engine();
  engine::engine_state& e = engine::state();
  e.depth_limit = depth;
  if (file_readable(book)) engine::open_book(book.c_str());
  std::printf("Torvelin %s: you play white. Type a move such as e2e4, or quit.\n",
              TORVELIN_VERSION);
  std::string line;
  for (;;) {
    print_board();
    std::printf("%s> ", e.side_to_move == engine::white ? "brancas" : "pretas");
    std::fflush(stdout);
    line.clear();
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && line.empty()) {
      std::printf("\n");
      break;
    }
    const std::vector<std::string> w = words(line);
    // Only the first word is used as the move; anything after it is ignored.
    if (w.empty()) continue;
    if (w[0] == "quit") break;
    if (!engine::play_move_text(w[0])) {
      std::printf("Lance ilegal: %s (exemplo: e2e4)\n", w[0].c_str());
      continue;
    }
    if (game_over()) break;
    engine::find_move(0);
    const int32_t reply = e.pv_table[0][0];
    // A reply of 0 or -1, or one play_move refuses, ends the game with a message.
    if (reply == 0 || reply == -1 || !engine::play_move(reply)) {
      std::printf("Não tenho lance.\n");
      break;
    }
    // Rebuilds the root move list for the position after the reply, which has_legal_move reads
    // from move_stack in the next game_over check.
    e.search_ply = 0;
    engine::generate_moves();
    std::printf("Meu jogo: %s\n", engine::move_text(reply).c_str());
    if (game_over()) break;
  }
  print_board();
  engine::close_book();
  return 0;
}

}  // namespace

// Each registration pairs the command name and its usage text with the function that runs it.
TOOL_COMMAND("perft", "perft [--fen FEN] DEPTH", run_perft);
TOOL_COMMAND("search",
             "search [--fen FEN] [--moves \"e2e4 e7e5 ...\"] [--depth N] [--time MS] [--book FILE] "
             "[--rules]",
             run_search);
TOOL_COMMAND("bench", "bench", run_bench);
TOOL_COMMAND("book-check", "book-check FILE", run_book_check);
TOOL_COMMAND("play", "play [--depth N] [--book FILE]", run_play);
