// Search: iterative deepening, alpha-beta, capture search, move ordering.
#include "engine/search.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/board.h"
#include "engine/book.h"
#include "engine/eval.h"
#include "engine/notation.h"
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
};
search_state search{false, nullptr, {}};

constexpr int infinity_score = 10000;
constexpr int mate_bound = 9000;
constexpr int pv_bonus = 10000000;

// Counts a node; true when the time check (every 1024 nodes) says stop.
inline bool count_node_and_check_time(engine_state& e) {
  e.node_count = static_cast<int32_t>(static_cast<uint32_t>(e.node_count) + 1u);
  return e.node_count % 1024 == 0 && time_up();
}

// pv_table[ply] <- move followed by the line of the ply below.
inline void update_pv(engine_state& e, int32_t move) {
  const int ply = e.search_ply;
  e.pv_table[ply][ply] = move;
  for (int j = ply + 1; j < e.pv_length[ply + 1]; ++j) e.pv_table[ply][j] = e.pv_table[ply + 1][j];
  e.pv_length[ply] = e.pv_length[ply + 1];
}

}  // namespace

void set_search_output(FILE* out) {
  search.out = out;
}

bool search_time_over() {
  return search.time_over;
}

int32_t ms_between(double earlier, double later) {
  const double ms = std::trunc((later - earlier) * 86400000.0);
  if (!(ms > -2147483648.0)) return INT32_MIN;
  if (ms > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(ms);
}

bool time_up() {
  const engine_state& e = state();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - search.started)
                           .count();
  search.time_over = elapsed >= e.time_limit_ms;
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
    if (x > alpha) {
      if (x >= beta) return beta;
      alpha = x;
      update_pv(e, move);
    }
  }
  return alpha;
}

int alpha_beta(int alpha, int beta, int depth) {
  if (depth == 0) return capture_search(alpha, beta);
  engine_state& e = state();
  if (count_node_and_check_time(e)) return 0;
  e.pv_length[e.search_ply] = e.search_ply;
  if (e.search_ply > 0 && count_repeats() != 0) return capture_search(alpha, beta);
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
    found = true;
    const int x = -alpha_beta(-beta, -alpha, depth - 1);
    undo_move();
    if (x > alpha) {
      int32_t& history = e.cutoff_history[move_from(move)][move_to(move)];
      history = static_cast<int32_t>(static_cast<uint32_t>(history) + static_cast<uint32_t>(depth));
      if (x >= beta) return beta;
      alpha = x;
      update_pv(e, move);
    }
  }
  if (!found) return check ? e.search_ply - infinity_score : 0;
  if (e.quiet_plies >= 100) return 0;
  return alpha;
}

void find_move(int output) {
  engine_state& e = state();
  const int32_t book_move = choose_book_move();
  e.pv_table[0][0] = book_move;
  if (book_move != -1) return;

  search.time_over = false;
  e.search_started_at = now_days();
  search.started = std::chrono::steady_clock::now();
  e.search_ply = 0;
  e.node_count = 0;
  std::memset(e.pv_table, 0, sizeof e.pv_table);
  std::memset(e.cutoff_history, 0, sizeof e.cutoff_history);
  FILE* out = search.out != nullptr ? search.out : stdout;
  if (output == 1) std::fprintf(out, "ply    nodes  score  pv\n");
  for (int d = 1; d <= e.depth_limit; ++d) {
    e.following_pv = 1;
    const int s = alpha_beta(-infinity_score, infinity_score, d);
    if (search.time_over) {
      while (e.search_ply != 0) undo_move();
      break;
    }
    if (output != 0) {
      std::fprintf(out, "%3d%9d%7d", d, e.node_count, s);
      for (int j = 0; j < e.pv_length[0]; ++j) {
        std::fprintf(out, " %s", engine::move_text(e.pv_table[0][j]).c_str());
      }
      std::fprintf(out, "\n");
      std::fflush(out);
    }
    if (s > mate_bound || s < -mate_bound) break;
  }
}

}  // namespace engine
