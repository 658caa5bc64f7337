// turn_loop: start-up, the turn loop and the results of the game (see turn_loop.h).
#include "game/turn_loop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/braille_display.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "dialogs/line_editor.h"
#include "dialogs/open_target.h"
#include "dialogs/option_chooser.h"
#include "dialogs/screen_review.h"
#include "engine/book.h"
#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/state.h"
#include "game/board_questions.h"
#include "game/board_view.h"
#include "game/computer_thinking.h"
#include "game/external_opponent.h"
#include "game/game_files.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/menu.h"
#include "game/messages.h"
#include "game/move_announcer.h"
#include "game/move_input.h"
#include "game/opponent_choice.h"
#include "game/voice_choice.h"
#include "platform/config.h"
#include "platform/display_terminal.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "speech/speaker.h"
#include "speech/speed_steps.h"
#include "speech/time_words.h"

namespace game {

namespace {

// The front end's state outside the engine record.
struct game_loop_state {
  bool running = false;   // the game-running flag of the turn loop
  bool judging = true;    // check_result ends the game on mate, draws and the limit
  std::string start_fen;  // the position start-up sets up; empty: the standard start
};

game_loop_state& loop() {
  static game_loop_state s;
  return s;
}

void write(std::string_view text) {
  console::console_output(text);
}

void line_end() {
  write("\r\n");
}

// Ends the line unless the cursor is in column 1.
void end_open_line() {
  if (console::cursor_column() != 1) line_end();
}

// The speech hooks of the catalogue: the console and the speech services.
void hook_write(std::string_view text) {
  console::console_output(text);
}
bool hook_sound_exists(std::string_view key) {
  return speech::sound_exists(std::string(key));
}
void hook_speak_sound(std::string_view key) {
  // The braille display shows the words of the recorded sound.
  console::show_on_braille(message_text(key));
  speech::speak_sound(std::string(key));
}
void hook_speak_text(std::string_view text) {
  speech::speak_text(std::string(text));
}

// Says what the keyboard's magnifier key did (the console cannot speak).
void tell_magnifier(console::magnifier_news news) {
  if (news == console::magnifier_news::on) say_message("XDLUPAON");
  if (news == console::magnifier_news::off) say_message("XDLUPAOF");
  if (news == console::magnifier_news::unavailable) say_message("XDLUPANA");
}

// Announces the word of the piece on a square, then writes a blank.
void announce_piece_on(int square) {
  const int piece = engine::state().board_piece[square];
  announce(message_text(piece_message_keys[piece >= 0 && piece <= 6 ? piece : 6]), 0);
  write(" ");
}

// After a game: "Nova partida?" when NOVAPARTIDA asks for it; true when the
// player takes a new game.
bool another_game() {
  if (!new_game_offered()) return false;
  end_open_line();
  return ask_strictly("XDNOVAPA", nullptr) == strict_answer::yes;
}

// The index of a candidate move in the move stack of the position, or -1.
int move_stack_index(int32_t move) {
  const engine::engine_state& st = engine::state();
  for (int i = st.ply_start[0]; i < st.ply_start[1]; ++i) {
    if (st.move_stack[i].move == move) return i;
  }
  return -1;
}

bool any_king_in_check() {
  return engine::king_in_check(engine::white) || engine::king_in_check(engine::black);
}

// The book: opened only when its file can be read, so that the engine's own
// English message (written to the process's standard output) is never
// used; the console says the catalogue's "XDLIVFAL" instead.
void open_opening_book() {
  const std::string path = platform::data_root() + "/book.txt";
  if (platform::is_readable_regular_file(path) && engine::open_book(path.c_str())) return;
  write(message_text("XDLIVFAL") + "\r\n");
}

// The four credit lines of the engine (yellow).
constexpr const char* credit_lines[4] = {
    "Motor de xadrez: Torvelin",
    "Vers\xE3o " TORVELIN_VERSION,
    "Escrito pela equipe do projeto Torvelin",
    "Torvelin " TORVELIN_VERSION " - 2026",
};

}  // namespace

void put_back_first(std::string_view keys) {
  std::string later;
  while (console::key_queue_count() > 0) later.push_back(static_cast<char>(console::wait_key()));
  for (char c : keys) console::queue_key(static_cast<uint8_t>(c));
  for (char c : later) console::queue_key(static_cast<uint8_t>(c));
}

bool game_running() {
  return loop().running;
}

void set_game_running(bool on) {
  loop().running = on;
}

void set_result_judging(bool on) {
  loop().judging = on;
}

void set_start_position(const std::string& fen) {
  loop().start_fen = fen;
}

void start_up() {
  speech::speech_start(0, "");
  dialogs::set_open_failure_log(debug_log);
  set_speech_hooks({hook_write, hook_sound_exists, hook_speak_sound, hook_speak_text});
  console::set_magnifier_announcer(tell_magnifier);
  console::clear_text_window();
  console::set_back_colour(1);
  console::set_window_caption("Torvelin");
  announce("XDINIC", 0);
  speech::write_spoken("v" TORVELIN_VERSION);
  console::set_back_colour(0);
  line_end();
  console::set_fore_colour(14);
  for (const char* line : credit_lines) {
    write(line);
    line_end();
  }
  console::set_fore_colour(15);
  line_end();
  speech::flush_typed_ahead();
  announce("XDAPTF9", 1);
  announce("XDDICA", 1);
  int columns = 0;
  int rows = 0;
  if (platform::terminal_display_size(columns, rows) && (columns < 80 || rows < 25)) {
    announce("XDTELAPQ", 1);
  }
  engine::make_keys();
  engine::reset_position();
  open_opening_book();
  engine::generate_moves();
  if (!loop().start_fen.empty() && engine::set_position_from_fen(loop().start_fen, nullptr)) {
    set_game_start_fen(loop().start_fen);
  }
  engine::engine_state& st = engine::state();
  st.computer_side = partner_side();
  st.time_limit_ms = engine::default_time_limit_ms;
  st.depth_limit = engine::default_depth_limit;
  std::memset(st.last_reply_text, 0, sizeof st.last_reply_text);
  st.game_started_at = engine::now_days();
  load_opponent_settings();
  engine::set_search_rules(search_rule_settings());
  clock_restart();
}

void announce_reply(int32_t move) {
  engine::engine_state& st = engine::state();
  speech::flush_typed_ahead();
  end_open_line();
  console::set_back_colour(1);
  announce("XDMEUJOG", 0);
  console::set_back_colour(0);
  const std::string text = engine::move_text(move).substr(0, 10);
  st.last_reply_text[0] = static_cast<uint8_t>(text.size());
  std::memset(st.last_reply_text + 1, 0, 10);
  std::memcpy(st.last_reply_text + 1, text.data(), text.size());
  debug_log("c: " + text);
  write(text);
  line_end();
  speech::spell(text);
  announce_piece_on(engine::move_from(move));
}

void play_computer_move(int32_t move) {
  engine::engine_state& st = engine::state();
  announce_reply(move);
  engine::play_move(move);
  st.search_ply = 0;
  engine::generate_moves();
  check_result();
  if (any_king_in_check()) {
    announce("XDCHEQUE", 1);
    debug_log("c: check");
  }
}

void computer_turn() {
  engine::engine_state& st = engine::state();
  st.search_ply = 0;
  int32_t move = external_move(external_think_ms(st.time_limit_ms));
  if (move == 0) {
    think_with_ticks();
    move = st.pv_table[0][0];
  }
  if (move == 0) {
    announce("XDSEMJOG", 1);
    st.computer_side = engine::empty;
    return;
  }
  play_computer_move(move);
}

[[noreturn]] void play_game() {
  start_up();
  // Why the configured voice could not start, beside the board (the text
  // window is then narrow enough for it).
  if (speech::speech_voice_failure().reason != speech::engine_failure::none) {
    show_board();
    announce_voice_failure();
  }
  // A braille display setting that was not understood: said, with its value.
  const std::string refused_braille = console::braille_setting_refused();
  if (!refused_braille.empty()) {
    show_board();
    announce_text(message_text("XDBRLINH") + refused_braille + ".", 1);
  }
  loop().running = true;
  // A start position that is already over ends the game as the move that
  // ended it would.
  if (!loop().start_fen.empty()) {
    check_loaded_result();
    if (!loop().running && any_king_in_check()) announce("XDCHEQUE", 1);
  }
  for (;;) {
    while (loop().running) {
      show_board();
      if (engine::state().side_to_move == engine::state().computer_side) {
        computer_turn();
      } else {
        user_turn();
        if (any_king_in_check()) {
          announce("XDCHEQUE", 1);
          debug_log("u: check");
        }
      }
    }
    show_board();
    finish_game();
    if (!another_game()) break;
    new_game();
    loop().running = true;
  }
  engine::close_book();
  shut_down();
}

void user_turn() {
  // After the answer to a question the prompt is written again, not said:
  // the player knows whose turn it is.
  bool prompt_said = true;
  for (;;) {
    show_board();
    end_open_line();
    console::set_cursor(1, console::cursor_row());
    const prompt_colours prompt = prompt_colour_settings();
    const uint8_t letters = console::current_attribute() & 0x0F;
    console::set_back_colour(static_cast<uint8_t>(prompt.back));
    if (prompt.fore >= 0) console::set_fore_colour(static_cast<uint8_t>(prompt.fore));
    const char* side = engine::state().side_to_move == engine::white ? "XDBRANCS" : "XDPRETAS";
    if (prompt_said) {
      announce(side, 0);
      announce("XDJOGAM", 0);
    } else {
      write(message_text(side) + message_text("XDJOGAM"));
    }
    prompt_said = true;
    write("> ");
    console::set_back_colour(0);
    console::set_fore_colour(letters);
    const uint8_t key = console::wait_key();
    if (key == console::key::esc) {
      loop().running = !confirm_end();
    } else if (key == console::key::ctrl_f) {
      end_open_line();
      copy_fen_to_clipboard();
    } else if (key != 0) {
      put_back_first(std::string(1, static_cast<char>(key)));
      std::string line;
      dialogs::read_line_spoken(line);
      if (line.size() == 1) {
        menu_command(line[0]);
        if (platform::upper_char(line[0]) == 'J') return;
      } else if (try_user_move(line)) {
        debug_log("u: " + line);
        return;
      }
    } else {
      const uint8_t code = console::wait_key();
      switch (find_prompt_key(true, code) != nullptr ? code : 0) {
        case console::key::f1:
        case console::key::f9: {
          const char ch = game_menu();
          speech::writeln_spoken(std::string(1, ch));
          menu_command(ch);
          if (platform::upper_char(ch) == 'J') return;
          break;
        }
        case console::key::f8:
          speech::speak_time();
          prompt_said = false;
          break;
        case console::key::ctrl_f8:
          speech::speak_date();
          prompt_said = false;
          break;
        case console::key::ctrl_f4:
          end_open_line();
          speech::choose_speed_step(true);
          break;
        case console::key::ctrl_f12:
          end_open_line();
          announce("XDNAOPEN", 1);
          break;
        case console::key::ctrl_f9:
          // Ctrl+F9 is refused like any other key; with Alt held it reviews
          // the screen, as it does while a move is typed.
          if (console::held_modifiers() & platform::mod_alt) {
            dialogs::screen_review();
          } else {
            announce("XDOPINF9", 1);
          }
          break;
        case console::key::del:
          console::clear_text_window();
          break;
        case console::key::f11:
          // F11 and Shift+F11 queue the same code: Shift is told by the
          // modifiers held when the key was typed.
          if (console::held_modifiers() & platform::mod_shift) {
            choose_voice();
          } else {
            answer_question(code, false);
            prompt_said = false;
          }
          break;
        case console::key::up:
        case console::key::left:
        case console::key::right:
        case console::key::down: {
          std::string text;
          if (pick_move_on_board(text) && try_user_move(text)) {
            debug_log("u: " + text);
            return;
          }
          break;
        }
        case console::key::f12:
          // Shift+F12 chooses the opponent; F12 alone goes on as any key.
          if (console::held_modifiers() & platform::mod_shift) {
            choose_opponent();
            break;
          }
          [[fallthrough]];
        default:
          prompt_said =
              !answer_question(code, (console::held_modifiers() & platform::mod_shift) != 0);
          if (prompt_said) announce("XDOPINF9", 1);
          break;
      }
    }
    if (!loop().running) return;
  }
}

bool try_user_move(const std::string& text) {
  engine::engine_state& st = engine::state();
  int i = engine::find_move_by_text(text);
  if (i == -1) {
    const std::vector<int32_t> typed = read_typed_move(text);
    if (typed.size() > 1) {
      const std::string answer = ask_which_move(typed);
      return !answer.empty() && try_user_move(answer);
    }
    if (typed.size() == 1) i = move_stack_index(typed[0]);
  }
  if (i != -1) announce_piece_on(engine::move_from(st.move_stack[i].move));
  if (i == -1 || !engine::play_move(st.move_stack[i].move)) {
    announce("XDILEGAL", 1);
    explain_refused_move(text, i == -1 ? 0 : st.move_stack[i].move);
    return i != -1;
  }
  confirm_move(st.move_stack[i].move);
  st.search_ply = 0;
  engine::generate_moves();
  check_result();
  return true;
}

namespace {

// True when the side to move has a move play_move accepts.
bool side_has_legal_move() {
  engine::engine_state& st = engine::state();
  bool legal = false;
  for (int i = st.ply_start[0]; i < st.ply_start[1]; ++i) {
    if (engine::play_move(st.move_stack[i].move)) {
      engine::undo_move();
      legal = true;
      break;
    }
  }
  st.search_ply = 0;
  return legal;
}

// Ends the game when it is over. A record with no entry left (only a loaded
// game can hold one) refuses every move, so the legal-move test cannot tell
// a mate there: the game-length limit ends it.
void end_if_over(bool legal) {
  engine::engine_state& st = engine::state();
  if (st.game_ply >= engine::game_record_size) {
    end_with("XDLIMITE");
  } else if (!legal) {
    if (engine::king_in_check(st.side_to_move)) {
      end_with(st.side_to_move == engine::white ? "XDCHKPRE" : "XDCHKBRA");
    } else {
      end_with("XDEMPATE");
    }
  } else if (engine::record_full()) {
    end_with("XDLIMITE");
  } else if (engine::count_repeats() == 3) {
    end_with("XDEMPATR");
  } else if (st.quiet_plies >= 100) {
    end_with("XDREGR50");
  }
}

}  // namespace

void check_result() {
  engine::engine_state& st = engine::state();
  const bool legal = side_has_legal_move();
  clock_note_move();
  if (st.game_ply > 0) announce_move_extras(st.game_record[st.game_ply - 1]);
  if (loop().judging) end_if_over(legal);
}

void check_loaded_result() {
  engine::state().search_ply = 0;
  engine::generate_moves();
  end_if_over(side_has_legal_move());
}

void end_with(const char* key) {
  loop().running = false;
  for (int i = 0; i < 8; ++i) speech::buzz();
  announce_result(key, 1);
  for (int i = 0; i < 4; ++i) speech::buzz();
}

bool confirm_leaving(const char* question_key) {
  std::string typed;
  const strict_answer answer = ask_strictly(question_key, &typed);
  if (answer == strict_answer::yes) return true;
  say_game_goes_on();
  if (answer == strict_answer::typed_line)
    put_back_first(typed + static_cast<char>(console::key::enter));
  return false;
}

bool confirm_end() {
  if (strict_confirmations()) return confirm_leaving("XDCNFFIM");
  announce("XDCNFFIM", 0);
  uint8_t key = 0;
  uint8_t extended = ' ';
  speech::read_key_echo(key, extended);
  line_end();
  return platform::upper_char(key) != 'N';
}

void finish_game() {
  end_external_game();
  record_game_text();
}

[[noreturn]] void shut_down() {
  line_end();
  line_end();
  announce("XDFIM", 1);
  console::pause_ms(2000);
  speech::speech_end();
  console::close_console_and_exit();
}

}  // namespace game
