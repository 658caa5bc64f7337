// game_review: the analysis, its summary, the review walk and learning from
// the mistakes (see game_review.h).
//
// The review's life:
//
//   game --A--> analysing --done, or Esc (what is done is kept)--> summary
//   summary --> walking: the engine state set to the position looked at
//   walking --A--> learning --end, Esc--> walking
//   walking --Esc--> game: the engine state put back exactly as it was
#include "game/game_review.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/keyboard.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/pgn.h"
#include "engine/position.h"
#include "engine/san.h"
#include "engine/state.h"
#include "engine/uci_protocol.h"
#include "game/board_questions.h"
#include "game/board_view.h"
#include "game/external_opponent.h"
#include "game/game_files.h"
#include "game/messages.h"
#include "game/move_announcer.h"
#include "game/move_input.h"
#include "game/puzzle_progress.h"
#include "platform/config.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace game {

namespace {

// TALVEK.INI's section and keys of the analysis, and their defaults.
constexpr const char* settings_section = "ANALISE";
constexpr int32_t default_time_ms = 300;
constexpr int32_t max_time_ms = 600000;
constexpr int max_depth = 60;
// Width of the progress bar, in characters.
constexpr int bar_width = 16;
// A move counts as found within this much winning chance of the best.
constexpr double found_margin = 0.05;

// The module's state.
struct review_state {
  engine::game_analysis analysis;              // the last analysis
  std::vector<int32_t> moves;                  // the moves of the game it analysed
  std::string start_fen;                       // the position that game started from
  std::unique_ptr<engine::engine_state> game;  // the game as it was, while the review runs
  int at = 0;                                  // the position looked at: after this many moves
  int spoken_tenth = 0;                        // the last tenth of the progress said
  bool stop_asked = false;                     // Esc was typed while analysing
};

review_state& module() {
  static review_state s;
  return s;
}

void line_end() {
  console::console_output("\r\n");
}

// A whole number of the settings; fallback when absent or unreadable.
int setting_number(const char* key, int fallback, int limit) {
  int value = 0;
  if (!platform::whole_number(platform::read_family_setting(settings_section, key), 0, 999999999,
                              value))
    return fallback;
  return std::min(value, limit);
}

// The moves of the game record and its first position.
std::vector<int32_t> record_moves() {
  const engine::engine_state& e = engine::state();
  std::vector<int32_t> moves;
  for (int i = 0; i < std::clamp(e.game_ply, 0, engine::game_record_size); ++i) {
    moves.push_back(e.game_record[i].move);
  }
  return moves;
}

// Esc while analysing: every key typed is taken, Esc stops.
bool analysis_interrupted() {
  review_state& s = module();
  while (console::key_available()) {
    if (console::wait_key() == console::key::esc) s.stop_asked = true;
  }
  return s.stop_asked;
}

void show_progress(int done, int total) {
  review_state& s = module();
  const int filled = total > 0 ? done * bar_width / total : bar_width;
  const std::string count = std::to_string(done) + message_text("XDANDE") + std::to_string(total);
  console::set_cursor(1, console::cursor_row());
  console::clear_to_end_of_line();
  console::console_output(message_text("XDANLAN") + count + " [" + std::string(filled, '#') +
                          std::string(bar_width - filled, '.') + "]");
  const int tenth = total > 0 ? done * 10 / total : 10;
  if (tenth > s.spoken_tenth) {
    s.spoken_tenth = tenth;
    speech::speak_text(count);
  }
}

// The piece word, the squares, what the move did, and check or mate: a
// move of the current position as a move announcement says it. Empty when
// the move is not legal here.
std::string move_words(int32_t move) {
  engine::engine_state& e = engine::state();
  const int piece = e.board_piece[engine::move_from(move)];
  e.search_ply = 0;
  if (!engine::play_move(move)) return "";
  std::string words = message_text(piece_message_keys[piece >= 0 && piece <= 6 ? piece : 6]) + " " +
                      move_squares(move);
  for (const char* key : move_extra_keys(e.game_record[e.game_ply - 1])) {
    std::string text = message_text(key);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    words += " " + text;
  }
  if (engine::king_in_check(e.side_to_move)) {
    e.search_ply = 0;
    words += " " + message_text(engine::legal_moves().empty() ? "XDMATE" : "XDCHEQUE");
  }
  e.search_ply = 1;
  engine::undo_move();
  e.search_ply = 0;
  engine::generate_moves();
  return words;
}

// The move code a UCI text names in the current position, or 0.
int32_t move_of(const std::string& uci) {
  if (uci.empty()) return 0;
  engine::state().search_ply = 0;
  engine::generate_moves();
  const int index = engine::find_uci_move(uci);
  return index < 0 ? 0 : engine::state().move_stack[index].move;
}

std::string uci_words(const std::string& uci) {
  const int32_t move = move_of(uci);
  return move == 0 ? "" : move_words(move);
}

// Sets the engine state to the reviewed game after `at` moves.
void set_reviewed_position(int at) {
  review_state& s = module();
  engine::engine_state& e = engine::state();
  std::memcpy(&e, s.game.get(), sizeof e);
  for (int undo = static_cast<int>(s.moves.size()) - at; undo > 0 && e.game_ply > 0; --undo) {
    e.search_ply = 1;
    engine::undo_move();
  }
  e.search_ply = 0;
  engine::generate_moves();
  s.at = at;
}

// "Lance 3, pretas: " for a move of the current position.
std::string move_heading() {
  const int side = engine::state().side_to_move;
  return message_text("XDANLAN") + std::to_string(engine::fen_move_number(engine::position_fen())) +
         ", " + message_text(side == engine::white ? "XDBRANCS" : "XDPRETAS") + ": ";
}

// Says the position looked at: the move that led to it and its judgement,
// the better move and what the move allowed, then the score.
void describe_position() {
  review_state& s = module();
  const engine::game_analysis& a = s.analysis;
  if (s.at == 0) {
    announce("XDREVINI", 1);
  } else {
    const int ply = s.at - 1;
    set_reviewed_position(ply);
    const std::string played = move_words(s.moves[static_cast<size_t>(ply)]);
    const engine::judged_move* judged =
        ply < static_cast<int>(a.moves.size()) ? &a.moves[static_cast<size_t>(ply)] : nullptr;
    const std::string heading = move_heading();
    std::string better;
    if (judged != nullptr && judged->judgement != engine::move_judgement::good) {
      better = uci_words(judged->best);
    }
    set_reviewed_position(ply + 1);
    std::string allowed;
    if (judged != nullptr && judged->judgement != engine::move_judgement::good) {
      allowed = uci_words(judged->reply);
    }
    announce_text(heading + played + ".", 1);
    if (judged == nullptr) {
      announce("XDANSEMA", 1);
    } else if (judged->judgement != engine::move_judgement::good) {
      std::string text = message_text(judgement_key(judged->judgement)) + ".";
      if (!better.empty()) text += " " + message_text("XDMELHOR") + better + ".";
      if (!allowed.empty()) text += " " + message_text("XDPERMIT") + allowed + ".";
      announce_text(text, 1);
    } else if (judged->played == judged->best) {
      announce("XDMELLAN", 1);
    }
  }
  if (s.at < static_cast<int>(a.scores.size())) {
    announce_text(score_words(a.scores[static_cast<size_t>(s.at)]) + ".", 1);
  }
}

// The index of the next (step 1) or previous (step -1) turning point
// from the position looked at, or -1.
int next_turning_point(int step) {
  const review_state& s = module();
  for (int at = s.at + step; at >= 1 && at <= static_cast<int>(s.analysis.moves.size());
       at += step) {
    if (s.analysis.moves[static_cast<size_t>(at - 1)].judgement != engine::move_judgement::good) {
      return at;
    }
  }
  return -1;
}

// The position after White's move of a number typed (the first digit
// already read): -1 when the number names no move of the game.
int typed_move_position(uint8_t first) {
  console::queue_key(first);
  announce("XDANNUM", 0);
  std::string line;
  dialogs::read_line_spoken(line);
  long number = 0;
  for (char c : line) {
    if (c == ' ') continue;
    if (c < '0' || c > '9' || number > 10000) return -1;
    number = number * 10 + (c - '0');
  }
  const long at = number * 2 - 1;
  if (number < 1 || at > static_cast<long>(module().moves.size())) return -1;
  return static_cast<int>(at);
}

void go_to(int at) {
  if (at < 0 || at > static_cast<int>(module().moves.size())) {
    speech::buzz();
    announce("XDANLIM", 1);
    return;
  }
  set_reviewed_position(at);
  describe_position();
}

// The player's side for learning: the side the computer does not play.
int player_side() {
  const int computer = module().game->computer_side;
  return computer == engine::white ? engine::black : engine::white;
}

// One exercise: true when the player found a better move. quit is set by Esc.
bool exercise(const engine::judged_move& m, bool& quit) {
  set_reviewed_position(m.ply);
  const std::string played = move_words(move_of(m.played));
  announce_text(move_heading() + message_text("XDAPROC") + played + ".", 1);
  const engine::analysis_settings settings = review_settings();
  for (;;) {
    announce("XDAPRPED", 0);
    std::string line;
    dialogs::read_line_spoken(line);
    std::string upper = platform::upper_text(line);
    if (upper.empty() || upper == std::string(1, static_cast<char>(console::key::esc))) {
      quit = true;
      return false;
    }
    if (upper == "H") {
      const int32_t best = move_of(m.best);
      const int piece = best == 0 ? 6 : engine::state().board_piece[engine::move_from(best)];
      announce_text(message_text("XDAPRDIC") + message_text(piece_message_keys[piece]) + ".", 1);
      continue;
    }
    if (upper == "R") {
      announce_text(message_text("XDMELHOR") + uci_words(m.best) + ".", 1);
      return false;
    }
    const std::vector<int32_t> typed = read_typed_move(line);
    int32_t move = typed.size() == 1 ? typed[0] : 0;
    if (move == 0) {
      const int index = engine::find_move_by_text(line);
      if (index >= 0) move = engine::state().move_stack[index].move;
    }
    const std::vector<int32_t> legal = engine::legal_moves();
    if (move == 0 || std::find(legal.begin(), legal.end(), move) == legal.end()) {
      announce("XDILEGAL", 1);
      continue;
    }
    const std::string uci = engine::uci_move_text(move);
    if (uci == m.best || move_counts_as_found(engine::position_fen(), uci, settings)) {
      announce_text(message_text("XDAPRACH") + move_words(move) + ".", 1);
      return true;
    }
    announce("XDAPRNAO", 1);
  }
}

// Learning from the player's mistakes and blunders, one after another.
void learn_from_mistakes() {
  review_state& s = module();
  const int side = player_side();
  std::vector<const engine::judged_move*> tasks;
  for (const engine::judged_move& m : s.analysis.moves) {
    if (m.side == side && !m.best.empty() &&
        (m.judgement == engine::move_judgement::mistake ||
         m.judgement == engine::move_judgement::blunder)) {
      tasks.push_back(&m);
    }
  }
  if (tasks.empty()) {
    announce("XDAPRSEM", 1);
    return;
  }
  const int back_to = s.at;
  announce("XDAPRINI", 1);
  int found = 0;
  int asked = 0;
  for (const engine::judged_move* m : tasks) {
    bool quit = false;
    ++asked;
    if (exercise(*m, quit)) ++found;
    if (quit) break;
  }
  announce_text(message_text("XDAPRFIM") + std::to_string(found) + message_text("XDANDE") +
                    std::to_string(asked) + ".",
                1);
  set_reviewed_position(back_to);
}

// Keeps the player's mistakes and blunders on the personal puzzle list,
// each as its position and the better move; the puzzle mode offers them
// first. Said: how many were added, or that all were there already.
void keep_mistakes_as_puzzles() {
  review_state& s = module();
  const int side = player_side();
  int wanted = 0;
  int added = 0;
  for (const engine::judged_move& m : s.analysis.moves) {
    if (m.side != side || m.best.empty() ||
        (m.judgement != engine::move_judgement::mistake &&
         m.judgement != engine::move_judgement::blunder)) {
      continue;
    }
    ++wanted;
    engine::puzzle p;
    p.fen = m.fen_before;
    p.moves = {m.best};
    p.rating = m.judgement == engine::move_judgement::blunder ? 1300 : 1500;
    std::string error;
    bool added_now = false;
    if (!add_personal_puzzle(p, &error, &added_now)) {
      announce_text(message_text("XDAPRGER") + error, 1);
      return;
    }
    if (added_now) ++added;
  }
  if (wanted == 0) {
    announce("XDAPRSEM", 1);
    return;
  }
  if (added == 0) {
    announce("XDAPRJA", 1);
    return;
  }
  announce_text(message_text("XDAPRGUA") + std::to_string(added) + ".", 1);
}

// The review walk's keys until Esc.
void walk() {
  review_state& s = module();
  for (;;) {
    const uint8_t key = console::wait_key();
    if (key == console::key::esc) return;
    if (key == console::key::enter || key == console::key::space) {
      describe_position();
    } else if (key >= '1' && key <= '9') {
      go_to(typed_move_position(key));
    } else if (key == 'a' || key == 'A') {
      learn_from_mistakes();
    } else if (key == 'p' || key == 'P') {
      keep_mistakes_as_puzzles();
    } else if (key != 0) {
      announce("XDANTEC", 1);
    } else {
      const uint8_t code = console::wait_key();
      const bool shift = (console::held_modifiers() & platform::mod_shift) != 0;
      switch (code) {
        case console::key::right:
          go_to(s.at + 1);
          break;
        case console::key::left:
          go_to(s.at - 1);
          break;
        case console::key::home:
          go_to(0);
          break;
        case console::key::end:
          go_to(static_cast<int>(s.moves.size()));
          break;
        case console::key::page_down:
          go_to(next_turning_point(1));
          break;
        case console::key::page_up:
          go_to(next_turning_point(-1));
          break;
        case console::key::up:
        case console::key::down: {
          std::string ignored;
          pick_move_on_board(ignored);
          set_reviewed_position(s.at);
          break;
        }
        case console::key::f11:
          announce("XDANAJU", 1);
          break;
        default:
          if (!answer_question(code, shift)) announce("XDANTEC", 1);
          break;
      }
    }
    show_board();
  }
}

// Analyses the game on the board into the module's record; false when it
// has no move.
bool run_analysis() {
  review_state& s = module();
  s.stop_asked = false;
  s.spoken_tenth = 0;
  engine::analysis_hooks hooks;
  hooks.interrupted = analysis_interrupted;
  hooks.progress = show_progress;
  hooks.fell_back = [](const std::string&) {
    line_end();
    announce("XDANFAL", 1);
  };
  announce("XDANINI", 1);
  const bool analysed = engine::analyse_game(review_settings(), hooks, s.analysis);
  line_end();
  s.moves = record_moves();
  s.start_fen = engine::game_start_fen("");
  if (s.analysis.interrupted) announce("XDANINT", 1);
  return analysed;
}

}  // namespace

