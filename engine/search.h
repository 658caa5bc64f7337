// Search: chooses the computer's move. Asks the opening book first, then runs
// an iterative-deepening alpha-beta search with a capture-only quiescence
// search, ordering moves by the previous principal variation, by victim and
// attacker for captures and by the history table for quiet moves. The answer
// is left in pv_table[0][0] (0 when no move was found).
#pragma once

#include <cstdint>
#include <cstdio>

namespace engine {

// One finished iteration, as told to the iteration report hook.
struct iteration_report {
  int depth;           // the iteration's depth
  int score;           // its score for the side to move (beyond +-9000: a mate)
  int32_t nodes;       // node_count at its end
  int32_t elapsed_ms;  // milliseconds since the search started
};

// output 0 prints nothing; 1 prints the header line "ply    nodes  score  pv"
// and one line per completed iteration; other values print the iteration
// lines only. Expects the candidate list at ply 0 and search_ply 0.
//
// Stopping: once the time check fires (or the node limit, or the interrupt
// hook), every node returns at once. The answer is then the first move of
// the last finished iteration, or of the unfinished one when its first root
// move was fully searched and raised alpha; with no finished iteration and
// no such move, the first legal move.
void find_move(int output);
// find_move without the opening book: the search alone, for judging a
// position. Returns the score of the last finished iteration for the side
// to move (0 when none finished; beyond +-9000 a mate: 10000 less the plies
// to it).
int search_position(int output);

int alpha_beta(int alpha, int beta, int depth);
int capture_search(int alpha, int beta);
// Moves the best-scored remaining move of the current ply to index k.
void pick_best(int k);
// Raises the previous principal variation's move of the current ply.
void follow_pv_move();
// The time check: true, and the time-over flag set, once the milliseconds
// since the start of the search reach time_limit_ms (measured on a steady
// clock, not on the wall clock).
bool time_up();
// True when the last search was stopped by the time check.
bool search_time_over();
// Milliseconds between two date-times, truncated toward zero (clamped to
// the 32-bit range).
int32_t ms_between(double earlier, double later);

// Where find_move writes its lines (standard output unless changed).
void set_search_output(FILE* out);

// Stops every later search once node_count reaches nodes, as the time check
// would (0: no node limit). Lets tests stop a search at a known point
// instead of a moment of the wall clock.
void set_search_node_limit(int32_t nodes);
// A function asked at every time check (every 1024 nodes); true stops the
// search as the time limit does. nullptr: none.
void set_search_interrupt(bool (*interrupt)());
// A function told of every finished iteration. nullptr: none.
void set_iteration_report(void (*report)(const iteration_report&));

// Rules a setting may add to the search. All off by default: the search
// then values a repeated position inside the tree with capture_search and
// keeps the first of equal scores, as designed.
struct search_rules {
  // A position repeated inside the search, or met for the third time, is
  // scored as the draw the rules make it: draw_score for the side to move
  // at the root, its opposite for the other side.
  bool repetition_draw = false;
  int draw_score = 0;  // the draw's value for the root's side (negative: contempt)
  // Of equal gains the shorter way is played: when the line found makes a
  // capture or a promotion later that can be made now, and making it now
  // scores within 50 points of the line, it is made now (a promotion now,
  // not a king move first and the promotion after).
  bool shorter_gain = false;
};
// Sets the rules of every later search.
void set_search_rules(const search_rules& rules);
// The rules in use.
const search_rules& current_search_rules();
// Milliseconds since the current (or last) search started.
int32_t search_elapsed_ms();

}  // namespace engine
