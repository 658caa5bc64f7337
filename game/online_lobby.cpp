// online_lobby: the way into online play (see online_lobby.h).
#include "game/online_lobby.h"

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console/clipboard.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "dialogs/option_chooser.h"
#include "game/board_view.h"
#include "game/game_flow.h"
#include "game/menu.h"
#include "game/messages.h"
#include "game/online_game.h"
#include "online/lichess_client.h"
#include "online/token_store.h"
#include "platform/cmdline.h"
#include "platform/config.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace game {

namespace {

// The lobby's state.
struct lobby_state {
  // The flag is set before the file is read, so a file that fails is not tried again on a later
  // visit to the lobby in the same run.
  bool token_file_taken = false;  // --lichess-token-file was read (once a run)
};

// A function-local static gives one lobby state for the whole run, created on first use.
lobby_state& lobby() {
  static lobby_state s;
  return s;
}

void line_end() {
  console::console_output("\r\n");
}

// Breaks the line only when the cursor is past column 1, so each announcement starts on a fresh
// line without leaving a blank one.
void end_open_line() {
  if (console::cursor_column() != 1) line_end();
}

// A time control offered for seeks and challenges.
struct time_control {
  int minutes;    // the clock's minutes
  int increment;  // seconds added a move
};
// The order here is the order of the chooser: entry k is element k-1, so picking the second entry
// gives 10 minutes plus 5 seconds.
constexpr std::array<time_control, 6> time_controls = {
    {{10, 0}, {10, 5}, {15, 10}, {30, 0}, {30, 20}, {60, 30}}};

// How long lichess must be quiet before the challenges received are listed.
constexpr int quiet_news_ms = 150;

std::string setting_text(const char* key) {
  return platform::read_family_setting("LICHESS", key);
}

// A missing, empty or non-numeric setting, or one outside 0 to 999999999, gives the fallback;
// otherwise the value is raised to lowest, so RECONEXAO=3 with lowest 10 becomes 10.
int setting_number(const char* key, int fallback, int lowest) {
  int value = 0;
  if (!platform::whole_number(setting_text(key), 0, 999999999, value)) return fallback;
  return std::max(value, lowest);
}

// ---------------------------------------------------------------------------
// The token.

// Reads a token typed or pasted (Shift+Insert): each character is shown as
// "*" and nothing of it is spoken; Esc gives up (empty).
std::string read_secret_line() {
  std::string typed;
  for (;;) {
    // A key code of 0 means an extended key whose code comes in a second read; only Shift+Insert
    // is acted on, and every other extended key is ignored.
    const uint8_t key = console::wait_key();
    if (key == 0) {
      const uint8_t code = console::wait_key();
      if (code == console::key::shift_insert) {
        // The zero-filled buffer keeps the pasted text up to its first NUL, and only its first
        // line is added; the row of stars has the pasted length capped at 40, not the number of
        // characters kept, and the 400-character cap below applies only to typed keys.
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
        // Backspace, space, backspace erases the last star on screen.
        console::console_output("\b \b");
      }
    } else if (key >= ' ' && typed.size() < 400) {
      typed.push_back(static_cast<char>(key));
      console::console_output("*");
    }
  }
  // The line is ended whether Enter or Esc closed the input.
  line_end();
  return typed;
}

// Asks for the token until one is given that can be kept, or the player
// gives up (empty).
std::string ask_token() {
  // An empty answer gives up; a token that cleans down to nothing is called invalid and asked for
  // again; a token that cannot be saved has its reason said but is still returned, so it is used
  // for this run.
  for (;;) {
    end_open_line();
    announce("XDONTOK", 0);
    const std::string typed = read_secret_line();
    if (typed.empty()) return {};
    // The speech says "<token>" in place of what was typed.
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
  const std::string& file = platform::current_console_options().lichess_token_file;
  // When the file's token cannot be read or saved, the reason is said and the stored token, then
  // the prompt, are tried instead; the file's token is not used in that case.
  if (!file.empty() && !lobby().token_file_taken) {
    lobby().token_file_taken = true;
    std::string why;
    const std::string token = online::read_token_file(file, why);
    if (!token.empty() && online::save_token(token, why)) return token;
    announce_text(why, 1);
  }
  const std::string stored = online::load_token();
  return stored.empty() ? ask_token() : stored;
}

// ---------------------------------------------------------------------------
// Choosing a game. Each way returns whether a game was played.

// Plays the game a request starts (0: a game that will start by itself, a
// challenge accepted); false when none started.
bool play_when_started(int request) {
  // A request of 0 is passed on as is, meaning no request is waited on.
  online::board_event start;
  if (!wait_for_online_game(request, start)) return false;
  play_online_game(start);
  return true;
}

int choose_from(const char* title_key, const std::vector<std::string>& items) {
  end_open_line();
  announce(title_key, 1);
  // The lines are reserved for the number of items so the box fits below the title; run_option_box
  // gives a 1-based choice, and callers treat anything below 1 as leaving.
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
  // k is 1-based, hence the k-1 index into the table.
  chosen = time_controls[static_cast<size_t>(k - 1)];
  return true;
}

std::string read_answer(const char* question_key) {
  end_open_line();
  announce(question_key, 0);
  std::string line;
  dialogs::read_line_spoken(line);
  // Only spaces are trimmed; an all-space line gives the empty string, which callers take as
  // giving up.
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
  // Any answer but a strict yes makes the game casual.
  return ask_strictly("XDONRATE", nullptr) == strict_answer::yes;
}

bool seek_game() {
  time_control t{};
  if (!choose_time_control(t)) return false;
  const bool rated = ask_rated();
  // The seek sends the clock in minutes, unlike a challenge: 15 plus 10 sends time=15 and
  // increment=10.
  const int id = online::submit("POST", "/api/board/seek",
                                {{"time", std::to_string(t.minutes)},
                                 {"increment", std::to_string(t.increment)},
                                 {"rated", rated ? "true" : "false"},
                                 {"color", "random"}},
                                true);
  announce("XDONPROC", 1);
  const bool played = play_when_started(id);
  // The seek request is cancelled once the wait is over, whether or not a game was played.
  online::cancel_request(id);
  return played;
}

bool challenge_player() {
  const std::string name = read_answer("XDONNOME");
  if (name.empty()) return false;
  // The name becomes part of the request path, so it must pass valid_path_word first.
  if (!online::valid_path_word(name)) {
    announce("XDONNOMI", 1);
    return false;
  }
  time_control t{};
  if (!choose_time_control(t)) return false;
  const bool rated = ask_rated();
  // The challenge reply is waited for in full and Esc does not cut it; once lichess takes it, the
  // game starts when the opponent accepts, so play_when_started gets 0.
  const online::reply r = wait_online_reply(
      online::submit("POST", "/api/challenge/" + name, clock_fields(t, rated)), false);
  if (!online_reply_ok(r)) return false;
  announce("XDONAGUA", 1);
  return play_when_started(0);
}

bool challenge_computer() {
  const std::string answer = read_answer("XDONNIVL");
  if (answer.empty()) return false;
  // The level must be exactly one character from 1 to 8, so "10" or "0" is refused.
  if (answer.size() != 1 || answer[0] < '1' || answer[0] > '8') {
    announce("XDONNIVI", 1);
    return false;
  }
  time_control t{};
  if (!choose_time_control(t)) return false;
  // The computer challenge takes the clock fields without "rated" and adds "level"; its request
  // id, unlike a player challenge's, is what the wait follows.
  std::map<std::string, std::string> fields = clock_fields(t, false);
  fields.erase("rated");
  fields["level"] = answer;
  const int id = online::submit("POST", "/api/challenge/ai", fields);
  announce("XDONAGUA", 1);
  return play_when_started(id);
}

bool answer_challenge() {
  std::vector<online::board_event>& challenges = received_challenges();
  // What lichess sent meanwhile is taken first (each challenge is
  // announced), until it has been quiet for a moment.
  while (take_online_news(quiet_news_ms)) {
  }
  if (challenges.empty()) {
    end_open_line();
    announce("XDONSEMD", 1);
    return false;
  }
  std::vector<std::string> items;
  for (const online::board_event& c : challenges)
    items.push_back(platform::utf8_to_w1252(c.challenger) + ", " +
                    time_control_words(c.clock_limit_s, c.clock_increment_s, c.rated));
  const int k = choose_from("XDONESCD", items);
  if (k < 1) return false;
  // The entry is copied before erase_if because the erase would invalidate a reference; every
  // entry with the same id is removed, so duplicates go too.
  const online::board_event chosen = challenges[static_cast<size_t>(k - 1)];
  std::erase_if(challenges, [&](const online::board_event& c) {
    return c.challenge_id == chosen.challenge_id;
  });
  // The id is used in the request path; one that fails the check is dropped without a word.
  if (!online::valid_path_word(chosen.challenge_id)) return false;
  const std::string path = "/api/challenge/" + chosen.challenge_id;
  // Any answer but yes declines; the decline is waited for, and it is said only when lichess
  // accepted it.
  if (ask_strictly("XDONACEI", nullptr) != strict_answer::yes) {
    if (online_reply_ok(wait_online_reply(online::submit("POST", path + "/decline"), false)))
      announce("XDONRECS", 1);
    return false;
  }
  const int id = online::submit("POST", path + "/accept");
  return play_when_started(id);
}

// Signs in: the token checked by /api/account; a refused one is forgotten
// and asked for again. False when the player gave up or lichess cannot be
// reached.
bool sign_in() {
  std::string token = first_token();
  while (!token.empty()) {
    // A client is started for each token tried and stopped again before the next one.
    online::start_client(online_settings(), token);
    // Esc may cancel the account check here.
    const online::reply r = wait_online_reply(online::submit("GET", "/api/account"), true);
    if (r.result == online::answer::ok) {
      // Parsing without exceptions gives a discarded value on bad JSON, and the name is then
      // empty.
      const nlohmann::json doc = nlohmann::json::parse(r.body, nullptr, false);
      const std::string name =
          doc.is_object() && doc.contains("username") && doc["username"].is_string()
              ? doc["username"].get<std::string>()
              : std::string();
      set_online_player(name);
      end_open_line();
      announce("XDONCONT", 0);
      announce_text(platform::utf8_to_w1252(name) + ".", 1);
      // Signing in succeeds only when the event stream also opens.
      return open_online_events();
    }
    online::stop_client();
    // The failure is said here; only a refused token is forgotten and asked for again, while any
    // other failure, such as no connection or a 429, ends the sign-in.
    online_reply_ok(r);
    if (r.result != online::answer::refused_token) return false;
    online::forget_token();
    token = ask_token();
  }
  return false;
}

// The menu answers 1 to 5 in this order; the fifth, and any other answer outside 1 to 4, leaves
// the lobby.
constexpr std::array<const char*, 5> online_menu_keys = {"XDONSEEK", "XDONDESJ", "XDONDESC",
                                                         "XDONRECB", "XDONVOLT"};

}  // namespace

// Without a URL the client's default base URL is kept; ESPERALIMITE is at least 0 and RECONEXAO at
// least 10 milliseconds.
online::client_settings online_settings() {
  online::client_settings c;
  const std::string url = setting_text("URL");
  if (!url.empty()) c.base_url = url;
  c.rate_limit_wait_ms = setting_number("ESPERALIMITE", c.rate_limit_wait_ms, 0);
  c.reconnect_first_ms = setting_number("RECONEXAO", c.reconnect_first_ms, 10);
  return c;
}

void play_online() {
  // Chat is read when the upper-cased CHAT value starts with "S"; any other value, or none, turns
  // it off.
  set_online_chat(platform::upper_text(setting_text("CHAT")).starts_with("S"));
  // Challenges left from an earlier visit are cleared on each entry.
  received_challenges().clear();
  if (!sign_in()) {
    online::stop_client();
    announce("XDONLOCA", 1);
    return;
  }
  for (;;) {
    end_open_line();
    const int k = run_keyed_menu(online_menu_keys);
    bool played = false;
    if (k == 1) played = seek_game();
    if (k == 2) played = challenge_player();
    if (k == 3) played = challenge_computer();
    if (k == 4) played = answer_challenge();
    // A choice that played no game goes back to the menu; after one game the lobby ends.
    if (k < 1 || k > 4 || played) break;
  }
  // On every way out the client is stopped, the board shown again and the turn spoken.
  online::stop_client();
  end_open_line();
  announce("XDONLOCA", 1);
  show_board();
  say_turn_and_computer();
}

}  // namespace game
