// Search: iterative deepening, alpha-beta, capture search, move ordering.
#include "engine/search.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/book.h"
#include "engine/eval.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/position.h"
#include "engine/state.h"

namespace engine {

namespace {

// The search's own state.
struct search_state {
  bool time_over;  // set by the time check, cleared at the start of a search
  FILE* out;       // stream of the iteration lines (nullptr: standard output)
  // When the search started on a clock that never jumps: the time check
  // measures with it, so that a change of the wall clock (summer time
  // ending, a clock set back) cannot keep the computer thinking past its
  // limit. search_started_at keeps the date-time of the start.
  std::chrono::steady_clock::time_point started;
  int32_t node_limit;                       // stop once node_count reaches it; 0: no limit
  bool (*interrupt)();                      // asked at every time check; true stops
  void (*report)(const iteration_report&);  // told of every finished iteration
  bool root_first_done;                     // the first root move of this iteration was fully
                                            // searched and raised alpha
  search_rules rules;                       // the rules a setting added (all off: as designed)
};
search_state search{false, nullptr, {}, 0, nullptr, nullptr, false, {}};

constexpr int infinity_score = 10000;
constexpr int mate_bound = 9000;
constexpr int pv_bonus = 10000000;

// Counts a node; true when the search must stop: the time check (every
// 1024 nodes) has fired, now or at an earlier node, or the node limit is
// reached.
inline bool count_node_and_check_time(engine_state& e) {
  if (search.time_over) return true;
  e.node_count = static_cast<int32_t>(static_cast<uint32_t>(e.node_count) + 1u);
  if (search.node_limit > 0 && e.node_count >= search.node_limit) {
    search.time_over = true;
    return true;
  }
  return e.node_count % 1024 == 0 && time_up();
}

// pv_table[ply] <- move followed by the line of the ply below.
inline void update_pv(engine_state& e, int32_t move) {
  const int ply = e.search_ply;
  e.pv_table[ply][ply] = move;
  for (int j = ply + 1; j < e.pv_length[ply + 1]; ++j) e.pv_table[ply][j] = e.pv_table[ply + 1][j];
  e.pv_length[ply] = e.pv_length[ply + 1];
}

// Whether the position is a draw by the repetition rule: an earlier
// occurrence since the last capture or pawn move lies inside the search
// (at or after the root), or two lie before it.
bool repetition_is_draw(const engine_state& e) {
  const int first = e.game_ply - e.quiet_plies < 0 ? 0 : e.game_ply - e.quiet_plies;
  const int root = e.game_ply - e.search_ply;
  int before_root = 0;
  for (int i = first; i < e.game_ply; ++i) {
    if (e.game_record[i].position_key != e.position_key) continue;
    if (i >= root || ++before_root >= 2) return true;
  }
  return false;
}

// The draw's score for the side to move: the rules' draw_score at the
// root's side, its opposite at the other.
int draw_value(const engine_state& e) {
  return e.search_ply % 2 == 0 ? search.rules.draw_score : -search.rules.draw_score;
}

// A capture or a promotion.
bool gains_material(int32_t move) {
  return (move_flags(move) & (flag_capture | flag_promotion)) != 0;
}

// How far below the line found a gain made now may score and still be
// played instead (the king's or the pieces' better squares the longer line
// reached on the way).
constexpr int gain_margin = 50;

}  // namespace

void set_search_rules(const search_rules& rules) {
  search.rules = rules;
}

const search_rules& current_search_rules() {
  return search.rules;
}

void set_search_output(FILE* out) {
  search.out = out;
}

bool search_time_over() {
  return search.time_over;
}

void set_search_node_limit(int32_t nodes) {
  search.node_limit = nodes > 0 ? nodes : 0;
}

void set_search_interrupt(bool (*interrupt)()) {
  search.interrupt = interrupt;
}

void set_iteration_report(void (*report)(const iteration_report&)) {
  search.report = report;
}

int32_t search_elapsed_ms() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - search.started)
                           .count();
  return elapsed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(elapsed);
}

