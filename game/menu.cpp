// menu: the game menu, its commands and the settings dialog (see menu.h).
#include "game/menu.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "dialogs/option_chooser.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/state.h"
#include "game/board_questions.h"
#include "game/external_opponent.h"
#include "game/game_files.h"
#include "game/game_flow.h"
#include "game/game_review.h"
#include "game/game_settings.h"
#include "game/messages.h"
#include "game/online_lobby.h"
#include "game/puzzle_mode.h"
#include "game/turn_loop.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace game {

namespace {

void line_end() {
  console::console_output("\r\n");
}

std::string trimmed(const std::string& s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}
}  // namespace

const char* const menu_item_keys[menu_item_count] = {
    "XDMENUT", "XDMENUU", "XDMENUH", "XDMENUC", "XDMENUN", "XDMENUG", "XDMENUR",
    "XDMENUP", "XDMENUJ", "XDMENUD", "XDMENUA", "XDMENUE", "XDMENUO", "XDMNESC"};

namespace {

// The command characters of the menu's items, item 1 first.
constexpr char menu_letters[menu_item_count] = {'T', 'U', 'H', 'C', 'N', 'G', 'R',
                                                'P', 'J', 'D', 'A', 'E', 'O', console::key::esc};

}  // namespace

int run_keyed_menu(std::span<const char* const> keys) {
  announce("XDUSESET", 1);
  const int count = static_cast<int>(keys.size());
  dialogs::reserve_lines(count);
  dialogs::open_option_box(0, console::cursor_row(), 40, 5, count);
  for (const char* key : keys) dialogs::add_option(key, message_text(key));
  return dialogs::run_option_box();
}

char game_menu() {
  line_end();
  const int k = run_keyed_menu(menu_item_keys);
  return k >= 1 && k <= menu_item_count ? menu_letters[k - 1]
                                        : static_cast<char>(console::key::no_choice);
}

std::vector<std::string> menu_item_texts() {
  std::vector<std::string> texts;
  for (const char* key : menu_item_keys) texts.push_back(message_text(key));
  return texts;
}

void menu_command(char ch) {
  console::clear_to_end_of_line();
  engine::engine_state& st = engine::state();
  switch (platform::upper_char(ch)) {
    case 'T':
      say_elapsed();
      break;
    case 'U':
      undo_last_move();
      break;
    case 'H':
      show_move_list();
      break;
    case 'C':
      configure();
      break;
    case 'N':
      // Under strict confirmations a game with moves is not thrown away
      // without a yes.
      if (st.game_ply > 0 && strict_confirmations() && !confirm_leaving("XDCNFNOV")) break;
      new_game();
      break;
    case 'G':
      save_game();
      break;
    case 'R':
      if (load_game()) {
        clock_restart();
        check_loaded_result();
        if (game_running()) say_turn_and_computer();
      }
      break;
    case 'P':
      st.computer_side = engine::empty;
      announce("XDPAUSAD", 1);
      break;
    case 'J':
      st.computer_side = st.side_to_move;
      announce("XDLIGAD", 1);
      break;
    case 'D':
      toggle_debug_log();
      break;
    case 'A':
      analyse_and_review();
      break;
    case 'O':
      play_online();
      break;
    case 'E':
      run_puzzle_mode();
      break;
    case console::key::esc:
      set_game_running(!confirm_end());
      break;
    default:
      announce("XDOPINV", 1);
      break;
  }
}

void say_elapsed() {
  const int32_t ms = engine::ms_between(engine::state().game_started_at, engine::now_days());
  speech::write_spoken(std::to_string(ms / 1000));
  announce("XDSEGUND", 1);
}

void undo_last_move() {
  engine::engine_state& st = engine::state();
  if (st.game_ply == 0) {
    speech::buzz();
    return;
  }
  st.search_ply = 0;
  clock_note_undo();
  engine::undo_move();
  if (!partner_chosen()) {
    st.computer_side = engine::empty;
  } else if (st.side_to_move == st.computer_side && st.game_ply > 0) {
    engine::undo_move();  // the computer's reply and the player's move
  }
  st.search_ply = 0;
  engine::generate_moves();
  announce("XDOK", 1);
}

