// Key-script parser and player, screen dumps (see keyscript.h).
#include "platform/keyscript.h"

#include <cstdio>

#include "platform/keymap_common.h"
#include "platform/regular_file.h"
#include "platform/text.h"

namespace platform {

namespace {
// Player state. A script loaded from a file is kept as its text and read
// one step at a time, so that a long script costs about its own size.
struct player_state {
  bool active = false;          // a script was started
  std::vector<key_step> steps;  // the script, when started from steps
  size_t next = 0;              // index of the next of `steps`
  std::string text;             // the script's text (Windows-1252), when started from text
  size_t text_at = 0;           // where the step after `ahead` starts in `text`
  bool has_ahead = false;       // whether `ahead` holds the next step
  key_step ahead;               // the next step to take
  int64_t due = -1;             // program time the next step is due after <Wait>, or -1
  int64_t pending_wait = 0;     // wait steps met but not yet timed
};
player_state player;

// Dump file state.
struct dump_state {
  FILE* file = nullptr;  // the open dump file
};
dump_state dump;

struct named_key {
  const char* name;  // script name, compared without regard to case
  int key;           // virtual key
};

constexpr named_key key_names[] = {
    {"Enter", vk_return},  {"Return", vk_return},  {"Esc", vk_escape},    {"Escape", vk_escape},
    {"Tab", vk_tab},       {"Backspace", vk_back}, {"BS", vk_back},       {"Space", vk_space},
    {"Up", vk_up},         {"Down", vk_down},      {"Left", vk_left},     {"Right", vk_right},
    {"Home", vk_home},     {"End", vk_end},        {"PgUp", vk_prior},    {"PageUp", vk_prior},
    {"PgDn", vk_next},     {"PageDown", vk_next},  {"Insert", vk_insert}, {"Ins", vk_insert},
    {"Delete", vk_delete}, {"Del", vk_delete},     {"Break", vk_cancel},  {"Pause", vk_pause},
};

bool same_name(const std::string& a, const char* b) {
  return upper_text(a) == upper_text(b);
}

// The virtual key of a name; false when unknown.
bool key_of_name(const std::string& name, int& key) {
  for (const named_key& k : key_names) {
    if (same_name(name, k.name)) {
      key = k.key;
      return true;
    }
  }
  const std::string u = upper_text(name);
  if (u.size() == 1 && u[0] >= 'A' && u[0] <= 'Z') {
    key = vk_a + (u[0] - 'A');
    return true;
  }
  if (u.size() == 1 && u[0] >= '0' && u[0] <= '9') {
    key = vk_0 + (u[0] - '0');
    return true;
  }
  if (u.size() >= 2 && u.size() <= 3 && u[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < u.size(); ++i) {
      if (u[i] < '0' || u[i] > '9') return false;
      n = n * 10 + (u[i] - '0');
    }
    if (n >= 1 && n <= 12) {
      key = vk_f1 + n - 1;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<display_event> key_events_for_char(uint8_t ch) {
  int key = vk_none;
  unsigned mods = 0;
  if (ch >= 'a' && ch <= 'z') {
    key = vk_a + ch - 'a';
  } else if (ch >= 'A' && ch <= 'Z') {
    key = vk_a + ch - 'A';
    mods = mod_shift;
  } else if (ch >= '0' && ch <= '9') {
    key = vk_0 + ch - '0';
  } else if (ch == ' ') {
    key = vk_space;
  } else if (ch == 13) {
    key = vk_return;
  } else if (ch == 8) {
    key = vk_back;
  } else if (ch == 9) {
    key = vk_tab;
  } else if (ch == 27) {
    key = vk_escape;
  }
  return {make_display_event(display_event_type::key_down, key, 0, mods),
          make_display_event(display_event_type::char_typed, vk_none, ch, mods),
          make_display_event(display_event_type::key_up, key, 0, mods)};
}

std::vector<display_event> key_events_for_key(int key, unsigned mods) {
  // What the key types follows the keyboard's rule; the printable character
  // of a letter, digit or space key counts only without Ctrl and Alt.
  int ch = -1;
  if (!(mods & (mod_ctrl | mod_alt))) {
    if (key >= vk_a && key < vk_a + 26) {
      ch = ((mods & mod_shift) ? 'A' : 'a') + key - vk_a;
    } else if (key >= vk_0 && key <= vk_0 + 9) {
      ch = '0' + key - vk_0;
    } else if (key == vk_space) {
      ch = ' ';
    }
  }
  std::vector<display_event> ev;
  keymap_press(key, mods, ch, ev);
  ev.push_back(make_display_event(display_event_type::key_up, key, 0, mods));
  return ev;
}

namespace {

// What reading one step of a script came to.
enum class step_read { step, end, error };

// Reads the step of the script text s (Windows-1252) that starts at or
// after `at` (line ends are skipped); `at` then points past it.
step_read parse_step(const std::string& s, size_t& at, key_step& step, std::string& error) {
  while (at < s.size() && (s[at] == '\n' || s[at] == '\r')) ++at;
  if (at >= s.size()) return step_read::end;
  step = key_step{};
  const size_t i = at;
  const uint8_t c = static_cast<uint8_t>(s[i]);
  if (c != '<') {
    step.events = key_events_for_char(c);
    step.source = std::string(1, static_cast<char>(c));
    at = i + 1;
    return step_read::step;
  }
  if (i + 1 < s.size() && s[i + 1] == '<') {
    step.events = key_events_for_char('<');
    step.source = "<<";
    at = i + 2;
    return step_read::step;
  }
  const size_t close = s.find('>', i + 1);
  if (close == std::string::npos) {
    error = "key script: \"<\" without \">\" (write << for a literal <)";
    return step_read::error;
  }
  const std::string item = s.substr(i + 1, close - i - 1);
  step.source = "<" + item + ">";
  at = close + 1;
  const std::string u = upper_text(item);
  if (u == "DUMP") {
    step.what = key_step::kind::dump;
  } else if (u.rfind("WAIT:", 0) == 0) {
    const std::string n = item.substr(5);
    if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) {
      error = "key script: bad wait " + w1252_to_utf8(step.source);
      return step_read::error;
    }
    step.what = key_step::kind::wait;
    step.wait_ms = std::stoi(n);
  } else if (u.rfind("CHORD:", 0) == 0) {
    const std::string keys = u.substr(6);
    if (keys.empty()) {
      error = "key script: empty chord " + w1252_to_utf8(step.source);
      return step_read::error;
    }
    std::vector<int> vks;
    for (char k : keys) {
      if (k == '_') {
        vks.push_back(vk_space);
      } else if (k >= 'A' && k <= 'Z') {
        vks.push_back(vk_a + k - 'A');
      } else {
        error = "key script: bad chord key in " + w1252_to_utf8(step.source);
        return step_read::error;
      }
    }
    for (int k : vks)
      step.events.push_back(make_display_event(display_event_type::key_down, k, 0, 0));
    for (int k : vks)
      step.events.push_back(make_display_event(display_event_type::key_up, k, 0, 0));
  } else {
    unsigned mods = 0;
    std::string rest = item;
    for (;;) {
      const size_t plus = rest.find('+');
      if (plus == std::string::npos || plus + 1 == rest.size()) break;
      const std::string m = upper_text(rest.substr(0, plus));
      if (m == "CTRL" || m == "CONTROL") {
        mods |= mod_ctrl;
      } else if (m == "ALT") {
        mods |= mod_alt;
      } else if (m == "SHIFT") {
        mods |= mod_shift;
      } else {
        error = "key script: unknown modifier in " + w1252_to_utf8(step.source);
        return step_read::error;
      }
      rest = rest.substr(plus + 1);
    }
    int key;
    if (!key_of_name(rest, key)) {
      error = "key script: unknown key " + w1252_to_utf8(step.source);
      return step_read::error;
    }
    if (key == vk_cancel) mods |= mod_ctrl;
    step.events = key_events_for_key(key, mods);
  }
  return step_read::step;
}

// Puts the script's next step in `ahead` (has_ahead false at the end).
void read_ahead() {
  player.has_ahead = false;
  if (!player.text.empty()) {
    std::string error;
    player.has_ahead =
        parse_step(player.text, player.text_at, player.ahead, error) == step_read::step;
  } else if (player.next < player.steps.size()) {
    player.ahead = std::move(player.steps[player.next++]);
    player.has_ahead = true;
  }
}

// Absorbs the wait steps at the player's position into the pending wait.
void absorb_waits() {
  while (player.has_ahead && player.ahead.what == key_step::kind::wait) {
    player.pending_wait += player.ahead.wait_ms;
    read_ahead();
  }
}

}  // namespace

namespace {

// Parses the whole script text (Windows-1252), keeping its steps when steps
// is not null.
bool parse_steps(const std::string& s, std::vector<key_step>* steps, std::string& error) {
  size_t at = 0;
  key_step step;
  for (;;) {
    const step_read r = parse_step(s, at, step, error);
    if (r != step_read::step) return r == step_read::end;
    if (steps != nullptr) steps->push_back(std::move(step));
  }
}

}  // namespace

bool parse_key_script(const std::string& text, std::vector<key_step>& steps, std::string& error) {
  steps.clear();
  return parse_steps(utf8_to_w1252(text), &steps, error);
}

bool check_key_script(const std::string& text, std::string& error) {
  return parse_steps(text, nullptr, error);
}

bool load_key_script_text(const std::string& path, std::string& text, std::string& error) {
  const regular_file_result r = read_regular_file(path, key_script_max_bytes, text);
  if (r != regular_file_result::ok) {
    text.clear();
    error = "the key script " + path + " " + regular_file_problem(r);
    if (r == regular_file_result::too_large)
      error += " (more than " + std::to_string(key_script_max_bytes) + " bytes)";
    return false;
  }
  text = utf8_to_w1252(text);
  if (check_key_script(text, error)) return true;
  text.clear();
  return false;
}

bool load_key_script(const std::string& path, std::vector<key_step>& steps, std::string& error) {
  steps.clear();
  std::string text;
  return load_key_script_text(path, text, error) && parse_steps(text, &steps, error);
}

void keyscript_start(std::vector<key_step> steps) {
  player = player_state{};
  player.active = true;
  player.steps = std::move(steps);
  read_ahead();
  absorb_waits();
}

void keyscript_start_text(std::string text) {
  player = player_state{};
  player.active = true;
  player.text = std::move(text);
  read_ahead();
  absorb_waits();
}

bool keyscript_active() {
  return player.active;
}

bool keyscript_exhausted() {
  return !player.has_ahead;
}

int64_t keyscript_due_ms() {
  return keyscript_exhausted() ? -1 : player.due;
}

bool keyscript_next(int64_t now_ms, bool program_waiting, key_step& step) {
  if (!player.active || keyscript_exhausted()) return false;
  // A wait starts counting at the first look after it was met.
  if (player.pending_wait > 0 && player.due < 0) player.due = now_ms + player.pending_wait;
  player.pending_wait = 0;
  const bool timed = player.due >= 0;
  if (timed && now_ms < player.due) return false;
  if (!timed && !program_waiting) return false;
  if (player.ahead.what == key_step::kind::dump && !program_waiting) return false;
  step = std::move(player.ahead);
  read_ahead();
  player.due = -1;
  absorb_waits();
  if (player.pending_wait > 0) {
    player.due = now_ms + player.pending_wait;
    player.pending_wait = 0;
  }
  return true;
}

void keyscript_stop() {
  player = player_state{};
}

std::string screen_dump_text(const uint8_t* chars) {
  std::string out;
  for (int row = 0; row < display_rows; ++row) {
    std::string line(reinterpret_cast<const char*>(chars + row * display_columns), display_columns);
    const size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    out += w1252_to_utf8(line);
    out += '\n';
  }
  out += "--\n";
  return out;
}

bool screen_dump_open(const std::string& path, std::string& error) {
  screen_dump_close();
  dump.file = std::fopen(path.c_str(), "wb");
  if (!dump.file) {
    error = "cannot create the screen dump " + path;
    return false;
  }
  return true;
}

bool screen_dump_active() {
  return dump.file != nullptr;
}

void screen_dump_write(const uint8_t* chars) {
  if (!dump.file) return;
  const std::string text = screen_dump_text(chars);
  std::fwrite(text.data(), 1, text.size(), dump.file);
  std::fflush(dump.file);
}

void screen_dump_close() {
  if (dump.file) std::fclose(dump.file);
  dump.file = nullptr;
}

}  // namespace platform
