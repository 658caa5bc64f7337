// Chess puzzles: file, judgement, mining, checking, rating (see puzzles.h).
#include "engine/puzzles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "engine/defs.h"
#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/san.h"
#include "engine/state.h"
#include "engine/uci_protocol.h"

namespace engine {

namespace {

// Cuts text at every separator and keeps empty parts, so n separators give n+1 parts: "a;;b" gives
// "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// Strips only blanks, tabs and carriage returns at both ends, so a line read from a file with CR
// LF endings loses its CR here.
std::string trim(std::string_view s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

bool known_theme(std::string_view word) {
  // Exact, case-sensitive match against the puzzle_themes list.
  return std::any_of(std::begin(puzzle_themes), std::end(puzzle_themes),
                     [&](const char* t) { return word == t; });
}

// Stores the reason only when the caller asked for one; always returns false so callers can write
// return fail(...).
bool fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Sets the position of a puzzle after its first `count` moves (the state
// is the caller's to keep); false when the FEN or a move is refused.
bool set_puzzle_position(const puzzle& p, size_t count, std::string* error) {
  // A count beyond the solution plays every move; play_uci_move regenerates the move list after
  // each move, so the next move is looked up in the new position.
  std::string reason;
  if (!set_position_from_fen(p.fen, &reason)) return fail(error, "bad FEN: " + reason);
  for (size_t i = 0; i < count && i < p.moves.size(); ++i) {
    if (!play_uci_move(p.moves[i])) return fail(error, "move " + p.moves[i] + " is not legal");
  }
  return true;
}

bool is_mate_now() {
  // Checkmate only: a position with no legal move and no check (stalemate) gives false.
  return legal_moves().empty() && king_in_check(state().side_to_move);
}

// The position command of a FEN and the moves played from it.
std::string position_command(const std::string& fen, const std::vector<std::string>& moves) {
  // For example "position fen <fen> moves e2e4 e7e5"; with no moves the moves keyword is left out.
  std::string c = "position fen " + fen;
  if (!moves.empty()) {
    c += " moves";
    for (const std::string& m : moves) c += " " + m;
  }
  return c;
}

// Searches the position at the depth; false when the program failed.
bool search_lines(uci_client& client, const std::string& command, int depth, int32_t deadline_ms,
                  uci_search_result& result) {
  // Cleared first so a failed search leaves no lines from an earlier call.
  result = uci_search_result{};
  if (uci_search(client, command, "go depth " + std::to_string(depth), deadline_ms, result))
    return true;
  // A position without a move (mate, stalemate) has no line: no failure.
  return client.failure == uci_failure::no_move;
}

// Counts the pieces other than kings and pawns on the board.
int officers_on_board() {
  // Counts both colours: a rook and a bishop for each side give 4.
  int n = 0;
  for (int sq = 0; sq < square_count; ++sq) {
    const int piece = state().board_piece[sq];
    if (piece != empty && piece != king && piece != pawn) ++n;
  }
  return n;
}

// Whether the puzzle's move at index captures or promotes (the state is
// the caller's to keep).
bool takes_material(const puzzle& p, size_t index) {
  // The move is looked up in the position before it, where the generated list holds its flags; a
  // refused position or unknown move counts as taking nothing.
  if (!set_puzzle_position(p, index, nullptr)) return false;
  const int found = find_uci_move(p.moves[index]);
  return found >= 0 &&
         (move_flags(state().move_stack[found].move) & (flag_capture | flag_promotion)) != 0;
}

// The themes and rating of a puzzle whose moves are known (the state is
// the caller's to keep).
void describe(puzzle& p, bool mate) {
  // Any themes already present are replaced. Solver moves are the even indices, so 5 moves give
  // (5+1)/2 = 3 and the theme "mate3".
  p.themes.clear();
  const int solver_moves = static_cast<int>((p.moves.size() + 1) / 2);
  if (mate) {
    p.themes.push_back("mate" + std::to_string(solver_moves));
  } else {
    p.themes.push_back("material");
  }
  // The result is not checked; the moves are taken to come from a position already accepted.
  set_position_from_fen(p.fen, nullptr);
  // Measured on the starting position only, before any move.
  const bool endgame = officers_on_board() <= 4;
  bool promotes = false;
  bool quiet_first = false;
  for (size_t i = 0; i < p.moves.size(); ++i) {
    const int index = find_uci_move(p.moves[i]);
    if (index < 0) break;
    const int32_t m = state().move_stack[index].move;
    // Only the solver's own promotions count, not the opponent's.
    if (i % 2 == 0 && (move_flags(m) & flag_promotion) != 0) promotes = true;
    if (!play_uci_move(p.moves[i])) break;
    if (i == 0) {
      // Quiet means no capture, no promotion and no check on the opponent, who is to move after
      // the first move is played.
      quiet_first = (move_flags(m) & (flag_capture | flag_promotion)) == 0 &&
                    !king_in_check(state().side_to_move);
    }
  }
  if (promotes) p.themes.push_back("promotion");
  if (endgame) p.themes.push_back("endgame");
  // The difficulty: longer solutions and quiet first moves are harder to see;
  // a win of material is harder to find than a mate of the same length.
  p.rating = 900 + 300 * (solver_moves - 1) + (quiet_first ? 250 : 0) + (mate ? 0 : 150);
}

}  // namespace

// A line is id;fen;moves;themes;rating, and a FEN never holds ';'. The FEN and the moves are
// tested together by replaying the whole solution under a state_keeper; the result reaches out
// only when every check passes.
bool parse_puzzle_line(std::string_view line, puzzle& out, std::string* error) {
  if (line.size() > puzzle_max_line) return fail(error, "line too long");
  const std::vector<std::string> fields = split(line, ';');
  if (fields.size() != 5) return fail(error, "expected 5 fields separated by ';'");
  puzzle p;
  p.id = trim(fields[0]);
  if (p.id.empty() || p.id.size() > 32) return fail(error, "bad id");
  for (char c : p.id) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
      return fail(error, "bad id");
  }
  p.fen = trim(fields[1]);
  for (const std::string& w : uci_words(fields[2])) p.moves.push_back(w);
  if (p.moves.empty()) return fail(error, "no solution moves");
  // The solver moves first and last, so the count is odd: solver, reply, solver.
  if (p.moves.size() % 2 == 0) return fail(error, "the solution does not end on a solver's move");
  for (const std::string& w : uci_words(fields[3])) {
    if (!known_theme(w)) return fail(error, "unknown theme '" + w + "'");
    p.themes.push_back(w);
  }
  const std::string rating = trim(fields[4]);
  // One to four digits, so std::stoi stays within 0..9999 and cannot throw.
  if (rating.empty() || rating.size() > 4 ||
      !std::all_of(rating.begin(), rating.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return fail(error, "bad rating");
  p.rating = std::stoi(rating);
  state_keeper keep;
  std::string reason;
  if (!set_puzzle_position(p, p.moves.size(), &reason)) return fail(error, reason);
  out = std::move(p);
  return true;
}

std::string puzzle_line(const puzzle& p) {
  std::string moves;
  // Moves and themes are joined by one blank each, the form parse_puzzle_line reads back through
  // uci_words.
  for (const std::string& m : p.moves) moves += (moves.empty() ? "" : " ") + m;
  std::string themes;
  for (const std::string& t : p.themes) themes += (themes.empty() ? "" : " ") + t;
  return p.id + ";" + p.fen + ";" + moves + ";" + themes + ";" + std::to_string(p.rating);
}

bool read_puzzles(std::string_view bytes, puzzle_set& set, std::string* error) {
  // Lines end at LF; trim drops the CR of CR LF files.
  set = puzzle_set{};
  const std::vector<std::string> lines = split(bytes, '\n');
  std::vector<std::string> ids;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = trim(lines[i]);
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    // A line starting with '#' is a comment, except "# depth N" with one or two digits, which sets
    // the search depth; a later such line overrides an earlier one.
    if (line[0] == '#') {
      const std::vector<std::string> w = uci_words(line.substr(1));
      if (w.size() == 2 && w[0] == "depth" && w[1].size() <= 2 &&
          std::all_of(w[1].begin(), w[1].end(), [](char c) { return c >= '0' && c <= '9'; }))
        set.depth = std::stoi(w[1]);
      continue;
    }
    // Once puzzle_max_count puzzles are kept, reading stops with one warning and the puzzles kept
    // so far stay.
    if (set.puzzles.size() >= puzzle_max_count) {
      set.warnings.push_back(where + "too many puzzles, the rest is not read");
      break;
    }
    puzzle p;
    std::string reason;
    // A bad line or a repeated id only adds a warning that names its line (counted from 1), and
    // reading goes on; the first puzzle with an id wins.
    if (!parse_puzzle_line(line, p, &reason)) {
      set.warnings.push_back(where + reason);
      continue;
    }
    if (std::find(ids.begin(), ids.end(), p.id) != ids.end()) {
      set.warnings.push_back(where + "id " + p.id + " already used");
      continue;
    }
    ids.push_back(p.id);
    set.puzzles.push_back(std::move(p));
  }
  // The set is refused only when not one puzzle was read; its warnings are kept either way.
  if (set.puzzles.empty()) return fail(error, "no puzzle in the file");
  return true;
}

bool play_uci_move(std::string_view move) {
  const int index = find_uci_move(move);
  engine_state& e = state();
  if (index < 0 || !play_move(e.move_stack[index].move)) return false;
  // search_ply goes back to 0 after each move, so a long solution never reaches the max_plies
  // limit in play_move, while game_ply keeps the record for undo and repetition. The regenerated
  // list lets the next find_uci_move see the new position.
  e.search_ply = 0;
  generate_moves();
  return true;
}

int comparable_score(const uci_line_score& s) {
  if (!s.mate) return s.value;
  // Puts mates beyond any centipawn value: mate in 1 gives 99999, above mate in 3 at 99997; being
  // mated in 2 (value -2) gives -99998, above being mated in 1 at -99999.
  return s.value > 0 ? 100000 - s.value : -100000 - s.value;
}

namespace {

bool wins(const uci_line_score& s) {
  // A win is a mate for the side to move or at least winning_cp centipawns.
  return s.mate ? s.value > 0 : s.value >= winning_cp;
}

}  // namespace

bool one_winning_move(const std::vector<uci_line>& lines) {
  // Needs at least two lines from a multi-line search; a single line cannot show that the best
  // move is the only one.
  if (lines.size() < 2) return false;
  const uci_line_score& best = lines[0].score;
  const uci_line_score& second = lines[1].score;
  if (best.mate) {
    // A mate: no other move mates (a mere win of material is far worse).
    return best.value > 0 && best.value <= longest_mate && !(second.mate && second.value > 0);
  }
  if (best.value < winning_cp || wins(second)) return false;
  // For example best 450 and second 60 pass when 450 reaches winning_cp, 60 falls short of it and
  // the gap of 390 is at least only_move_gap.
  return comparable_score(second) <= comparable_score(best) - only_move_gap;
}

mining_outcome scan_position(uci_client& client, const std::string& fen,
                             const mining_settings& settings) {
  // A single shallow search at scan_depth, used to sort out positions before the full make_puzzle.
  uci_search_result r;
  if (!search_lines(client, position_command(fen, {}), settings.scan_depth, settings.deadline_ms,
                    r))
    return mining_outcome::program_failed;
  return one_winning_move(r.lines) ? mining_outcome::puzzle : mining_outcome::not_a_puzzle;
}

mining_outcome make_puzzle(uci_client& client, const std::string& fen,
                           const mining_settings& settings, puzzle& out) {
  // The board is set from the FEN to test each chosen move locally, and ucinewgame tells the
  // program that a new game starts.
  state_keeper keep;
  if (!set_position_from_fen(fen, nullptr)) return mining_outcome::not_a_puzzle;
  if (!uci_new_game(client)) return mining_outcome::program_failed;
  puzzle p;
  p.fen = fen;
  bool mate = false;
  for (int step = 0; step < settings.most_solver_moves; ++step) {
    uci_search_result r;
    if (!search_lines(client, position_command(fen, p.moves), settings.depth, settings.deadline_ms,
                      r))
      return mining_outcome::program_failed;
    if (r.lines.empty() || r.lines[0].pv.empty()) return mining_outcome::not_a_puzzle;
    const uci_line& best = r.lines[0];
    const bool mates_now = best.score.mate && best.score.value == 1;
    // The first step decides the kind of puzzle: it must have one winning move, and that move's
    // score fixes mate or material for all later steps.
    if (step == 0) {
      if (!one_winning_move(r.lines)) return mining_outcome::not_a_puzzle;
      mate = best.score.mate;
    } else if (mate) {
      // A mate goes on to its end; only its last move may have twins.
      if (!best.score.mate || best.score.value <= 0) return mining_outcome::not_a_puzzle;
      if (!mates_now && !one_winning_move(r.lines)) return mining_outcome::not_a_puzzle;
    } else if (!one_winning_move(r.lines) || best.score.mate) {
      // At this step the solution holds at least a solver move and a reply, so dropping the reply
      // leaves the solution ending on a solver's move.
      p.moves.pop_back();  // the reply that led to no clear move
      break;
    }
    if (!play_uci_move(best.pv[0])) return mining_outcome::not_a_puzzle;
    p.moves.push_back(best.pv[0]);
    if (mate && is_mate_now()) break;
    if (legal_moves().empty()) break;
    if (step + 1 == settings.most_solver_moves) break;
    // The reply: the program's own choice in the line it gave.
    std::string reply = best.pv.size() > 1 ? best.pv[1] : "";
    if (reply.empty()) {
      uci_search_result rr;
      if (!search_lines(client, position_command(fen, p.moves), settings.depth,
                        settings.deadline_ms, rr))
        return mining_outcome::program_failed;
      reply = rr.bestmove;
    }
    if (!play_uci_move(reply)) return mining_outcome::not_a_puzzle;
    p.moves.push_back(reply);
  }
  // A mate that ran out of steps before mating is refused here.
  if (mate) {
    set_puzzle_position(p, p.moves.size(), nullptr);
    if (!is_mate_now()) return mining_outcome::not_a_puzzle;
  } else {
    // A win of material ends on the solver's capture or promotion that
    // takes it: quiet moves after the last one are dropped.
    while (p.moves.size() > 1 && !takes_material(p, p.moves.size() - 1))
      p.moves.resize(p.moves.size() - 2);
  }
  describe(p, mate);
  out = std::move(p);
  return mining_outcome::puzzle;
}

bool check_puzzle(uci_client& client, const puzzle& p, int depth, std::string* why) {
  state_keeper keep;
  if (!uci_new_game(client)) return fail(why, uci_failure_text(client.failure));
  // A puzzle counts as a mate when its first theme starts with "mate".
  const bool mate =
      !p.themes.empty() && p.themes[0] != "material" && p.themes[0].rfind("mate", 0) == 0;
  // Only the solver's moves, at even indices, are searched; the replies are taken as written.
  for (size_t i = 0; i < p.moves.size(); i += 2) {
    const std::vector<std::string> before(p.moves.begin(), p.moves.begin() + i);
    uci_search_result r;
    if (!search_lines(client, position_command(p.fen, before), depth, 60000, r))
      return fail(why, uci_failure_text(client.failure));
    if (r.lines.empty() || r.lines[0].pv.empty()) return fail(why, "no line at " + p.moves[i]);
    const bool last = i + 1 == p.moves.size();
    const uci_line& best = r.lines[0];
    if (mate && last) {
      // The last mating move may differ from the program's choice: it only has to be a mate in one
      // that the written move actually delivers.
      if (!best.score.mate || best.score.value != 1)
        return fail(why, "no mate in one at " + p.moves[i]);
      if (!set_puzzle_position(p, p.moves.size(), why) || !is_mate_now())
        return fail(why, "the last move does not mate");
      continue;
    }
    if (!one_winning_move(r.lines)) return fail(why, "no single winning move at " + p.moves[i]);
    // Every other solver move must have one winning move, and the program must pick the written
    // one.
    if (best.pv[0] != p.moves[i])
      return fail(why, "the program prefers " + best.pv[0] + " to " + p.moves[i]);
  }
  return true;
}

bool solution_accepts(const puzzle& p, size_t index, std::string_view move) {
  if (index >= p.moves.size()) return false;
  // Besides the written move, any move that mates at once is accepted, at any step and in any
  // puzzle.
  if (move == p.moves[index]) return true;
  state_keeper keep;
  if (!set_puzzle_position(p, index, nullptr) || !play_uci_move(move)) return false;
  return is_mate_now();
}

int updated_rating(int player, int puzzle_rating, bool solved) {
  // The standard Elo expectation: a player of 1500 against a puzzle of 1500 expects 0.5, so a
  // solve adds puzzle_rating_k times 0.5, rounded.
  const double expected = 1.0 / (1.0 + std::pow(10.0, (puzzle_rating - player) / 400.0));
  const double change = puzzle_rating_k * ((solved ? 1.0 : 0.0) - expected);
  const int next = player + static_cast<int>(std::lround(change));
  // The result never falls below puzzle_rating_floor.
  return std::max(next, puzzle_rating_floor);
}

// Skips puzzles whose id is in done and, when a theme is given, puzzles without it; returns -1
// when none is left.
int pick_puzzle(const std::vector<puzzle>& puzzles, int player_rating, std::string_view theme,
                const std::vector<std::string>& done, uint32_t seed) {
  int best = -1;
  int best_distance = 0;
  int ties = 0;
  for (size_t i = 0; i < puzzles.size(); ++i) {
    const puzzle& p = puzzles[i];
    if (std::find(done.begin(), done.end(), p.id) != done.end()) continue;
    if (!theme.empty() && std::find(p.themes.begin(), p.themes.end(), theme) == p.themes.end())
      continue;
    const int distance = std::abs(p.rating - player_rating);
    // The nearest rating wins; the first equally near puzzle found starts a new count of ties.
    if (best == -1 || distance < best_distance) {
      best = static_cast<int>(i);
      best_distance = distance;
      ties = 1;
    } else if (distance == best_distance) {
      // Each of the equally near puzzles is chosen with the same chance.
      ++ties;
      seed = seed * 1664525u + 1013904223u;
      // With three equally near puzzles the second replaces the first with chance 1/2 and the
      // third replaces the pick with chance 1/3, so each ends with chance 1/3; the same seed and
      // list always give the same pick.
      if ((seed >> 8) % static_cast<uint32_t>(ties) == 0) best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace engine
