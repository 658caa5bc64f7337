// puzzle_mode: the player's side of the puzzles (see puzzle_mode.h).
#include "game/puzzle_mode.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "engine/fen.h"
#include "engine/notation.h"
#include "engine/position.h"
#include "engine/puzzles.h"
#include "engine/san.h"
#include "engine/state.h"
#include "engine/uci_protocol.h"
#include "game/board_questions.h"
#include "game/board_view.h"
#include "game/messages.h"
#include "game/move_announcer.h"
#include "game/move_input.h"
#include "game/puzzle_progress.h"
#include "game/turn_loop.h"
#include "platform/config.h"
#include "platform/display.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace game {

namespace {

// The theme filters in the order F goes through them ("" is every theme).
constexpr const char* theme_filters[] = {"",         "mate1",     "mate2",  "mate3",
                                         "material", "promotion", "endgame"};

// The puzzle mode's state.
struct puzzle_mode_state {
  std::vector<engine::puzzle> personal;  // the player's own list, offered first
  std::vector<engine::puzzle> shipped;   // the shipped set
  puzzle_progress progress;              // rating, solved, streak, done
  engine::puzzle current;                // the puzzle on the board
  // step counts both the solver's moves and the replies: try_puzzle_move advances it past an
  // accepted move and play_reply past the answer, so the puzzle is over once it reaches
  // current.moves.size().
  size_t step = 0;                       // index in current.moves of the next move
  int wrong = 0;                         // wrong moves in the current puzzle
  int hints = 0;                         // hints given for the current move
  // Set by the first fault so that fault() lowers the rating only once per puzzle and solved()
  // gives no raise; next_puzzle clears it.
  bool faulted = false;                  // the current puzzle already lowered the rating
  size_t filter = 0;                     // index in theme_filters
  // Starts at the number of puzzles done (run_puzzle_mode) and grows by one on each pick from the
  // shipped set, so a later pick can break a tie differently.
  uint32_t seed = 0;                     // breaks ties between equally near puzzles
  bool leave = false;                    // the player asked to leave
};

// One state for the whole program, kept in a function-local static; run_puzzle_mode replaces it
// with a fresh puzzle_mode_state on each entry.
puzzle_mode_state& mode() {
  static puzzle_mode_state s;
  return s;
}

void write(std::string_view text) {
  console::console_output(text);
}

void end_open_line() {
  if (console::cursor_column() != 1) write("\r\n");
}

// Announces a key followed by a number, then the line end.
void announce_number(const char* key, int number) {
  announce(key, 0);
  speech::writeln_spoken(std::to_string(number));
}

// Reads a puzzle file; its bad lines are written one a line, and counted.
std::vector<engine::puzzle> load_file(const std::string& path, int& bad_lines) {
  // Any result other than ok, for a file up to 16 MiB (16 << 20), gives an empty list and adds
  // nothing to bad_lines.
  std::string text;
  if (platform::read_regular_file(path, size_t{16} << 20, text) !=
      platform::regular_file_result::ok)
    return {};
  engine::puzzle_set set;
  engine::read_puzzles(text, set, nullptr);
  // Each warning of read_puzzles is one bad line, written with the file's path in front and
  // counted for the summary in run_puzzle_mode.
  for (const std::string& w : set.warnings) {
    end_open_line();
    write(platform::utf8_to_w1252(path + ": " + w) + "\r\n");
    ++bad_lines;
  }
  return set.puzzles;
}

// Themes without a key of their own, "personal" among them, all fall to the last key.
const char* theme_key(const std::string& theme) {
  if (theme == "mate1") return "XDPRBTM1";
  if (theme == "mate2") return "XDPRBTM2";
  if (theme == "mate3") return "XDPRBTM3";
  if (theme == "material") return "XDPRBTMM";
  if (theme == "promotion") return "XDPRBTMP";
  if (theme == "endgame") return "XDPRBTMF";
  return "XDPRBTMX";
}

void say_turn() {
  end_open_line();
  announce(engine::state().side_to_move == engine::white ? "XDBRANCS" : "XDPRETAS", 0);
  announce("XDJOGAM", 1);
}

void say_themes() {
  say_turn();
  announce("XDPRBTEM", 0);
  const std::vector<std::string>& themes = mode().current.themes;
  for (size_t i = 0; i < themes.size(); ++i) {
    // Only the last theme takes 1, as line-ending announcements do elsewhere; the earlier ones
    // take -1 and are followed by a written ", ".
    announce(theme_key(themes[i]), i + 1 == themes.size() ? 1 : -1);
    if (i + 1 < themes.size()) write_only(", ");
  }
}

void save() {
  std::string error;
  // A failed save is reported on standard error and announced, and the mode goes on with the
  // progress held in memory.
  if (!save_progress(mode().progress, &error)) {
    std::fprintf(stderr, "torvelin: %s\n", error.c_str());
    end_open_line();
    announce("XDPRBGRV", 1);
  }
}

// The first fault of a puzzle lowers the rating, once.
void fault() {
  puzzle_mode_state& m = mode();
  // The guard makes a second wrong move, a hint or the solution cost nothing more in the same
  // puzzle.
  if (m.faulted) return;
  m.faulted = true;
  // The rating falls and the streak is lost, and the progress is saved at once, so leaving before
  // the puzzle ends keeps the loss.
  m.progress.rating = engine::updated_rating(m.progress.rating, m.current.rating, false);
  m.progress.streak = 0;
  save();
  announce_number("XDPRBCAI", m.progress.rating);
}

bool is_done(const std::string& id) {
  for (const std::string& d : mode().progress.done) {
    if (d == id) return true;
  }
  return false;
}

// Sets up the next puzzle; false (said) when none is left.
bool next_puzzle() {
  puzzle_mode_state& m = mode();
  const std::string theme = theme_filters[m.filter];
  const engine::puzzle* chosen = nullptr;
  // Each personal puzzle is offered alone to pick_puzzle (no ids done, seed 0); a result of 0
  // means it is accepted under the theme filter. The first accepted one not yet done is taken in
  // list order, before any shipped puzzle.
  for (const engine::puzzle& p : m.personal) {
    if (!is_done(p.id) && engine::pick_puzzle({p}, m.progress.rating, theme, {}, 0) == 0) {
      chosen = &p;
      break;
    }
  }
  if (chosen == nullptr) {
    // A negative result means no shipped puzzle is left under this filter.
    const int i =
        engine::pick_puzzle(m.shipped, m.progress.rating, theme, m.progress.done, m.seed++);
    if (i >= 0) chosen = &m.shipped[static_cast<size_t>(i)];
  }
  end_open_line();
  if (chosen == nullptr) {
    announce("XDPRBFIM", 1);
    return false;
  }
  // The puzzle is copied, so the per-puzzle counters and the board start over from its FEN.
  m.current = *chosen;
  m.step = 0;
  m.wrong = 0;
  m.hints = 0;
  m.faulted = false;
  engine::set_position_from_fen(m.current.fen, nullptr);
  announce_number("XDPRBNOV", m.current.rating);
  say_turn();
  return true;
}

// Ends the current puzzle (done) and goes on to the next.
void finish_puzzle() {
  puzzle_mode_state& m = mode();
  // An id enters done only once, even when a skipped or replayed puzzle is finished again; the
  // save follows at once.
  if (!is_done(m.current.id)) m.progress.done.push_back(m.current.id);
  save();
  // The moves played through try_user_move and play_computer_move run check_result, which can
  // clear the running flag when the position is over; it is set again for the next puzzle.
  set_game_running(true);
  if (!next_puzzle()) m.leave = true;
}

void solved() {
  puzzle_mode_state& m = mode();
  end_open_line();
  announce("XDPRBRES", 1);
  // Only a puzzle finished with no fault raises the rating and counts toward solved and streak.
  if (!m.faulted) {
    m.progress.rating = engine::updated_rating(m.progress.rating, m.current.rating, true);
    ++m.progress.solved;
    ++m.progress.streak;
    announce_number("XDPRBSOB", m.progress.rating);
  }
  finish_puzzle();
}

// The move of the puzzle at index, as the move code of the position.
int32_t puzzle_move(size_t index) {
  // find_uci_move gives an index into the move stack; when the stored move is not found, 0 comes
  // back, which every caller treats as no move.
  const int i = engine::find_uci_move(mode().current.moves[index]);
  return i < 0 ? 0 : engine::state().move_stack[i].move;
}

// Plays the reply that follows the solver's move, if any.
void play_reply() {
  puzzle_mode_state& m = mode();
  if (m.step >= m.current.moves.size()) return;
  const int32_t reply = puzzle_move(m.step);
  if (reply == 0) return;
  play_computer_move(reply);
  ++m.step;
  // The hint count starts over, so the first hint for the next solver move names the piece again.
  m.hints = 0;
}

// The move is played and undone only to see whether play_move accepts it; search_ply goes back to
// 0 afterwards, as in the turn loop's legal-move test.
bool is_legal(int32_t move) {
  if (!engine::play_move(move)) return false;
  engine::undo_move();
  engine::state().search_ply = 0;
  return true;
}

// The legal move a text names, asking which when several fit; 0 when none.
int32_t typed_move(const std::string& text) {
  // Returns a move code, 0 when the text names no move, or -1 when the player gave no answer to
  // "which move". With several candidates, the answer is read again through this same function.
  const int i = engine::find_move_by_text(text);
  if (i >= 0) {
    const int32_t m = engine::state().move_stack[i].move;
    return is_legal(m) ? m : 0;
  }
  const std::vector<int32_t> typed = read_typed_move(text);
  if (typed.size() == 1) return typed[0];
  if (typed.size() > 1) {
    const std::string answer = ask_which_move(typed);
    return answer.empty() ? -1 : typed_move(answer);
  }
  return 0;
}

void try_puzzle_move(const std::string& text) {
  puzzle_mode_state& m = mode();
  const int32_t move = typed_move(text);
  // A question left unanswered ends the attempt silently: no fault and no message.
  if (move == -1) return;
  if (move == 0) {
    try_user_move(text);  // says why no legal move is named
    return;
  }
  // The typed move is compared, in UCI text, with the solution at this step. A wrong move is not
  // played; the offer of a hint comes exactly at the second one, not at later ones.
  if (!engine::solution_accepts(m.current, m.step, engine::uci_move_text(move))) {
    end_open_line();
    announce("XDPRBERR", 1);
    ++m.wrong;
    fault();
    if (m.wrong == 2) announce("XDPRBOFD", 1);
    return;
  }
  // The accepted move goes through try_user_move as text, so it is announced, recorded and judged
  // like a game move.
  try_user_move(engine::move_text(move));
  end_open_line();
  announce("XDCORRET", 1);
  ++m.step;
  // The puzzle also counts as solved when the side to move has no legal move left, even if the
  // list holds more moves.
  if (m.step >= m.current.moves.size() || engine::legal_moves().empty()) {
    solved();
    return;
  }
  play_reply();
}

void give_hint() {
  puzzle_mode_state& m = mode();
  fault();
  const int32_t move = puzzle_move(m.step);
  if (move == 0) return;
  end_open_line();
  const int from = engine::move_from(move);
  // Each call is a fault. The first hint for a move names the piece on the from-square; every
  // later one names that square.
  if (m.hints++ == 0) {
    announce("XDPRBPEC", 0);
    announce(piece_message_keys[engine::state().board_piece[from]], 1);
  } else {
    announce("XDPRBCAS", 0);
    speech::writeln_spoken(square_name(from));
  }
}

void show_solution() {
  puzzle_mode_state& m = mode();
  fault();
  // Each solver move is announced and played, then play_reply plays the answer and advances step
  // again. The loop stops at the end of the list or at a move that cannot be found.
  while (m.step < m.current.moves.size()) {
    const int32_t move = puzzle_move(m.step);
    if (move == 0) break;
    end_open_line();
    announce("XDPRBSOL", 0);
    try_user_move(engine::move_text(move));
    ++m.step;
    play_reply();
  }
  // The puzzle is marked done through finish_puzzle, never through solved(), so the solution
  // brings no raise.
  finish_puzzle();
}

void say_standing() {
  const puzzle_progress& p = mode().progress;
  end_open_line();
  announce("XDPRBCLA", 0);
  speech::write_spoken(std::to_string(p.rating));
  announce("XDPRBRSV", 0);
  speech::write_spoken(std::to_string(p.solved));
  announce("XDPRBSEQ", 0);
  speech::writeln_spoken(std::to_string(p.streak));
}

void next_filter() {
  puzzle_mode_state& m = mode();
  // The filter cycles through the seven entries: from index 6 ("endgame") it wraps to 0, every
  // theme.
  m.filter = (m.filter + 1) % std::size(theme_filters);
  end_open_line();
  announce("XDPRBFIL", 0);
  // Index 0 needs its own key, since theme_key("") would give the fallback key.
  announce(m.filter == 0 ? "XDPRBTOD" : theme_key(theme_filters[m.filter]), 1);
}

void letter_command(char letter) {
  // Letters are matched in either case.
  switch (platform::upper_char(letter)) {
    case 'D':
      give_hint();
      break;
    case 'S':
      show_solution();
      break;
    case 'P':
      // P skips the puzzle without a fault and without marking it done, so it can be offered again
      // later.
      if (!next_puzzle()) mode().leave = true;
      break;
    case 'T':
      say_themes();
      break;
    case 'F':
      next_filter();
      break;
    case 'C':
      say_standing();
      break;
    default:
      end_open_line();
      announce("XDPRBOPI", 1);
      break;
  }
}

// One prompt of the puzzle mode: a typed line, a question, or the cursor.
void puzzle_prompt() {
  show_board();
  end_open_line();
  console::set_cursor(1, console::cursor_row());
  write(message_text(engine::state().side_to_move == engine::white ? "XDBRANCS" : "XDPRETAS") +
        message_text("XDJOGAM") + "> ");
  // A key of 0 starts an extended key, whose code the next wait_key returns.
  const uint8_t key = console::wait_key();
  if (key == console::key::esc) {
    mode().leave = true;
  } else if (key != 0) {
    // The typed key is put back ahead of any queued keys, so the line editor starts with it.
    put_back_first(std::string(1, static_cast<char>(key)));
    std::string line;
    dialogs::read_line_spoken(line);
    // A one-character line is always a letter command; longer lines are moves.
    if (line.size() == 1) {
      letter_command(line[0]);
    } else if (!line.empty()) {
      try_puzzle_move(line);
    }
  } else {
    const uint8_t code = console::wait_key();
    std::string text;
    switch (code) {
      case console::key::up:
      case console::key::left:
      case console::key::right:
      case console::key::down:
        if (pick_move_on_board(text)) try_puzzle_move(text);
        break;
      case console::key::f1:
      // F11 only brings this list here; it does not reach answer_question.
      case console::key::f9:
      case console::key::f11:
        end_open_line();
        announce("XDPRBAJU", 1);
        break;
      default:
        // Shift held while the key was typed is passed on; a false answer means no question uses
        // that key.
        if (!answer_question(code, (console::held_modifiers() & platform::mod_shift) != 0)) {
          end_open_line();
          announce("XDPRBOPI", 1);
        }
        break;
    }
  }
}

}  // namespace