engine::analysis_settings review_settings() {
  engine::analysis_settings settings;
  settings.program = opponent_program();
  settings.depth = setting_number("PROFUNDIDADE", 0, max_depth);
  settings.movetime_ms = setting_number("TEMPO", default_time_ms, max_time_ms);
  if (settings.movetime_ms == 0 && settings.depth == 0) settings.movetime_ms = default_time_ms;
  return settings;
}

const char* judgement_key(engine::move_judgement judgement) {
  switch (judgement) {
    case engine::move_judgement::inaccuracy:
      return "XDIMPREC";
    case engine::move_judgement::mistake:
      return "XDERRO";
    case engine::move_judgement::blunder:
      return "XDGRAVE";
    case engine::move_judgement::good:
      break;
  }
  return "";
}

std::string score_words(const engine::position_score& white_view) {
  if (white_view.mate) {
    if (white_view.value == 0) return message_text("XDMATE");
    return message_text("XDMATEEM") + count_words(std::abs(white_view.value), false) +
           message_text(white_view.value > 0 ? "XDPARABR" : "XDPARAPR");
  }
  const int half_pawns = (std::abs(white_view.value) + 25) / 50;
  if (half_pawns == 0) return message_text("XDANIGU");
  const int whole = half_pawns / 2;
  std::string pawns;
  if (whole == 0) {
    pawns = message_text("XDMEIOPE");
  } else {
    pawns = count_words(whole, false) + " " +
            platform::lower_text(message_text(whole == 1 ? "XDPEAO" : "XDPEOES"));
    if (half_pawns % 2 != 0) pawns += message_text("XDEMEIO");
  }
  return message_text(white_view.value > 0 ? "XDBRMELH" : "XDPRMELH") + pawns;
}