int32_t ms_between(double earlier, double later) {
  const double ms = std::trunc((later - earlier) * 86400000.0);
  if (!(ms > -2147483648.0)) return INT32_MIN;
  if (ms > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(ms);
}

bool time_up() {
  const engine_state& e = state();
  search.time_over =
      search_elapsed_ms() >= e.time_limit_ms || (search.interrupt != nullptr && search.interrupt());
  return search.time_over;
}

void pick_best(int k) {
  engine_state& e = state();
  int best_score = -1;
  int best = k;
  const int end = e.ply_start[e.search_ply + 1];
  for (int i = k; i < end; ++i) {
    if (e.move_stack[i].score > best_score) {
      best_score = e.move_stack[i].score;
      best = i;
    }
  }
  const move_entry tmp = e.move_stack[k];
  e.move_stack[k] = e.move_stack[best];
  e.move_stack[best] = tmp;
}

void follow_pv_move() {
  engine_state& e = state();
  e.following_pv = 0;
  const int32_t pv_move = e.pv_table[0][e.search_ply];
  const int end = e.ply_start[e.search_ply + 1];
  for (int i = e.ply_start[e.search_ply]; i < end; ++i) {
    if (e.move_stack[i].move == pv_move) {
      e.following_pv = 1;
      e.move_stack[i].score += pv_bonus;
      return;
    }
  }
}

int capture_search(int alpha, int beta) {
  engine_state& e = state();
  if (count_node_and_check_time(e)) return 0;
  e.pv_length[e.search_ply] = e.search_ply;
  if (e.search_ply >= max_plies - 1 || e.game_ply >= game_record_size - 1) return evaluate();
  int x = evaluate();
  if (x >= beta) return beta;
  if (x > alpha) alpha = x;
  generate_captures();
  if (e.following_pv) follow_pv_move();
  const int end = e.ply_start[e.search_ply + 1];
  for (int i = e.ply_start[e.search_ply]; i < end; ++i) {
    pick_best(i);
    const int32_t move = e.move_stack[i].move;
    if (!play_move(move)) continue;
    x = -capture_search(-beta, -alpha);
    undo_move();
    if (search.time_over) return 0;
    if (x > alpha) {
      if (x >= beta) return beta;
      alpha = x;
      update_pv(e, move);
    }
  }
  return alpha;
}

int alpha_beta(int alpha, int beta, int depth) {
  engine_state& e = state();
  if (search.rules.repetition_draw && e.search_ply > 0 && repetition_is_draw(e)) {
    e.pv_length[e.search_ply] = e.search_ply;
    return draw_value(e);
  }
  if (depth == 0) return capture_search(alpha, beta);
  if (count_node_and_check_time(e)) return 0;
  e.pv_length[e.search_ply] = e.search_ply;
  if (!search.rules.repetition_draw && e.search_ply > 0 && count_repeats() != 0) {
    return capture_search(alpha, beta);
  }
  if (e.search_ply >= max_plies - 1 || e.game_ply >= game_record_size - 1) return evaluate();
  const bool check = king_in_check(e.side_to_move);
  if (check) ++depth;
  generate_moves();
  if (e.following_pv) follow_pv_move();
  bool found = false;
  const int end = e.ply_start[e.search_ply + 1];
  for (int i = e.ply_start[e.search_ply]; i < end; ++i) {
    pick_best(i);
    const int32_t move = e.move_stack[i].move;
    if (!play_move(move)) continue;
    const bool first_tried = !found;
    found = true;
    const int x = -alpha_beta(-beta, -alpha, depth - 1);
    undo_move();
    if (search.time_over) return 0;
    if (x > alpha) {
      int32_t& history = e.cutoff_history[move_from(move)][move_to(move)];
      history = static_cast<int32_t>(static_cast<uint32_t>(history) + static_cast<uint32_t>(depth));
      if (x >= beta) return beta;
      alpha = x;
      update_pv(e, move);
      if (e.search_ply == 0 && first_tried) search.root_first_done = true;
    }
  }
  if (!found) return check ? e.search_ply - infinity_score : 0;
  if (e.quiet_plies >= 100) return 0;
  return alpha;
}

namespace {

// The first legal move of the candidate list at ply 0, or 0.
int32_t first_legal_root_move() {
  engine_state& e = state();
  for (int i = e.ply_start[0]; i < e.ply_start[1]; ++i) {
    if (play_move(e.move_stack[i].move)) {
      undo_move();
      return e.move_stack[i].move;
    }
  }
  return 0;
}

// The shorter-gain rule after a finished iteration of the given depth and
// score: when the line found makes a capture or a promotion of the root's
// side later that is a root move now too, and that move now scores within
// gain_margin of the line, it is played instead (the line then holds it
// alone). Mate scores are left alone: mates already count their plies.
void prefer_gain_now(int depth, int score) {
  engine_state& e = state();
  if (gains_material(e.pv_table[0][0]) || score > mate_bound || score < -mate_bound) return;
  for (int j = 2; j < e.pv_length[0]; j += 2) {
    const int32_t later = e.pv_table[0][j];
    if (!gains_material(later)) continue;
    for (int i = e.ply_start[0]; i < e.ply_start[1]; ++i) {
      const int32_t now = e.move_stack[i].move;
      if (move_from(now) != move_from(later) || move_to(now) != move_to(later) ||
          move_promotion(now) != move_promotion(later)) {
        continue;
      }
      if (!play_move(now)) return;
      const int floor = score - gain_margin;
      e.following_pv = 0;
      const int x = -alpha_beta(-floor - 1, -floor, depth - 1);
      undo_move();
      if (!search.time_over && x > floor) {
        e.pv_table[0][0] = now;
        e.pv_length[0] = 1;
      }
      return;
    }
  }
}

// Writes one finished iteration: depth, nodes, score and the line.
void print_iteration(FILE* out, int depth, int score) {
  const engine_state& e = state();
  std::fprintf(out, "%3d%9d%7d", depth, e.node_count, score);
  for (int j = 0; j < e.pv_length[0]; ++j) {
    std::fprintf(out, " %s", move_text(e.pv_table[0][j]).c_str());
  }
  std::fprintf(out, "\n");
  std::fflush(out);
}

}  // namespace

// Iterative deepening. When the time check fires, every node returns at
// once and the unfinished iteration is dropped: its line is replaced by the
// last finished iteration's, unless its first root move (the previous best
// move, searched first) was fully searched and raised alpha, in which case
// its best fully searched move stands. When no iteration finished and no
// root move was fully searched, the first legal move is the answer.
void find_move(int output) {
  engine_state& e = state();
  const int32_t book_move = choose_book_move();
  e.pv_table[0][0] = book_move;
  if (book_move != -1) return;
  search_position(output);
}

int search_position(int output) {
  engine_state& e = state();
  int last_score = 0;
  search.time_over = false;
  e.search_started_at = now_days();
  search.started = std::chrono::steady_clock::now();
  e.search_ply = 0;
  e.node_count = 0;
  std::memset(e.pv_table, 0, sizeof e.pv_table);
  std::memset(e.cutoff_history, 0, sizeof e.cutoff_history);
  FILE* out = search.out != nullptr ? search.out : stdout;
  if (output == 1) std::fprintf(out, "ply    nodes  score  pv\n");
  int32_t finished_line[max_plies] = {};  // pv_table[0] of the last finished iteration
  int32_t finished_length = 0;            // its pv_length[0]
  bool finished_any = false;
  for (int d = 1; d <= e.depth_limit; ++d) {
    e.following_pv = 1;
    search.root_first_done = false;
    const int s = alpha_beta(-infinity_score, infinity_score, d);
    if (search.time_over) {
      while (e.search_ply != 0) undo_move();
      if (!search.root_first_done) {
        if (finished_any) {
          std::memcpy(e.pv_table[0], finished_line, sizeof finished_line);
          e.pv_length[0] = finished_length;
        } else {
          e.pv_table[0][0] = first_legal_root_move();
          e.pv_length[0] = e.pv_table[0][0] != 0 ? 1 : 0;
        }
      }
      break;
    }
    if (search.rules.shorter_gain) prefer_gain_now(d, s);
    if (search.time_over) {
      while (e.search_ply != 0) undo_move();
    }
    finished_any = true;
    last_score = s;
    std::memcpy(finished_line, e.pv_table[0], sizeof finished_line);
    finished_length = e.pv_length[0];
    if (output != 0) print_iteration(out, d, s);
    if (search.report != nullptr) {
      search.report(iteration_report{d, s, e.node_count, search_elapsed_ms()});
    }
    if (s > mate_bound || s < -mate_bound) break;
  }
  return last_score;
}

}  // namespace engine
