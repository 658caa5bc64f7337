// online_game: the player's side of lichess (see online_game.h).
#include "game/online_game.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "console/clipboard.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "dialogs/option_chooser.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/state.h"
#include "engine/uci_protocol.h"
#include "game/board_questions.h"
#include "game/board_view.h"
#include "game/game_flow.h"
#include "game/messages.h"
#include "game/move_announcer.h"
#include "game/turn_loop.h"
#include "online/token_store.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/config.h"
#include "platform/keyscript.h"
#include "platform/text.h"
#include "speech/speaker.h"
#include "speech/time_words.h"

namespace game {

namespace {

// A time control offered for seeks and challenges.
struct time_control {
  int minutes;    // the clock's minutes
  int increment;  // seconds added a move
};
constexpr std::array<time_control, 6> time_controls = {
    {{10, 0}, {10, 5}, {15, 10}, {30, 0}, {30, 20}, {60, 30}}};

// How long a wait for a game (a seek, a challenge) may last.
constexpr int64_t longest_game_wait_ms = 10 * 60 * 1000;
// How long one wait for news lasts while nothing happens.
constexpr int news_poll_ms = 40;
// The clock warnings, in seconds left, largest first.
constexpr std::array<int, 3> clock_warnings = {60, 30, 10};

// The online game's state.
struct online_state {
  std::string username;                             // the player's name on lichess
  bool token_file_taken = false;                    // --lichess-token-file was read
  std::vector<online::board_event> challenges;      // challenges received, not answered
  bool chat_on = false;                             // incoming chat is read out
  // The game being played.
  bool playing = false;                             // a game is on
  std::string game_id;                              // its id
  int my_side = engine::white;                      // the player's side
  std::string opponent;                             // the opponent's name
  std::vector<std::string> server_moves;            // the moves lichess holds
  int64_t white_ms = -1;                            // White's clock when last told
  int64_t black_ms = -1;                            // Black's clock when last told
  int64_t clock_told_at = 0;                        // real ms when the clocks came
  std::array<bool, 3> warned{};                     // which clock warnings were said
  bool opponent_offers_draw = false;                // the opponent's draw offer stands
  bool over = false;                                // the game ended (or was lost)
  std::string held_line;                            // a move typed on the opponent's turn
  int move_request = 0;                             // the id of the move on the wire
  bool prompt_said = false;                         // the prompt of this turn was spoken
};

online_state& state() {
  static online_state s;
  return s;
}

void line_end() {
  console::console_output("\r\n");
}

void end_open_line() {
  if (console::cursor_column() != 1) line_end();
}

// A text of lichess (UTF-8) as the game writes and speaks it.
std::string from_utf8(const std::string& text) {
  return platform::utf8_to_w1252(text);
}

// Lets waiting time pass on the program clock too, so that a key script's
// timed keys come in while the game waits for the network.
void let_time_pass(int64_t real_started) {
  if (platform::clock_is_virtual())
    platform::clock_advance_to(platform::clock_ms() + (platform::real_clock_ms() - real_started));
}

std::string setting_text(const char* key) {
  return platform::read_family_setting("LICHESS", key);
}

int setting_number(const char* key, int fallback, int lowest) {
  const std::string text = setting_text(key);
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return fallback;
  return std::max(std::stoi(text), lowest);
}

// ---------------------------------------------------------------------------
// The token.

// Reads a token typed or pasted (Shift+Insert): each character is shown as
// "*" and nothing of it is spoken; Esc gives up (empty).
std::string read_secret_line() {
  std::string typed;
  for (;;) {
    const uint8_t key = console::wait_key();
    if (key == 0) {
      const uint8_t code = console::wait_key();
      if (code == console::key::shift_insert) {
        std::array<char, 512> buffer{};
        console::clipboard_get(buffer.data(), buffer.size());
        const std::string pasted(buffer.data());
        typed += pasted.substr(0, pasted.find_first_of("\r\n"));
        console::console_output(std::string(std::min<size_t>(pasted.size(), 40), '*'));
        speech::click();
      }
    } else if (key == console::key::enter) {
      break;
    } else if (key == console::key::esc) {
      typed.clear();
      break;
    } else if (key == console::key::backspace) {
      if (!typed.empty()) {
        typed.pop_back();
        console::console_output("\b \b");
      }
    } else if (key >= ' ' && typed.size() < 400) {
      typed.push_back(static_cast<char>(key));
      console::console_output("*");
    }
  }
  line_end();
  return typed;
}

// Asks for the token until one is given that can be kept, or the player
// gives up (empty).
std::string ask_token() {
  for (;;) {
    end_open_line();
    announce("XDONTOK", 0);
    const std::string typed = read_secret_line();
    if (typed.empty()) return {};
    announce_text("<token>", 1);
    const std::string token = online::clean_token(typed);
    std::string why;
    if (!token.empty() && online::save_token(token, why)) return token;
    if (token.empty()) {
      announce("XDONTOKI", 1);
    } else {
      announce_text(why, 1);
      return token;
    }
  }
}

// The token to try first: --lichess-token-file once, else the stored one,
// else asked.
std::string first_token() {
  online_state& s = state();
  const std::string& file = platform::current_console_options().lichess_token_file;
  if (!file.empty() && !s.token_file_taken) {
    s.token_file_taken = true;
    std::string why;
    const std::string token = online::read_token_file(file, why);
    if (!token.empty() && online::save_token(token, why)) return token;
    announce_text(why, 1);
  }
  const std::string stored = online::load_token();
  return stored.empty() ? ask_token() : stored;
}

// ---------------------------------------------------------------------------
// News.

void say_challenge(const online::board_event& e) {
  end_open_line();
  announce("XDONDESF", 0);
  announce_text(from_utf8(e.challenger) + ", " +
                    time_control_words(e.clock_limit_s, e.clock_increment_s, e.rated),
                1);
}

void handle_event_stream(const online::board_event& e) {
  online_state& s = state();
  if (e.kind == online::event_kind::challenge && !e.challenger.empty() &&
      platform::upper_text(e.challenger) != platform::upper_text(s.username)) {
    std::erase_if(s.challenges,
                  [&](const online::board_event& c) { return c.challenge_id == e.challenge_id; });
    s.challenges.push_back(e);
    say_challenge(e);
  } else if (e.kind == online::event_kind::challenge_gone) {
    std::erase_if(s.challenges,
                  [&](const online::board_event& c) { return c.challenge_id == e.challenge_id; });
  }
}

// Says why a request failed; true when it did not.
bool reply_ok(const online::reply& r) {
  if (r.result == online::answer::ok) return true;
  end_open_line();
  switch (r.result) {
    case online::answer::ok:
      break;
    case online::answer::refused_token:
      announce("XDONTOKR", 1);
      break;
    case online::answer::rate_limited:
      announce("XDON429", 1);
      break;
    case online::answer::network:
      announce("XDONSEMR", 1);
      break;
    case online::answer::cancelled:
      break;
    case online::answer::refused:
    case online::answer::server_error:
      announce("XDONERRO", 0);
      announce_text(r.error_text.empty() ? std::to_string(r.status) : from_utf8(r.error_text), 1);
      break;
  }
  return false;
}

// Waits for the reply of a request, handling other news meanwhile; Esc
// (when esc_cancels) cuts the request. The request's own time-out bounds it.
online::reply wait_reply(int id, bool esc_cancels);

// ---------------------------------------------------------------------------
// The game.

int opponent_side() {
  return state().my_side == engine::white ? engine::black : engine::white;
}

bool my_turn() {
  return engine::state().side_to_move == state().my_side;
}

std::vector<std::string> local_moves() {
  const engine::engine_state& st = engine::state();
  std::vector<std::string> moves;
  for (int i = 0; i < st.game_ply && i < engine::game_record_size; ++i)
    moves.push_back(engine::uci_move_text(st.game_record[i].move));
  return moves;
}

// Plays a UCI move on the board without a word; false when it is no legal move.
bool play_quietly(const std::string& uci) {
  engine::state().search_ply = 0;
  engine::generate_moves();
  const int i = engine::find_uci_move(uci);
  if (i < 0 || !engine::play_move(engine::state().move_stack[i].move)) return false;
  engine::state().search_ply = 0;
  engine::generate_moves();
  return true;
}

// Sets the board to the moves lichess holds, without a word.
void rebuild_position() {
  engine::reset_position();
  engine::generate_moves();
  for (const std::string& m : state().server_moves) {
    if (!play_quietly(m)) break;
  }
}

// Plays a new move of lichess's game: the opponent's announced as the
// computer's are; the player's own (played elsewhere) confirmed by its squares.
bool play_new_move(const std::string& uci) {
  engine::engine_state& st = engine::state();
  st.search_ply = 0;
  engine::generate_moves();
  const int i = engine::find_uci_move(uci);
  if (i < 0) return false;
  const int32_t move = st.move_stack[i].move;
  const bool theirs = !my_turn();
  if (theirs) announce_reply(move);
  if (!engine::play_move(move)) return false;
  if (!theirs) confirm_move(move);
  st.search_ply = 0;
  engine::generate_moves();
  check_result();
  if (engine::king_in_check(st.side_to_move)) announce("XDCHEQUE", 1);
  state().prompt_said = false;
  return true;
}

// Brings the board to lichess's moves, announcing only what is new.
void follow_moves(const std::string& moves) {
  online_state& s = state();
  s.server_moves = online::move_words(moves);
  const std::vector<std::string> local = local_moves();
  size_t same = 0;
  while (same < local.size() && same < s.server_moves.size() && local[same] == s.server_moves[same])
    ++same;
  if (same == local.size()) {
    for (size_t i = same; i < s.server_moves.size(); ++i) {
      if (!play_new_move(s.server_moves[i])) {
        rebuild_position();
        break;
      }
    }
  } else if (same < s.server_moves.size() || s.move_request == 0) {
    rebuild_position();
    end_open_line();
    announce("XDONATUA", 1);
  }
}

int64_t clock_left(int side) {
  const online_state& s = state();
  int64_t ms = side == engine::white ? s.white_ms : s.black_ms;
  if (ms < 0) return -1;
  const bool running = !s.over && s.server_moves.size() >= 2 && engine::state().side_to_move == side;
  if (running) ms -= platform::real_clock_ms() - s.clock_told_at;
  return std::max<int64_t>(ms, 0);
}

// "9 minutos e 58 segundos".
std::string clock_words(int64_t ms) {
  const int64_t seconds = (ms + 999) / 1000;
  const int64_t minutes = seconds / 60;
  const int64_t rest = seconds % 60;
  std::string text;
  if (minutes > 0) text = std::to_string(minutes) + (minutes == 1 ? " minuto" : " minutos");
  if (rest > 0 || minutes == 0) {
    if (!text.empty()) text += " e ";
    text += std::to_string(rest) + (rest == 1 ? " segundo" : " segundos");
  }
  return text;
}

void say_clocks() {
  end_open_line();
  const int64_t mine = clock_left(state().my_side);
  const int64_t theirs = clock_left(opponent_side());
  if (mine < 0 || theirs < 0) {
    announce("XDONSEMC", 1);
    return;
  }
  announce("XDONRELO", 0);
  announce_text(clock_words(mine) + ".", 1);
  announce("XDONRELA", 0);
  announce_text(clock_words(theirs) + ".", 1);
}

// Says the lowest warning the player's clock has passed, once.
void warn_clock() {
  online_state& s = state();
  const int64_t left = clock_left(s.my_side);
  if (left < 0 || s.over || left == 0) return;
  int due = -1;
  for (size_t i = 0; i < clock_warnings.size(); ++i) {
    if (left <= clock_warnings[i] * 1000LL && !s.warned[i]) {
      due = static_cast<int>(i);
      s.warned[i] = true;
    }
  }
  if (due < 0) return;
  end_open_line();
  announce("XDONREST", 0);
  announce_text(std::to_string(clock_warnings[static_cast<size_t>(due)]), 0);
  announce("XDONSEGR", 1);
}

void take_clocks(const online::board_event& e) {
  online_state& s = state();
  s.white_ms = e.white_ms;
  s.black_ms = e.black_ms;
  s.clock_told_at = platform::real_clock_ms();
  const int64_t mine = s.my_side == engine::white ? e.white_ms : e.black_ms;
  // A clock given time back (an increment) may warn again.
  for (size_t i = 0; i < clock_warnings.size(); ++i) {
    if (mine > clock_warnings[i] * 1000LL) s.warned[i] = false;
  }
}

void finish_online_game(const std::string& status, const std::string& winner) {
  online_state& s = state();
  if (s.over) return;
  s.over = true;
  online::close_game_stream();
  end_open_line();
  for (int i = 0; i < 4; ++i) speech::buzz();
  announce("XDONFIM", 0);
  announce(end_reason_key(status), 1);
  const std::string mine = s.my_side == engine::white ? "white" : "black";
  if (!winner.empty()) announce(winner == mine ? "XDONVENC" : "XDONPERD", 1);
  for (int i = 0; i < 4; ++i) speech::buzz();
}

void take_game_state(const online::board_event& e) {
  online_state& s = state();
  take_clocks(e);
  follow_moves(e.moves);
  const bool theirs_offer = s.my_side == engine::white ? e.black_offers_draw : e.white_offers_draw;
  if (theirs_offer && !s.opponent_offers_draw) {
    end_open_line();
    announce("XDONADVE", 1);
  }
  s.opponent_offers_draw = theirs_offer;
  if (!e.status.empty() && e.status != "created" && e.status != "started")
    finish_online_game(e.status, e.winner);
  warn_clock();
}

void handle_game_stream(const online::board_event& e) {
  online_state& s = state();
  switch (e.kind) {
    case online::event_kind::game_full: {
      const std::string& them = s.my_side == engine::white ? e.black_name : e.white_name;
      if (!them.empty()) s.opponent = them;
      take_game_state(e);
      break;
    }
    case online::event_kind::game_state:
      take_game_state(e);
      break;
    case online::event_kind::chat_line:
      if (s.chat_on && platform::upper_text(e.chat_user) != platform::upper_text(s.username)) {
        end_open_line();
        announce("XDONCHAT", 0);
        announce_text(from_utf8(e.chat_user) + ": " + from_utf8(e.chat_text), 1);
      }
      break;
    case online::event_kind::opponent_gone:
      end_open_line();
      if (!e.gone) {
        announce("XDONVOLA", 1);
      } else {
        announce("XDONSAIU", 1);
        if (e.claim_win_in_s == 0) announce("XDONPODE", 1);
      }
      break;
    default:
      break;
  }
}

// The answer to the player's move: a refusal is said and the move taken back.
void handle_move_reply(const online::reply& r) {
  online_state& s = state();
  s.move_request = 0;
  if (r.result == online::answer::ok) return;
  end_open_line();
  announce("XDONLREC", 0);
  if (!r.error_text.empty()) announce_text(from_utf8(r.error_text), 0);
  line_end();
  if (r.result != online::answer::refused) reply_ok(r);
  rebuild_position();
  announce("XDONPOSI", 1);
  s.prompt_said = false;
}

// Handles one piece of news; the replies of requests other than the move
// in flight are said when they failed.
void handle_news(const online::news& n) {
  online_state& s = state();
  switch (n.kind) {
    case online::news_kind::event:
      if (n.stream == online::stream_name::events) {
        handle_event_stream(n.event);
      } else if (s.playing) {
        handle_game_stream(n.event);
      }
      break;
    case online::news_kind::reply:
      if (s.playing && n.answer_of_request.id == s.move_request) {
        handle_move_reply(n.answer_of_request);
      } else if (s.playing) {
        reply_ok(n.answer_of_request);
      }
      break;
    case online::news_kind::stream_open:
      break;
    case online::news_kind::stream_lost:
      if (n.stream == online::stream_name::game && s.playing && !s.over) {
        end_open_line();
        announce("XDONQUED", 1);
      }
      break;
    case online::news_kind::stream_back:
      if (n.stream == online::stream_name::game && s.playing && !s.over) {
        end_open_line();
        announce("XDONRECN", 1);
      }
      break;
    case online::news_kind::stream_failed:
      if (n.stream == online::stream_name::game && s.playing && !s.over) {
        end_open_line();
        announce("XDONFALH", 1);
        s.over = true;
      }
      break;
  }
}

// Handles the news that came; waits up to wait_ms for the first.
void take_news(int wait_ms) {
  online::news n;
  const int64_t started = platform::real_clock_ms();
  if (online::next_news(n, wait_ms)) {
    handle_news(n);
    while (online::next_news(n, 0)) handle_news(n);
  }
  let_time_pass(started);
}

online::reply wait_reply(int id, bool esc_cancels) {
  online::news n;
  for (;;) {
    const int64_t started = platform::real_clock_ms();
    if (online::next_news(n, news_poll_ms)) {
      if (n.kind == online::news_kind::reply && n.answer_of_request.id == id)
        return n.answer_of_request;
      handle_news(n);
    }
    let_time_pass(started);
    if (esc_cancels && console::key_available()) {
      const uint8_t key = console::wait_key();
      if (key == console::key::esc) online::cancel_request(id);
      if (key == 0) console::wait_key();
    }
  }
}

// ---------------------------------------------------------------------------
// The game's commands.

void send_game_command(const char* what) {
  online::submit("POST", "/api/board/game/" + state().game_id + "/" + what);
}

void online_command(char letter) {
  online_state& s = state();
  end_open_line();
  switch (platform::upper_char(letter)) {
    case 'E':
      send_game_command("draw/yes");
      announce(s.opponent_offers_draw ? "XDONEMPA" : "XDONEMPO", 1);
      break;
    case 'R':
      send_game_command("draw/no");
      announce("XDONEMPR", 1);
      break;
    case 'A':
      if (ask_strictly("XDONCNFA", nullptr) == strict_answer::yes) send_game_command("resign");
      break;
    case 'B':
      if (ask_strictly("XDONCNFB", nullptr) == strict_answer::yes) send_game_command("abort");
      break;
    case 'V':
      send_game_command("claim-victory");
      announce("XDONREIV", 1);
      break;
    case 'M':
      s.chat_on = !s.chat_on;
      announce(s.chat_on ? "XDONCHON" : "XDONCHOF", 1);
      break;
    case console::key::esc:
    case 1:
      break;
    default:
      announce("XDOPINV", 1);
      break;
  }
}

constexpr std::array<const char*, 7> game_menu_keys = {
    "XDONMEMP", "XDONMREC", "XDONMABA", "XDONMABO", "XDONMVIT", "XDONMCHA", "XDONMVOL"};
constexpr std::array<char, 7> game_menu_letters = {'E', 'R', 'A', 'B', 'V', 'M', 27};

char online_game_menu() {
  line_end();
  announce("XDUSESET", 1);
  dialogs::reserve_lines(static_cast<int>(game_menu_keys.size()));
  dialogs::open_option_box(0, console::cursor_row(), 40, 5, static_cast<int>(game_menu_keys.size()));
  for (const char* key : game_menu_keys) dialogs::add_option(key, message_text(key));
  const int k = dialogs::run_option_box();
  return k >= 1 ? game_menu_letters[static_cast<size_t>(k - 1)] : static_cast<char>(1);
}

// Plays the player's move text and sends it; a text that names no move is
// refused as at the local prompt.
void play_line(const std::string& line) {
  online_state& s = state();
  const int before = engine::state().game_ply;
  if (!try_user_move(line) || engine::state().game_ply == before) return;
  const engine::engine_state& st = engine::state();
  const std::string uci = engine::uci_move_text(st.game_record[st.game_ply - 1].move);
  if (engine::king_in_check(st.side_to_move)) announce("XDCHEQUE", 1);
  s.move_request = online::submit("POST", "/api/board/game/" + s.game_id + "/move/" + uci);
  s.prompt_said = false;
}

// The prompt of the online game ("Brancas jogam> "), spoken once a turn.
void show_prompt() {
  online_state& s = state();
  show_board();
  end_open_line();
  const char* side = engine::state().side_to_move == engine::white ? "XDBRANCS" : "XDPRETAS";
  if (!s.prompt_said) {
    announce(side, 0);
    announce("XDJOGAM", 0);
  } else {
    write_only(message_text(side) + message_text("XDJOGAM"));
  }
  s.prompt_said = true;
  write_only("> ");
}

// Reads and handles one key (and the line it begins) at the prompt.
void prompt_key() {
  online_state& s = state();
  const uint8_t key = console::wait_key();
  if (key == console::key::esc) {
    online_command(online_game_menu());
    return;
  }
  if (key != 0) {
    // The key read goes back at the head of the queue, before the keys
    // typed after it, and the line it begins is read.
    std::string later;
    while (console::key_queue_count() > 0) later.push_back(static_cast<char>(console::wait_key()));
    console::queue_key(key);
    for (char c : later) console::queue_key(static_cast<uint8_t>(c));
    dialogs::read_line_spoken(s.held_line);
    return;
  }
  const uint8_t code = console::wait_key();
  const bool shift = (console::held_modifiers() & platform::mod_shift) != 0;
  if (code == console::key::f4 && shift) {
    say_clocks();
  } else if (code == console::key::f9 || code == console::key::f1) {
    online_command(online_game_menu());
  } else if (code == console::key::f8) {
    speech::speak_time();
  } else if (code == console::key::up || code == console::key::down ||
             code == console::key::left || code == console::key::right) {
    std::string text;
    if (pick_move_on_board(text)) s.held_line = text;
  } else if (!answer_question(code, shift)) {
    announce("XDOPINF9", 1);
  }
  s.prompt_said = true;
}

// Takes what the player typed: a command letter, or a move (held while it
// is the opponent's turn).
void take_typed_line() {
  online_state& s = state();
  if (s.held_line.empty()) return;
  if (s.held_line.size() == 1) {
    const char letter = s.held_line[0];
    s.held_line.clear();
    online_command(letter);
    return;
  }
  if (!my_turn()) {
    announce("XDONGUAR", 1);
    return;
  }
  const std::string line = s.held_line;
  s.held_line.clear();
  play_line(line);
}

void play_game_loop() {
  online_state& s = state();
  while (!s.over) {
    take_news(0);
    if (s.over) break;
    warn_clock();
    const bool mine = my_turn() && s.move_request == 0;
    if (mine && !s.held_line.empty()) {
      take_typed_line();
      continue;
    }
    if (!s.prompt_said || (mine && platform::keyscript_active())) show_prompt();
    if ((mine && platform::keyscript_active()) || console::key_available()) {
      prompt_key();
      take_typed_line();
      continue;
    }
    take_news(news_poll_ms);
  }
}

void start_game(const online::board_event& start) {
  online_state& s = state();
  s.playing = true;
  s.over = false;
  s.game_id = start.game_id;
  s.my_side = start.color == "black" ? engine::black : engine::white;
  s.opponent = start.opponent_ai_level > 0 ? "IA " + std::to_string(start.opponent_ai_level)
                                           : start.opponent;
  s.server_moves.clear();
  s.white_ms = s.black_ms = -1;
  s.warned = {};
  s.opponent_offers_draw = false;
  s.held_line.clear();
  s.move_request = 0;
  s.prompt_said = false;
  engine::engine_state& st = engine::state();
  engine::reset_position();
  engine::generate_moves();
  st.computer_side = opponent_side();
  set_result_judging(false);
  set_game_running(true);
  online::open_game_stream(s.game_id);
  end_open_line();
  announce("XDONINIC", 0);
  announce_text(from_utf8(s.opponent) + ".", 1);
  announce(s.my_side == engine::white ? "XDONCBRA" : "XDONCPRE", 1);
  play_game_loop();
  set_result_judging(true);
  s.playing = false;
  st.computer_side = engine::empty;
  announce("XDONGRAV", 1);
}

// Waits for the game a seek, a challenge or an acceptance starts; Esc
// cancels the request (a seek) and the wait. Bounded in time.
bool wait_for_game(int request, online::board_event& start) {
  online_state& s = state();
  const int64_t until = platform::real_clock_ms() + longest_game_wait_ms;
  bool request_open = request != 0;
  online::news n;
  while (platform::real_clock_ms() < until) {
    const int64_t started = platform::real_clock_ms();
    if (online::next_news(n, news_poll_ms)) {
      if (n.kind == online::news_kind::event && n.stream == online::stream_name::events &&
          n.event.kind == online::event_kind::game_start) {
        start = n.event;
        return true;
      }
      if (n.kind == online::news_kind::reply && n.answer_of_request.id == request) {
        request_open = false;
        if (!reply_ok(n.answer_of_request)) return false;
      } else if (n.kind == online::news_kind::event && n.stream == online::stream_name::events &&
                 n.event.kind == online::event_kind::challenge_gone &&
                 platform::upper_text(n.event.challenger) == platform::upper_text(s.username)) {
        announce("XDONRECS", 1);
        return false;
      } else if (n.kind == online::news_kind::stream_failed) {
        reply_ok(n.answer_of_request);
        return false;
      } else {
        handle_news(n);
      }
    }
    let_time_pass(started);
    if (console::key_available()) {
      const uint8_t key = console::wait_key();
      if (key == 0) console::wait_key();
      if (key == console::key::esc) {
        if (request_open) online::cancel_request(request);
        announce("XDONCANC", 1);
        return false;
      }
    }
  }
  if (request_open) online::cancel_request(request);
  announce("XDONCANC", 1);
  return false;
}

// ---------------------------------------------------------------------------
// Choosing a game.

int choose_from(const char* title_key, const std::vector<std::string>& items) {
  end_open_line();
  announce(title_key, 1);
  dialogs::reserve_lines(static_cast<int>(items.size()));
  dialogs::open_option_box(0, console::cursor_row(), 40, 5, static_cast<int>(items.size()));
  for (const std::string& item : items) dialogs::add_option("", item);
  return dialogs::run_option_box();
}

// The time control chosen, or false when the player left.
bool choose_time_control(time_control& chosen) {
  std::vector<std::string> items;
  for (const time_control& t : time_controls)
    items.push_back(std::to_string(t.minutes) + " mais " + std::to_string(t.increment));
  const int k = choose_from("XDONRITM", items);
  if (k < 1) return false;
  chosen = time_controls[static_cast<size_t>(k - 1)];
  return true;
}

std::string read_answer(const char* question_key) {
  end_open_line();
  announce(question_key, 0);
  std::string line;
  dialogs::read_line_spoken(line);
  const size_t a = line.find_first_not_of(' ');
  const size_t b = line.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : line.substr(a, b - a + 1);
}

std::map<std::string, std::string> clock_fields(const time_control& t, bool rated) {
  return {{"clock.limit", std::to_string(t.minutes * 60)},
          {"clock.increment", std::to_string(t.increment)},
          {"rated", rated ? "true" : "false"},
          {"color", "random"}};
}

bool ask_rated() {
  return ask_strictly("XDONRATE", nullptr) == strict_answer::yes;
}

void seek_game() {
  time_control t{};
  if (!choose_time_control(t)) return;
  const bool rated = ask_rated();
  const int id = online::submit("POST", "/api/board/seek",
                                {{"time", std::to_string(t.minutes)},
                                 {"increment", std::to_string(t.increment)},
                                 {"rated", rated ? "true" : "false"},
                                 {"color", "random"}},
                                true);
  announce("XDONPROC", 1);
  online::board_event start;
  if (wait_for_game(id, start)) {
    online::cancel_request(id);
    start_game(start);
  }
}

void challenge_player() {
  const std::string name = read_answer("XDONNOME");
  if (name.empty()) return;
  if (!online::valid_path_word(name)) {
    announce("XDONNOMI", 1);
    return;
  }
  time_control t{};
  if (!choose_time_control(t)) return;
  const bool rated = ask_rated();
  const online::reply r = wait_reply(
      online::submit("POST", "/api/challenge/" + name, clock_fields(t, rated)), false);
  if (!reply_ok(r)) return;
  announce("XDONAGUA", 1);
  online::board_event start;
  if (wait_for_game(0, start)) start_game(start);
}

void challenge_computer() {
  const std::string answer = read_answer("XDONNIVL");
  if (answer.empty()) return;
  if (answer.size() != 1 || answer[0] < '1' || answer[0] > '8') {
    announce("XDONNIVI", 1);
    return;
  }
  time_control t{};
  if (!choose_time_control(t)) return;
  std::map<std::string, std::string> fields = clock_fields(t, false);
  fields.erase("rated");
  fields["level"] = answer;
  const int id = online::submit("POST", "/api/challenge/ai", fields);
  announce("XDONAGUA", 1);
  online::board_event start;
  if (wait_for_game(id, start)) start_game(start);
}

void answer_challenge() {
  online_state& s = state();
  take_news(0);
  if (s.challenges.empty()) {
    end_open_line();
    announce("XDONSEMD", 1);
    return;
  }
  std::vector<std::string> items;
  for (const online::board_event& c : s.challenges)
    items.push_back(from_utf8(c.challenger) + ", " +
                    time_control_words(c.clock_limit_s, c.clock_increment_s, c.rated));
  const int k = choose_from("XDONESCD", items);
  if (k < 1) return;
  const online::board_event chosen = s.challenges[static_cast<size_t>(k - 1)];
  std::erase_if(s.challenges,
                [&](const online::board_event& c) { return c.challenge_id == chosen.challenge_id; });
  if (!online::valid_path_word(chosen.challenge_id)) return;
  const std::string path = "/api/challenge/" + chosen.challenge_id;
  if (ask_strictly("XDONACEI", nullptr) != strict_answer::yes) {
    if (reply_ok(wait_reply(online::submit("POST", path + "/decline"), false)))
      announce("XDONRECS", 1);
    return;
  }
  const int id = online::submit("POST", path + "/accept");
  online::board_event start;
  if (wait_for_game(id, start)) start_game(start);
}

// Opens the event stream and waits (at most 10 s) until lichess answers,
// so that no game or challenge it sends is missed.
bool open_events() {
  online::open_event_stream();
  online::news n;
  const int64_t until = platform::real_clock_ms() + 10000;
  while (platform::real_clock_ms() < until) {
    const int64_t started = platform::real_clock_ms();
    if (online::next_news(n, news_poll_ms)) {
      if (n.kind == online::news_kind::stream_open && n.stream == online::stream_name::events)
        return true;
      if (n.kind == online::news_kind::stream_failed) return reply_ok(n.answer_of_request);
      handle_news(n);
    }
    let_time_pass(started);
  }
  end_open_line();
  announce("XDONSEMR", 1);
  return false;
}

// Signs in: the token checked by /api/account; a refused one is forgotten
// and asked for again. False when the player gave up or lichess cannot be
// reached.
bool sign_in() {
  std::string token = first_token();
  while (!token.empty()) {
    online::start_client(online_settings(), token);
    const online::reply r = wait_reply(online::submit("GET", "/api/account"), true);
    if (r.result == online::answer::ok) {
      const nlohmann::json doc = nlohmann::json::parse(r.body, nullptr, false);
      state().username = doc.is_object() && doc.contains("username") && doc["username"].is_string()
                             ? doc["username"].get<std::string>()
                             : std::string();
      end_open_line();
      announce("XDONCONT", 0);
      announce_text(from_utf8(state().username) + ".", 1);
      return open_events();
    }
    online::stop_client();
    reply_ok(r);
    if (r.result != online::answer::refused_token) return false;
    online::forget_token();
    token = ask_token();
  }
  return false;
}

constexpr std::array<const char*, 5> online_menu_keys = {"XDONSEEK", "XDONDESJ", "XDONDESC",
                                                         "XDONRECB", "XDONVOLT"};

}  // namespace

online::client_settings online_settings() {
  online::client_settings c;
  const std::string url = setting_text("URL");
  if (!url.empty()) c.base_url = url;
  c.rate_limit_wait_ms = setting_number("ESPERA429", c.rate_limit_wait_ms, 0);
  c.reconnect_first_ms = setting_number("RECONEXAO", c.reconnect_first_ms, 10);
  return c;
}

void play_online() {
  online_state& s = state();
  s.chat_on = platform::upper_text(setting_text("CHAT")).starts_with("S");
  s.challenges.clear();
  if (!sign_in()) {
    online::stop_client();
    announce("XDONLOCA", 1);
    return;
  }
  for (;;) {
    end_open_line();
    announce("XDUSESET", 1);
    dialogs::reserve_lines(static_cast<int>(online_menu_keys.size()));
    dialogs::open_option_box(0, console::cursor_row(), 40, 5,
                             static_cast<int>(online_menu_keys.size()));
    for (const char* key : online_menu_keys) dialogs::add_option(key, message_text(key));
    const int k = dialogs::run_option_box();
    if (k == 1) seek_game();
    if (k == 2) challenge_player();
    if (k == 3) challenge_computer();
    if (k == 4) answer_challenge();
    if (k < 1 || k > 4 || s.over) break;
  }
  online::stop_client();
  s.over = false;
  end_open_line();
  announce("XDONLOCA", 1);
  show_board();
  say_turn_and_computer();
}

std::string time_control_words(int limit_s, int increment_s, bool rated) {
  std::string words;
  if (limit_s < 0) {
    words = "sem rel\xF3gio";
  } else if (limit_s % 60 == 0) {
    words = std::to_string(limit_s / 60) + " mais " + std::to_string(increment_s);
  } else {
    words = std::to_string(limit_s) + " segundos mais " + std::to_string(increment_s);
  }
  return words + (rated ? ", valendo rating" : ", casual");
}

const char* end_reason_key(const std::string& status) {
  static constexpr std::array<std::pair<const char*, const char*>, 9> reasons = {{
      {"mate", "XDONMATE"},
      {"resign", "XDONABAN"},
      {"timeout", "XDONSAIT"},
      {"outoftime", "XDONTEMP"},
      {"draw", "XDONEMPT"},
      {"stalemate", "XDONAFOG"},
      {"aborted", "XDONABOR"},
      {"noStart", "XDONABOR"},
      {"cheat", "XDONTRAP"},
  }};
  for (const auto& [name, key] : reasons) {
    if (status == name) return key;
  }
  return "XDONOUTR";
}

}  // namespace game
