// The analysis of a game (see analysis.h).
//
// The walk over a game of n moves:
//
//   position 0 --score--> position 1 --score, judge move 1--> ... position n
//
// Each position is scored by the outside program while it answers; once it
// fails (crashed, silent, a broken answer) the built-in search scores the
// rest, and the caller is told once. A position with no legal move is
// scored by the rules (mated or stalemate), not asked of an engine.
#include "engine/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/defs.h"
#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/san.h"
#include "engine/search.h"
#include "engine/state.h"
#include "engine/uci_protocol.h"

namespace engine {

namespace {

// How long the outside program may take to start.
constexpr int32_t start_timeout_ms = 5000;
// How long past its thinking time a silent program is waited for.
constexpr int32_t answer_grace_ms = 5000;
// The longest search of a position when only a depth is set.
constexpr int32_t depth_only_limit_ms = 60000;
// The built-in search's deepest iteration (its tables hold 32 plies).
constexpr int builtin_max_depth = 20;

// The module's state: the interrupt hook as the built-in search asks it.
struct analysis_state {
  const std::function<bool()>* interrupted = nullptr;  // the running analysis's hook
  bool interrupt_seen = false;                         // the hook said stop
};

analysis_state& module() {
  static analysis_state s;
  return s;
}

// Asked by the built-in search at every time check.
bool builtin_interrupt() {
  analysis_state& s = module();
  if (s.interrupted == nullptr || !*s.interrupted) return false;
  if ((*s.interrupted)()) s.interrupt_seen = true;
  return s.interrupt_seen;
}

// One position's score and best move, from its side to move.
struct position_result {
  position_score score;  // for the side to move
  std::string best;      // the best move, UCI; "" when none
  std::string best_san;  // that move in algebraic notation; "" when none
};

// The algebraic notation of a move in UCI form of the current position;
// "" when it is no legal move there.
std::string san_of(const std::string& uci) {
  if (uci.empty()) return "";
  state().search_ply = 0;
  generate_moves();
  const int index = find_uci_move(uci);
  if (index < 0) return "";
  const int32_t move = state().move_stack[index].move;
  for (int32_t legal : legal_moves()) {
    if (legal == move) return move_to_san(move, san_letters::english);
  }
  return "";
}

// The engines at hand for one analysis.
struct analysis_engines {
  uci_client client;     // the outside program
  bool outside = false;  // it runs and answers
};

std::string go_command(const analysis_settings& settings) {
  std::string go = "go";
  if (settings.depth > 0) go += " depth " + std::to_string(settings.depth);
  if (settings.movetime_ms > 0 || settings.depth <= 0) {
    go += " movetime " + std::to_string(settings.movetime_ms > 0 ? settings.movetime_ms : 300);
  }
  return go;
}

// The outside program's answer: 1 scored, 0 failed, -1 interrupted.
int score_outside(analysis_engines& engines, const analysis_settings& settings,
                  const analysis_hooks& hooks, position_result& out) {
  const int32_t deadline =
      settings.movetime_ms > 0 ? settings.movetime_ms + answer_grace_ms : depth_only_limit_ms;
  uci_search_result result;
  if (!uci_search(engines.client, uci_position_command(), go_command(settings), deadline, result,
                  hooks.interrupted)) {
    return 0;
  }
  if (result.interrupted) return -1;
  out.best = result.bestmove;
  out.score = result.lines.empty() ? position_score{} : bounded_score(result.lines.front().score);
  return 1;
}

// The built-in search's answer: true scored, false interrupted.
bool score_builtin(const analysis_settings& settings, const analysis_hooks& hooks,
                   position_result& out) {
  engine_state& e = state();
  analysis_state& s = module();
  s.interrupted = &hooks.interrupted;
  s.interrupt_seen = false;
  e.time_limit_ms = settings.movetime_ms > 0 ? settings.movetime_ms : depth_only_limit_ms;
  e.depth_limit =
      settings.depth > 0 ? std::min(settings.depth, builtin_max_depth) : builtin_max_depth;
  e.search_ply = 0;
  generate_moves();
  set_search_interrupt(builtin_interrupt);
  const int score = search_position(0);
  set_search_interrupt(nullptr);
  s.interrupted = nullptr;
  e.search_ply = 0;
  generate_moves();
  if (s.interrupt_seen) return false;
  out.score = builtin_score(score);
  out.best = e.pv_table[0][0] != 0 ? uci_move_text(e.pv_table[0][0]) : "";
  return true;
}

// Scores the current position: true scored, false interrupted.
bool score_position(analysis_engines& engines, const analysis_settings& settings,
                    const analysis_hooks& hooks, game_analysis& analysis, position_result& out) {
  const engine_state& e = state();
  if (legal_moves().empty()) {
    out.best.clear();
    out.score = king_in_check(e.side_to_move) ? position_score{true, 0} : position_score{false, 0};
    return true;
  }
  if (engines.outside) {
    const int answer = score_outside(engines, settings, hooks, out);
    if (answer != 0) return answer == 1;
    engines.outside = false;
    analysis.fell_back = true;
    const std::string why = engines.client.detail.empty() ? uci_failure_text(engines.client.failure)
                                                          : engines.client.detail;
    uci_stop(engines.client);
    if (hooks.fell_back) hooks.fell_back(why);
  }
  return score_builtin(settings, hooks, out);
}

// Starts the outside program when one is named; the engine's name goes in
// out.engine_name ("built-in" when none runs).
void start_engines(const analysis_settings& settings, analysis_engines& engines,
                   game_analysis& out) {
  out.engine_name = "built-in";
  if (!settings.program.empty() &&
      uci_start(engines.client, settings.program, {}, start_timeout_ms) &&
      uci_new_game(engines.client, start_timeout_ms)) {
    engines.outside = true;
    out.engine_name = engines.client.id_name.empty() ? settings.program : engines.client.id_name;
  } else {
    uci_stop(engines.client);
  }
}

// A score seen from the other side.
position_score other_view(const position_score& s) {
  return position_score{s.mate, -s.value};
}

void judge(game_analysis& out, int ply, int side, const std::string& fen_before, int32_t played,
           const std::string& played_san, const position_result& before,
           const position_result& after) {
  judged_move m;
  m.ply = ply;
  m.side = side;
  m.fen_before = fen_before;
  m.played = uci_move_text(played);
  m.played_san = played_san;
  m.best = before.best;
  m.best_san = before.best_san;
  m.reply = after.best;
  m.reply_san = after.best_san;
  m.best_score = before.score;
  const double chance_before = winning_chance(before.score);
  const double chance_after = -winning_chance(after.score);
  m.loss = m.played == m.best ? 0.0 : std::max(0.0, chance_before - chance_after);
  m.judgement = judge_loss(m.loss);
  out.moves.push_back(std::move(m));
}

void summarise(game_analysis& out) {
  double accuracy_sum[2] = {0, 0};
  for (const judged_move& m : out.moves) {
    side_summary& s = out.sides[m.side];
    ++s.moves;
    accuracy_sum[m.side] += move_accuracy(m.loss);
    if (m.judgement == move_judgement::inaccuracy) ++s.inaccuracies;
    if (m.judgement == move_judgement::mistake) ++s.mistakes;
    if (m.judgement == move_judgement::blunder) ++s.blunders;
  }
  for (int side = 0; side < 2; ++side) {
    side_summary& s = out.sides[side];
    s.accuracy = s.moves > 0 ? accuracy_sum[side] / s.moves : 0.0;
  }
}

}  // namespace

double winning_chance(const position_score& score) {
  if (score.mate) return score.value > 0 ? 1.0 : -1.0;
  return 2.0 / (1.0 + std::exp(-0.00368208 * score.value)) - 1.0;
}

move_judgement judge_loss(double loss) {
  if (loss >= blunder_loss) return move_judgement::blunder;
  if (loss >= mistake_loss) return move_judgement::mistake;
  if (loss >= inaccuracy_loss) return move_judgement::inaccuracy;
  return move_judgement::good;
}

double move_accuracy(double loss) {
  const double percent = std::max(0.0, loss) * 50.0;
  return std::clamp(103.1668 * std::exp(-0.04354 * percent) - 3.1669, 0.0, 100.0);
}

position_score bounded_score(const position_score& score) {
  const int limit = score.mate ? max_score_mate : max_score_cp;
  return position_score{score.mate, std::clamp(score.value, -limit, limit)};
}

bool score_move(const analysis_settings& settings, const std::string& move, position_score& before,
                position_score& after) {
  state_keeper keep;
  engine_state& e = state();
  analysis_engines engines;
  game_analysis unused;
  start_engines(settings, engines, unused);
  position_result here;
  score_position(engines, settings, {}, unused, here);
  before = here.score;
  const int index = find_uci_move(move);
  e.search_ply = 0;
  const bool played = index >= 0 && play_move(e.move_stack[index].move);
  if (played) {
    e.search_ply = 0;
    generate_moves();
    // The second position is searched as afresh as the first.
    if (engines.outside) uci_new_game(engines.client, start_timeout_ms);
    position_result next;
    score_position(engines, settings, {}, unused, next);
    after = next.score;
  }
  uci_stop(engines.client);
  return played;
}

bool analyse_game(const analysis_settings& settings, const analysis_hooks& hooks,
                  game_analysis& out) {
  out = game_analysis{};
  state_keeper keep;
  engine_state& e = state();
  const int plies = std::clamp(e.game_ply, 0, game_record_size);
  out.total_moves = plies;
  if (plies == 0) return false;
  std::vector<int32_t> moves;
  for (int i = 0; i < plies; ++i) moves.push_back(e.game_record[i].move);
  undo_whole_game();
  generate_moves();

  analysis_engines engines;
  start_engines(settings, engines, out);

  position_result previous;
  std::string previous_fen;
  std::string previous_san;
  for (int i = 0; i <= plies; ++i) {
    if (hooks.interrupted && hooks.interrupted()) {
      out.interrupted = true;
      break;
    }
    const std::string fen = position_fen();
    position_result here;
    if (!score_position(engines, settings, hooks, out, here)) {
      out.interrupted = true;
      break;
    }
    here.best_san = san_of(here.best);
    out.scores.push_back(e.side_to_move == white ? here.score : other_view(here.score));
    if (i > 0) {
      judge(out, i - 1, 1 - e.side_to_move, previous_fen, moves[i - 1], previous_san, previous,
            here);
    }
    if (hooks.progress) hooks.progress(i, plies);
    previous = here;
    previous_fen = fen;
    if (i == plies) break;
    previous_san = move_to_san(moves[i], san_letters::english);
    e.search_ply = 0;
    if (!play_move(moves[i])) break;
    e.search_ply = 0;
    generate_moves();
  }
  uci_stop(engines.client);
  summarise(out);
  return true;
}

std::vector<const judged_move*> turning_points(const game_analysis& analysis) {
  std::vector<const judged_move*> points;
  for (const judged_move& m : analysis.moves) {
    if (m.judgement != move_judgement::good) points.push_back(&m);
  }
  return points;
}

std::string eval_text(const position_score& white_view) {
  if (white_view.mate) return "#" + std::to_string(white_view.value);
  const int magnitude = std::abs(white_view.value);
  std::string text = white_view.value < 0 ? "-" : "";
  text += std::to_string(magnitude / 100) + ".";
  const int hundredths = magnitude % 100;
  if (hundredths < 10) text += '0';
  return text + std::to_string(hundredths);
}

bool parse_eval_comment(std::string_view comment, position_score& white_view) {
  const size_t at = comment.find("[%eval");
  if (at == std::string_view::npos) return false;
  std::string_view rest = comment.substr(at + 6);
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t i = 0;
  if (i >= rest.size() || !blank(rest[i])) return false;
  while (i < rest.size() && blank(rest[i])) ++i;
  const bool mate = i < rest.size() && rest[i] == '#';
  if (mate) ++i;
  bool negative = false;
  if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) negative = rest[i++] == '-';
  constexpr long limit = 1000000;  // larger values are refused, not wrapped
  long whole = 0;
  size_t digits = 0;
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i, ++digits) {
    whole = whole * 10 + (rest[i] - '0');
    if (whole > limit) return false;
  }
  long hundredths = 0;
  if (!mate && i < rest.size() && rest[i] == '.') {
    ++i;
    for (int place = 0; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i, ++place) {
      ++digits;
      if (place == 0) hundredths += (rest[i] - '0') * 10;
      if (place == 1) hundredths += rest[i] - '0';
    }
  }
  if (digits == 0) return false;
  while (i < rest.size() && rest[i] != ']') {
    // A depth after a comma ("0.35,20") and blanks are let through.
    if (rest[i] != ',' && !blank(rest[i]) && (rest[i] < '0' || rest[i] > '9')) return false;
    ++i;
  }
  if (i >= rest.size()) return false;
  const long value = mate ? whole : whole * 100 + hundredths;
  white_view = position_score{mate, static_cast<int>(negative ? -value : value)};
  return true;
}

std::vector<pgn_move_note> analysis_notes(const game_analysis& analysis) {
  std::vector<pgn_move_note> notes;
  for (const judged_move& m : analysis.moves) {
    pgn_move_note note;
    const size_t after = static_cast<size_t>(m.ply) + 1;
    if (after < analysis.scores.size()) {
      note.comment = "[%eval " + eval_text(analysis.scores[after]) + "]";
    }
    if (const int nag = judgement_nag(m.judgement); nag != 0) {
      note.nags.push_back(nag);
      note.variation = m.best_san;
    }
    notes.push_back(std::move(note));
  }
  return notes;
}

int judgement_nag(move_judgement judgement) {
  switch (judgement) {
    case move_judgement::inaccuracy:
      return 6;
    case move_judgement::mistake:
      return 2;
    case move_judgement::blunder:
      return 4;
    case move_judgement::good:
      break;
  }
  return 0;
}

move_judgement nag_judgement(int nag) {
  if (nag == 6) return move_judgement::inaccuracy;
  if (nag == 2) return move_judgement::mistake;
  if (nag == 4) return move_judgement::blunder;
  return move_judgement::good;
}

}  // namespace engine