std::string summary_text(const engine::game_analysis& analysis) {
  std::string text;
  for (int side : {engine::white, engine::black}) {
    const engine::side_summary& s = analysis.sides[side];
    if (!text.empty()) text += " ";
    text += message_text(side == engine::white ? "XDBRANCS" : "XDPRETAS") + ": " +
            message_text("XDPRECIS") + std::to_string(static_cast<int>(std::lround(s.accuracy)));
    struct counted {
      int count;
      bool feminine;
      const char* one;
      const char* many;
    };
    const counted counts[] = {{s.inaccuracies, true, "XDIMPREC", "XDIMPRES"},
                              {s.mistakes, false, "XDERRO", "XDERROS"},
                              {s.blunders, false, "XDGRAVE", "XDGRAVES"}};
    bool any = false;
    for (const counted& c : counts) {
      if (c.count == 0) continue;
      any = true;
      text += ", " + count_words(c.count, c.feminine) + " " +
              platform::lower_text(message_text(c.count == 1 ? c.one : c.many));
    }
    if (!any) text += ", " + message_text("XDANNERR");
    text += ".";
  }
  return text;
}

bool move_counts_as_found(const std::string& fen, const std::string& move,
                          const engine::analysis_settings& settings) {
  engine::state_keeper keep;
  std::string why;
  if (!engine::set_position_from_fen(fen, &why)) return false;
  engine::position_score best_score;
  engine::position_score after;
  return engine::score_move(settings, move, best_score, after) &&
         engine::winning_chance(best_score) + engine::winning_chance(after) <= found_margin;
}

std::vector<engine::pgn_move_note> review_notes_for_current_game() {
  const review_state& s = module();
  if (s.moves.empty() || s.moves != record_moves() || s.start_fen != engine::game_start_fen("")) {
    return {};
  }
  return engine::analysis_notes(s.analysis);
}

void analyse_and_review() {
  review_state& s = module();
  line_end();
  const engine::engine_state& e = engine::state();
  if (e.game_ply == 0) {
    announce("XDANSEM", 1);
    return;
  }
  if (e.game_ply == 1) {
    announce("XDANUM", 1);
    return;
  }
  if (engine::legal_moves().empty()) announce("XDANFIM", 1);
  if (!run_analysis()) return;
  announce_text(summary_text(s.analysis), 1);
  announce_text(
      message_text("XDANMOM") + std::to_string(engine::turning_points(s.analysis).size()) + ".", 1);
  announce("XDANAJU", 1);
  s.game = std::make_unique<engine::engine_state>(engine::state());
  s.at = static_cast<int>(s.moves.size());
  walk();
  std::memcpy(&engine::state(), s.game.get(), sizeof(engine::engine_state));
  s.game.reset();
  announce("XDANVOLT", 1);
}

}  // namespace game