void run_puzzle_mode() {
  puzzle_mode_state& m = mode();
  engine::state_keeper keep;
  // Restored on the normal way out; the early return for an empty set happens before the running
  // flag is touched.
  const bool was_running = game_running();
  m = puzzle_mode_state{};
  int bad_lines = 0;
  m.personal = load_file(personal_puzzles_path(), bad_lines);
  m.shipped = load_file(platform::data_root() + "/puzzles/puzzles.txt", bad_lines);
  // The count covers both files, so one number is said for the bad lines of both.
  if (bad_lines > 0) {
    speech::write_spoken(std::to_string(bad_lines));
    announce("XDPRBLIN", 1);
  }
  end_open_line();
  if (m.personal.empty() && m.shipped.empty()) {
    announce("XDPRBVAZ", 1);
    return;
  }
  std::string aside;
  // After a corrupt file the fresh progress is used; aside is empty when the rename itself failed.
  if (load_progress(m.progress, &aside) == progress_read::renamed) {
    std::fprintf(stderr, "torvelin: puzzle progress file renamed to %s\n", aside.c_str());
    announce("XDPRBCOR", 1);
  }
  // Seeding from the number of puzzles done makes each session start its tie-breaking at a
  // different point.
  m.seed = static_cast<uint32_t>(m.progress.done.size());
  // With no computer side the engine never moves by itself; replies come only from play_reply.
  engine::state().computer_side = engine::empty;
  announce_number("XDPRBENT", m.progress.rating);
  // When no puzzle fits, next_puzzle has already said so and the loop is never entered.
  m.leave = !next_puzzle();
  while (!m.leave) {
    puzzle_prompt();
    // Raised again after every prompt, since a move played there may have ended the game in
    // check_result.
    set_game_running(true);
  }
  end_open_line();
  announce("XDPRBSAI", 1);
  set_game_running(was_running);
}

}  // namespace game
