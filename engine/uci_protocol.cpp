// The UCI protocol's texts (see uci_protocol.h).
#include "engine/uci_protocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/state.h"
#include "platform/text.h"

namespace engine {

namespace {

// Scores beyond mate_bound in either sign are mate scores; builtin_score turns their distance from
// mate_score into moves to mate.
constexpr int mate_bound = 9000;
constexpr int mate_score = 10000;
// What a clock's think time leaves on the clock for the answer to travel.
constexpr int32_t clock_margin_ms = 50;
// A game given in a position command keeps at most this many moves in the
// record (those since the last capture or pawn move, which the repetition
// count reads): the rest of the record stays free for the search.
constexpr int uci_record_keep = 200;
// Loaded for "position startpos", and compared as exact text with position_fen() so the current
// game's command can be written as "position startpos".
constexpr const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Reads a whole decimal number (optionally negative) into value.
bool read_number(const std::string& text, long long& value) {
  // At most 12 characters (or a minus sign and 11 digits) keeps the value far inside long long, so
  // strtoll cannot overflow; a lone "-" is refused.
  if (text.empty() || text.size() > 12) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return false;
  }
  value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// Negative times become 0 and values past INT32_MAX are capped there.
int32_t clamp_ms(long long v) {
  if (v < 0) return 0;
  return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// The square of a file letter and a rank digit, or -1.
int square_of(char file, char rank) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return -1;
  // Squares count from a8 = 0 to h1 = 63; for example "e2" gives 4 + 8 * (8 - 2) = 52.
  return (file - 'a') + 8 * (8 - (rank - '0'));
}

}  // namespace

// Runs of blanks produce no empty words, and a blank or empty line gives an empty vector.
std::vector<std::string> uci_words(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

bool parse_uci_position(std::string_view line, uci_position& out, std::string* error) {
  const std::vector<std::string> w = uci_words(line);
  auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (w.empty() || w[0] != "position") return fail("not a position command");
  if (w.size() < 2) return fail("position: startpos or fen expected");
  uci_position p;
  // The FEN's words are gathered up to "moves" and joined with single spaces, so a FEN of any
  // number of fields is kept.
  size_t i = 2;
  if (w[1] == "startpos") {
    p.startpos = true;
  } else if (w[1] == "fen") {
    p.startpos = false;
    while (i < w.size() && w[i] != "moves") {
      if (!p.fen.empty()) p.fen += ' ';
      p.fen += w[i++];
    }
    if (p.fen.empty()) return fail("position fen: the FEN record is missing");
  } else {
    return fail("position: startpos or fen expected");
  }
  if (i < w.size()) {
    // After startpos or the FEN, only "moves" may follow; "moves" with nothing after it gives an
    // empty move list.
    if (w[i] != "moves") return fail("position: 'moves' expected");
    p.moves.assign(w.begin() + static_cast<long>(i) + 1, w.end());
  }
  // out is left untouched when the command fails.
  out = std::move(p);
  return true;
}

bool parse_uci_go(std::string_view line, uci_go& out) {
  const std::vector<std::string> w = uci_words(line);
  if (w.empty() || w[0] != "go") return false;
  uci_go g;
  for (size_t i = 1; i < w.size(); ++i) {
    const std::string& k = w[i];
    if (k == "infinite") {
      g.infinite = true;
      continue;
    }
    long long v = 0;
    // Only a known key followed by a number consumes that number, through the ++i below. A key
    // without a number is skipped alone. An unknown key's number is read as a key on the next pass
    // and matches nothing.
    const bool has = i + 1 < w.size() && read_number(w[i + 1], v);
    if (!has) continue;
    if (k == "depth") {
      // The depth is clamped to 1 .. max_plies - 1, so "depth 0" searches 1 ply.
      g.depth = v < 1 ? 1 : (v > max_plies - 1 ? max_plies - 1 : static_cast<int>(v));
    } else if (k == "movetime") {
      g.movetime = clamp_ms(v);
    } else if (k == "wtime") {
      g.wtime = clamp_ms(v);
    } else if (k == "btime") {
      g.btime = clamp_ms(v);
    } else if (k == "winc") {
      g.winc = clamp_ms(v);
    } else if (k == "binc") {
      g.binc = clamp_ms(v);
    } else if (k == "movestogo") {
      // A movestogo below 1 counts as absent (0), and it is capped at 1000.
      g.movestogo = v < 1 ? 0 : static_cast<int>(v > 1000 ? 1000 : v);
    } else {
      continue;
    }
    ++i;
  }
  out = g;
  return true;
}

bool apply_uci_position(const uci_position& p, std::string* error) {
  if (!set_position_from_fen(p.startpos ? start_fen : p.fen, error)) return false;
  engine_state& e = state();
  for (const std::string& m : p.moves) {
    const int i = find_uci_move(m);
    // Each move is looked up in ply 0's candidate list. Resetting search_ply and calling
    // generate_moves refills that list for the position the next move is played in.
    if (i < 0 || !play_move(e.move_stack[i].move)) {
      if (error != nullptr) *error = "'" + m + "' is not a legal move here";
      return false;
    }
    // Past 200 plies the record is cut to the quiet plies, at most 200. For example, game_ply 201
    // with quiet_plies 12 keeps 12.
    if (e.game_ply > uci_record_keep) {
      keep_recent_record(e.quiet_plies < uci_record_keep ? e.quiet_plies : uci_record_keep);
    }
    e.search_ply = 0;
    generate_moves();
  }
  return true;
}

int32_t uci_think_time(const uci_go& go, int side) {
  // A given movetime wins over the clocks, even when it is 0.
  if (go.movetime >= 0) return go.movetime;
  const int32_t left = side == white ? go.wtime : go.btime;
  const int32_t inc = side == white ? go.winc : go.binc;
  if (left < 0) return 0;
  // For example, wtime 60000 and winc 1000 with no movestogo give 60000 / 30 + 750 = 2750 ms. With
  // only 40 ms left, the cap is -10, so 1 ms is returned.
  const long long moves = go.movestogo > 0 ? go.movestogo : 30;
  long long t = left / moves + inc * 3LL / 4;
  const long long most = static_cast<long long>(left) - clock_margin_ms;
  if (t > most) t = most;
  return t < 1 ? 1 : clamp_ms(t);
}

std::string uci_move_text(int32_t move) {
  std::string s;
  const int from = move_from(move);
  const int to = move_to(move);
  s += static_cast<char>('a' + column_of(from));
  s += static_cast<char>('0' + 8 - row_of(from));
  s += static_cast<char>('a' + column_of(to));
  s += static_cast<char>('0' + 8 - row_of(to));
  // Row 0 is rank 8. The promotion letter is indexed by the promoted piece's code.
  if (move_flags(move) & flag_promotion) s += "pnbrqk"[move_promotion(move)];
  return s;
}

int find_uci_move(std::string_view text) {
  if (text.size() < 4 || text.size() > 5) return -1;
  const int from = square_of(text[0], text[1]);
  const int to = square_of(text[2], text[3]);
  if (from < 0 || to < 0) return -1;
  int promotion = -1;
  if (text.size() == 5) {
    const char* letters = "nbrq";
    const char c = platform::lower_char(text[4]);
    const char* at = std::strchr(letters, c);
    // strchr finds the terminator when c is '\0', hence that test. The letters' order must match
    // the piece codes from knight upward.
    if (c == '\0' || at == nullptr) return -1;
    promotion = knight + static_cast<int>(at - letters);
  }
  const engine_state& e = state();
  // A promotion move typed without a letter matches neither return, so it gives -1.
  for (int i = e.ply_start[0]; i < e.ply_start[1]; ++i) {
    const int32_t m = e.move_stack[i].move;
    if (move_from(m) != from || move_to(m) != to) continue;
    const bool promotes = (move_flags(m) & flag_promotion) != 0;
    if (!promotes && promotion < 0) return i;
    if (promotes && move_promotion(m) == promotion) return i;
  }
  return -1;
}

uci_line_score builtin_score(int score) {
  // For example, 9999 gives mate 1, 9997 gives mate 2, and -9998 gives mate -1.
  if (score > mate_bound) return uci_line_score{true, (mate_score - score + 1) / 2};
  if (score < -mate_bound) return uci_line_score{true, -((mate_score + score) / 2)};
  return uci_line_score{false, score};
}

std::string uci_score(int score) {
  const uci_line_score s = builtin_score(score);
  return (s.mate ? "mate " : "cp ") + std::to_string(s.value);
}

std::string uci_info_line(const iteration_report& r) {
  const engine_state& e = state();
  const unsigned long long nodes = static_cast<uint32_t>(r.nodes);
  // nps is 0 when no time has elapsed; 500000 nodes in 250 ms give 2000000.
  const unsigned long long nps = r.elapsed_ms > 0 ? nodes * 1000ULL / r.elapsed_ms : 0;
  std::string s = "info depth " + std::to_string(r.depth) + " score " + uci_score(r.score) +
                  " nodes " + std::to_string(nodes) + " nps " + std::to_string(nps) + " time " +
                  std::to_string(r.elapsed_ms) + " pv";
  for (int j = 0; j < e.pv_length[0] && j < max_plies; ++j)
    s += " " + uci_move_text(e.pv_table[0][j]);
  return s;
}

std::string uci_position_command() {
  engine_state& e = state();
  // The whole state is copied aside and the game is undone to ply 0 to read its first position.
  // The copy is then put back, so the caller sees no change; the moves are gathered before the
  // undoing.
  auto saved = std::make_unique<engine_state>();
  std::memcpy(saved.get(), &e, sizeof e);
  std::vector<int32_t> moves;
  for (int i = 0; i < e.game_ply; ++i) moves.push_back(e.game_record[i].move);
  const int search_ply = e.search_ply;
  e.search_ply = 0;
  while (e.game_ply > 0) undo_move();
  e.search_ply = search_ply;
  const std::string fen = position_fen();
  std::memcpy(&e, saved.get(), sizeof e);
  std::string s = fen == start_fen ? "position startpos" : "position fen " + fen;
  if (!moves.empty()) {
    s += " moves";
    for (int32_t m : moves) s += " " + uci_move_text(m);
  }
  return s;
}

std::string parse_uci_bestmove(std::string_view line) {
  const std::vector<std::string> w = uci_words(line);
  if (w.size() < 2 || w[0] != "bestmove") return {};
  // "none" is kept apart from "", which means the line was not a bestmove answer.
  if (w[1] == "(none)" || w[1] == "0000") return "none";
  return w[1];
}

}  // namespace engine
