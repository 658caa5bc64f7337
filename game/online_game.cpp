// online_game: one game on lichess (see online_game.h).
#include "game/online_game.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "console/keyboard.h"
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
#include "game/menu.h"
#include "game/messages.h"
#include "game/move_announcer.h"
#include "game/turn_loop.h"
#include "platform/clock.h"
#include "platform/keyscript.h"
#include "platform/text.h"
#include "speech/speaker.h"
#include "speech/time_words.h"

namespace game {

namespace {

// How long a wait for a game (a seek, a challenge) may last.
constexpr int64_t longest_game_wait_ms = 10 * 60 * 1000;
// How long one wait for news lasts while nothing happens.
constexpr int news_poll_ms = 40;
// Before a key script's key is read on the player's turn, news is taken
// until none has come for this long (the game's start, the end that
// follows a move), so that a script meets the game as a player would.
constexpr int scripted_news_wait_ms = 150;
// The clock warnings, in seconds left, largest first.
constexpr std::array<int, 3> clock_warnings = {60, 30, 10};

// The online game's state.
struct online_state {
  std::string username;                         // the player's name on lichess
  std::vector<online::board_event> challenges;  // challenges received, not answered
  bool chat_on = false;                         // incoming chat is read out
  // The game being played.
  bool playing = false;                   // a game is on
  std::string game_id;                    // its id
  int my_side = engine::white;            // the player's side
  std::string opponent;                   // the opponent's name
  std::vector<std::string> server_moves;  // the moves lichess holds
  int64_t white_ms = -1;                  // White's clock when last told
  int64_t black_ms = -1;                  // Black's clock when last told
  int64_t clock_told_at = 0;              // real ms when the clocks came
  std::array<bool, 3> warned{};           // which clock warnings were said
  bool opponent_offers_draw = false;      // the opponent's draw offer stands
  bool over = false;                      // the game ended (or was lost)
  std::string held_line;                  // a move typed on the opponent's turn
  int move_request = 0;                   // the id of the move on the wire
  bool prompt_said = false;               // the prompt of this turn was spoken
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

// Lets waiting time pass on the program clock too, so that a key script's
// timed keys come in while the game waits for the network.
void let_time_pass(int64_t real_started) {
  if (platform::clock_is_virtual())
    platform::clock_advance_to(platform::clock_ms() + (platform::real_clock_ms() - real_started));
}

// ---------------------------------------------------------------------------
// News.

void say_challenge(const online::board_event& e) {
  end_open_line();
  announce("XDONDESF", 0);
  announce_text(platform::utf8_to_w1252(e.challenger) + ", " +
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

}  // namespace

// Says why a request failed; true when it did not.
bool online_reply_ok(const online::reply& r) {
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
      announce_text(
          r.error_text.empty() ? std::to_string(r.status) : platform::utf8_to_w1252(r.error_text),
          1);
      break;
  }
  return false;
}

namespace {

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
  const bool running =
      !s.over && s.server_moves.size() >= 2 && engine::state().side_to_move == side;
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
        announce_text(
            platform::utf8_to_w1252(e.chat_user) + ": " + platform::utf8_to_w1252(e.chat_text), 1);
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
  if (!r.error_text.empty()) announce_text(platform::utf8_to_w1252(r.error_text), 0);
  line_end();
  if (r.result != online::answer::refused) online_reply_ok(r);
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
        online_reply_ok(n.answer_of_request);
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

}  // namespace

void set_online_player(const std::string& username) {
  state().username = username;
}

void set_online_chat(bool on) {
  state().chat_on = on;
}

std::vector<online::board_event>& received_challenges() {
  return state().challenges;
}

// Handles the news that came; waits up to wait_ms for the first.
bool take_online_news(int wait_ms) {
  online::news n;
  const int64_t started = platform::real_clock_ms();
  const bool any = online::next_news(n, wait_ms);
  if (any) {
    handle_news(n);
    while (online::next_news(n, 0)) handle_news(n);
  }
  let_time_pass(started);
  return any;
}

online::reply wait_online_reply(int id, bool esc_cancels) {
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

namespace {

// ---------------------------------------------------------------------------
// The game's commands.

// How long the game waits for lichess to end a game it resigned, aborted or
// claimed.
constexpr int64_t longest_end_wait_ms = 3000;

// Sends a command of the game and waits for its answer; false (said) when
// lichess refused it. With ends_game, waits (bounded) for the game's end too.
bool send_game_command(const char* what, bool ends_game) {
  online_state& s = state();
  const online::reply r =
      wait_online_reply(online::submit("POST", "/api/board/game/" + s.game_id + "/" + what), false);
  if (!online_reply_ok(r)) return false;
  const int64_t until = platform::real_clock_ms() + longest_end_wait_ms;
  while (ends_game && !s.over && platform::real_clock_ms() < until) take_online_news(news_poll_ms);
  return true;
}

void online_command(char letter) {
  online_state& s = state();
  end_open_line();
  switch (platform::upper_char(letter)) {
    case 'E':
      if (send_game_command("draw/yes", false))
        announce(s.opponent_offers_draw ? "XDONEMPA" : "XDONEMPO", 1);
      break;
    case 'R':
      if (send_game_command("draw/no", false)) announce("XDONEMPR", 1);
      break;
    case 'A':
      if (ask_strictly("XDONCNFA", nullptr) == strict_answer::yes)
        send_game_command("resign", true);
      break;
    case 'B':
      if (ask_strictly("XDONCNFB", nullptr) == strict_answer::yes) send_game_command("abort", true);
      break;
    case 'V':
      if (send_game_command("claim-victory", true)) announce("XDONREIV", 1);
      break;
    case 'M':
      s.chat_on = !s.chat_on;
      announce(s.chat_on ? "XDONCHON" : "XDONCHOF", 1);
      break;
    case console::key::esc:
    case console::key::no_choice:
      break;
    default:
      announce("XDOPINV", 1);
      break;
  }
}

constexpr std::array<const char*, 7> game_menu_keys = {
    "XDONMEMP", "XDONMREC", "XDONMABA", "XDONMABO", "XDONMVIT", "XDONMCHA", "XDONMVOL"};
constexpr std::array<char, 7> game_menu_letters = {'E', 'R', 'A', 'B', 'V', 'M', console::key::esc};

char online_game_menu() {
  line_end();
  const int k = run_keyed_menu(game_menu_keys);
  return k >= 1 ? game_menu_letters[static_cast<size_t>(k - 1)]
                : static_cast<char>(console::key::no_choice);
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
  } else if (code == console::key::up || code == console::key::down || code == console::key::left ||
             code == console::key::right) {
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
    take_online_news(0);
    if (s.over) break;
    warn_clock();
    const bool mine = my_turn() && s.move_request == 0;
    if (mine && !s.held_line.empty()) {
      take_typed_line();
      continue;
    }
    // A key script types at once: what lichess sent with the last move (the
    // end of the game) is taken first.
    if (mine && platform::keyscript_active()) {
      while (!s.over && take_online_news(scripted_news_wait_ms)) {
      }
      if (s.over) break;
    }
    if (!s.prompt_said || (mine && platform::keyscript_active())) show_prompt();
    if ((mine && platform::keyscript_active()) || console::key_available()) {
      prompt_key();
      take_typed_line();
      continue;
    }
    take_online_news(news_poll_ms);
  }
}

}  // namespace

void play_online_game(const online::board_event& start) {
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
  announce_text(platform::utf8_to_w1252(s.opponent) + ".", 1);
  announce(s.my_side == engine::white ? "XDONCBRA" : "XDONCPRE", 1);
  play_game_loop();
  set_result_judging(true);
  s.playing = false;
  st.computer_side = engine::empty;
  announce("XDONGRAV", 1);
}

// Waits for the game a seek, a challenge or an acceptance starts; Esc
// cancels the request (a seek) and the wait. Bounded in time.
bool wait_for_online_game(int request, online::board_event& start) {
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
        if (!online_reply_ok(n.answer_of_request)) return false;
      } else if (n.kind == online::news_kind::event && n.stream == online::stream_name::events &&
                 n.event.kind == online::event_kind::challenge_gone &&
                 platform::upper_text(n.event.challenger) == platform::upper_text(s.username)) {
        announce("XDONRECS", 1);
        return false;
      } else if (n.kind == online::news_kind::stream_failed) {
        online_reply_ok(n.answer_of_request);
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

// Opens the event stream and waits (at most 10 s) until lichess answers,
// so that no game or challenge it sends is missed.
bool open_online_events() {
  online::open_event_stream();
  online::news n;
  const int64_t until = platform::real_clock_ms() + 10000;
  while (platform::real_clock_ms() < until) {
    const int64_t started = platform::real_clock_ms();
    if (online::next_news(n, news_poll_ms)) {
      if (n.kind == online::news_kind::stream_open && n.stream == online::stream_name::events)
        return true;
      if (n.kind == online::news_kind::stream_failed) return online_reply_ok(n.answer_of_request);
      handle_news(n);
    }
    let_time_pass(started);
  }
  end_open_line();
  announce("XDONSEMR", 1);
  return false;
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