void show_move_list() {
  const engine::engine_state& st = engine::state();
  if (st.game_ply == 0) {
    speech::buzz();
    return;
  }
  const int column = console::cursor_column();
  const int row = console::cursor_row();
  announce("XDUSELER", 1);
  console::set_text_window(1, 1, 80, 25);
  dialogs::open_option_box(50, 14, 4, 4, 10);
  const int count = std::min(st.game_ply, engine::game_record_size);
  for (int i = count - 1; i >= 0; --i)
    dialogs::add_option("", engine::move_text(st.game_record[i].move));
  dialogs::run_option_box();
  console::set_text_window(1, 3, 40, 25);
  console::set_cursor(column, row);
  line_end();
}

bool parse_setting(const std::string& text, long long& value) {
  const std::string s = trimmed(text);
  size_t i = 0;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) i = 1;
  if (i >= s.size()) return false;
  for (size_t j = i; j < s.size(); ++j) {
    if (s[j] < '0' || s[j] > '9') return false;
  }
  value = std::strtoll(s.c_str(), nullptr, 10);  // saturates on overflow
  return true;
}

namespace {

// Reads one answer of the settings; empty when the player gave none.
std::string read_answer() {
  std::string line;
  dialogs::read_line_spoken(line);
  return trimmed(line);
}

// A setting out of its range is refused and the current value kept.
void refuse_setting() {
  speech::buzz();
  announce("XDVALINV", 1);
}

}  // namespace

namespace {

// One setting: an empty answer keeps the value; an integer in lo ... hi is
// taken (scaled); another integer is refused; a text that is no integer
// gives the fallback.
void apply_setting(int32_t& field, long long lo, long long hi, long long scale, int32_t fallback) {
  const std::string answer = read_answer();
  if (answer.empty()) return;
  long long value = 0;
  if (!parse_setting(answer, value)) {
    field = fallback;
  } else if (value >= lo && value <= hi) {
    field = static_cast<int32_t>(value * scale);
  } else {
    refuse_setting();
  }
}

// The values the settings dialog starts from, said before its questions:
// "Agora: M minutos por lance, nível D."
void say_current_settings() {
  const engine::engine_state& st = engine::state();
  announce("XDAGORA", 0);
  announce_text(std::to_string(st.time_limit_ms / 60000), 0);
  announce("XDMINLAN", 0);
  announce_text(std::to_string(st.depth_limit), 0);
  write_only(".");
  line_end();
}

// The opponent's level (asked when TALVEK.INI names one, as the shipped
// file does), the ladder weakest first: an empty answer keeps it, a
// level's name or number takes it, anything else is refused.
void ask_level() {
  announce("XDADVNIV", 1);
  const std::string answer = read_answer();
  if (answer.empty()) return;
  opponent_level level = opponent_level::classic;
  if (level_from_text(answer, level)) {
    set_opponent(level, opponent_program());
  } else {
    refuse_setting();
  }
}

}  // namespace

void configure() {
  engine::engine_state& st = engine::state();
  say_current_settings();
  // The limit is one per move: the question says so, though the screen
  // keeps its designed text.
  write_only(message_text("XDTMPMAX"));
  line_end();
  say_message("XDTMPLAN");
  apply_setting(st.time_limit_ms, 1, max_time_minutes, 60000, engine::default_time_limit_ms);
  announce("XDNIVEL", 1);
  apply_setting(st.depth_limit, 1, max_search_depth, 1, 5);
  if (level_question_enabled()) ask_level();
  announce("XDTMPINA", 1);
  line_end();
}

void new_game() {
  engine::engine_state& st = engine::state();
  if (!partner_chosen()) st.computer_side = engine::empty;
  clock_restart();
  engine::reset_position();
  engine::generate_moves();
  end_external_game();
}

}  // namespace game
