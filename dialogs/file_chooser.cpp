// file_chooser: the file chooser (see file_chooser.h).
//
// Browsing: the position runs from -1 (before the first entry) to n (after
// the last), where nothing is highlighted. A step draws the page, then reads
// keys until one ends it:
//
//   step: clamp, scroll + redraw -> [draw entry, act on key, clamp, speak]
//         -> Esc / Tab / Enter: browse ends; another ending key: new step
#include "dialogs/file_chooser.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "dialogs/line_editor.h"
#include "dialogs/option_chooser.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace dialogs {

// Fold of codes 128 ... 255 (index code - 128).
// clang-format off
const uint8_t sort_fold[128] = {
    // 128 .. 143
    'C', 'U', 'E', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'I', 'I', 'I', 'A', 'A',
    // 144 .. 159
    'E', 0xFE, 0xFE, 'O', 'O', 'O', 'U', 'U', 'Y', 'O', 'U', 0xFE, 0xFE, 0xFE, 0xFE, 0xFE,
    // 160 .. 175
    'A', 'I', 'O', 'U', 'N', 'N', 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE,
    // 176 .. 191
    0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE,
    // 192 .. 207
    'A', 'A', 'A', 'A', 'A', 'A', 145, 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
    // 208 .. 223
    0xFE, 'N', 'O', 'O', 'O', 'O', 'O', 'X', 0xFE, 'U', 'U', 'U', 'U', 'Y', 0xFE, 0xFE,
    // 224 .. 239
    'A', 'A', 'A', 'A', 'A', 'A', 145, 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
    // 240 .. 255
    0xFE, 'N', 'O', 'O', 'O', 'O', 'O', 'X', 0xFE, 'U', 'U', 'U', 'U', 'Y', 254, 0xFE,
};
// clang-format on

namespace {

// The list of one browse and the last chosen name.
struct chooser_state {
  std::vector<file_entry> entries;  // entries 0 ... n - 1 in sort order
  int left = 1;                     // list_left
  int top = 1;                      // list_top
  int right = 1;                    // list_right
  int bottom = 1;                   // list_bottom
  int width = 1;                    // list_width
  int top_index = 0;                // entry shown on list_top
  int bottom_index = 0;             // entry shown on list_bottom
  std::string row_prefix;           // " " for a list of several rows
  uint8_t saved_attribute = 0;      // current_attribute before the list
  int saved_column = 1;             // cursor before the list
  int saved_row = 1;
  saved_rectangle saved;        // the screen under the list
  std::string chosen_shown;     // the last name browse_directory returned
  std::string chosen_raw;       // the same in the file system's bytes
  bool listed_nothing = false;  // the last browse had no list to show
};

chooser_state& chooser() {
  static chooser_state s;
  return s;
}

int entry_count() {
  return static_cast<int>(chooser().entries.size());
}

void write_text(const std::string& text) {
  console::console_output(text);
}

// A name from the file system as Windows-1252.
std::string shown_name(const std::string& raw) {
  return platform::text_to_w1252(raw);
}

std::string current_folder_raw() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "";
  return buffer;
}

// Wildcard match, letters without regard to case; "*" any run, "?"
// one character.
bool wildcard_match(const char* p, const char* s) {
  for (; *p != '\0'; ++p, ++s) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      if (p[1] == '\0') return true;
      for (const char* t = s; *t != '\0'; ++t) {
        if (wildcard_match(p + 1, t)) return true;
      }
      return wildcard_match(p + 1, s + std::char_traits<char>::length(s));
    }
    if (*s == '\0') return false;
    if (*p != '?' && platform::upper_char(*p) != platform::upper_char(*s)) {
      return false;
    }
  }
  return *s == '\0';
}

// The search pattern's match: a pattern ending in ".*" also matches names
// without an extension, as the design's directory search does.
bool pattern_match(const std::string& pattern, const std::string& name) {
  if (wildcard_match(pattern.c_str(), name.c_str())) return true;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos) {
    return wildcard_match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  }
  return false;
}

// The text of an entry's row: the prefix and the name padded or cut.
std::string row_text(const file_entry& e, bool pad) {
  const chooser_state& c = chooser();
  const size_t room =
      static_cast<size_t>(std::max(0, c.width - static_cast<int>(c.row_prefix.size())));
  std::string name = e.name.substr(0, room);
  if (pad) name.resize(room, ' ');
  return c.row_prefix + name;
}

void draw_page() {
  chooser_state& c = chooser();
  for (int i = c.top_index; i <= c.bottom_index; ++i) {
    console::set_cursor(c.left, c.top + i - c.top_index);
    console::set_fore_colour(15);
    console::set_back_colour(6);
    if (i < entry_count()) {
      const file_entry& e = c.entries[static_cast<size_t>(i)];
      if (e.attributes & attribute_folder) console::set_fore_colour(3);
      if (e.marked) console::set_fore_colour(2);
      write_text(row_text(e, true));
    }
  }
}

void draw_entry(int i) {
  chooser_state& c = chooser();
  if (i < c.top_index || i > c.bottom_index) return;
  const file_entry& e = c.entries[static_cast<size_t>(i)];
  console::set_cursor(c.left, c.top + i - c.top_index);
  if (e.marked) {
    console::set_fore_colour(2);
  } else if (e.attributes & attribute_folder) {
    console::set_fore_colour(3);
  } else {
    console::set_fore_colour(15);
  }
  write_text(row_text(e, false));
}

void scroll_to(int p, bool redraw) {
  chooser_state& c = chooser();
  bool moved = false;
  while (p < c.top_index && c.top_index > 0) {
    --c.top_index;
    --c.bottom_index;
    moved = true;
  }
  while (p > c.bottom_index && c.bottom_index < entry_count() - 1) {
    ++c.top_index;
    ++c.bottom_index;
    moved = true;
  }
  if (moved || redraw) draw_page();
}

void highlight(int p) {
  chooser_state& c = chooser();
  const int row = c.top + p - c.top_index;
  console::set_cursor(c.left, row);
  console::set_fore_colour(14);
  write_text(row_text(c.entries[static_cast<size_t>(p)], false));
  console::set_cursor(c.left, row);
}

// Reads a key as the console delivers it: extended is the second byte of a
// special key (0 first), else ' '.
void read_key(uint8_t& key, uint8_t& extended) {
  key = console::wait_key();
  extended = ' ';
  if (key == 0) extended = console::wait_key();
}

// The position of the next entry after p whose name begins with the letter
// (no wrap: n when none).
int search_from(int p, uint8_t letter) {
  const int n = entry_count();
  for (;;) {
    ++p;
    if (p >= n) return n;
    const std::string& name = chooser().entries[static_cast<size_t>(p)].name;
    if (!name.empty() &&
        platform::upper_char(static_cast<uint8_t>(name[0])) == platform::upper_char(letter))
      return p;
  }
}

bool shift_held() {
  return (console::held_modifiers() & platform::mod_shift) != 0;
}

bool on_entry(int p) {
  return p >= 0 && p < entry_count();
}

// One step down; with Shift held the entry left and the entry reached are
// marked (a buzz when the entry left was not marked yet).
int move_down(int p) {
  const bool shift = shift_held();
  if (shift && on_entry(p)) {
    file_entry& e = chooser().entries[static_cast<size_t>(p)];
    if (!e.marked) speech::buzz();
    e.marked = true;
    draw_entry(p);
  }
  ++p;
  if (shift && on_entry(p)) {
    chooser().entries[static_cast<size_t>(p)].marked = true;
    draw_entry(p);
  }
  return p;
}

// One step up; with Shift held the entry left is unmarked (a click when it
// was marked).
int move_up(int p) {
  if (shift_held() && on_entry(p)) {
    file_entry& e = chooser().entries[static_cast<size_t>(p)];
    if (e.marked) speech::click();
    e.marked = false;
    draw_entry(p);
  }
  return p - 1;
}

// Browses the list from a position: -2 for Tab, -1 for Esc (or Enter off
// the list), else the position chosen.
int browse(int position) {
  chooser_state& c = chooser();
  const int n = entry_count();
  uint8_t key = 0;
  for (;;) {
    position = std::clamp(position, 0, n - 1);
    scroll_to(position, true);
    uint8_t letter = ' ';
    key = console::key::say_field;  // no key yet: the browse does nothing for it
    uint8_t extended = ' ';
    bool ending = false;
    for (;;) {
      if (position >= 0 && position < n) draw_entry(position);
      if (key == 0) {
        switch (extended) {
          case console::key::f5: {
            // The next byte is the letter; a special key's code is dropped
            // (its 0 is then searched for, and no name begins with it).
            letter = console::wait_key();
            if (letter == 0) console::wait_key();
            position = search_from(position, letter);
            break;
          }
          case console::key::ctrl_f5:
            position = search_from(position, letter);
            break;
          case console::key::home:
          case console::key::ctrl_page_up:
            if (shift_held()) {
              position = std::min(position, n - 1);
              for (int i = 0; i <= position; ++i) c.entries[static_cast<size_t>(i)].marked = false;
              speech::buzz();
              draw_page();
            }
            position = 0;
            break;
          case console::key::end:
          case console::key::ctrl_page_down:
            if (shift_held()) {
              for (int i = std::max(position, 0); i < n; ++i)
                c.entries[static_cast<size_t>(i)].marked = true;
              speech::buzz();
              draw_page();
            }
            position = n - 1;
            break;
          case console::key::up:
            position = move_up(position);
            break;
          case console::key::page_up:
            for (int i = 0; i < 10; ++i) position = move_up(position);
            break;
          case console::key::down:
            position = move_down(position);
            break;
          case console::key::page_down:
            for (int i = 0; i < 10; ++i) position = move_down(position);
            break;
          case console::key::left:
          case console::key::right:
            break;
          default:
            ending = true;
            break;
        }
      } else if (key == ' ' || key == '+' || key == '-') {
        if (position >= 0 && position < n) {
          file_entry& e = c.entries[static_cast<size_t>(position)];
          e.marked = key == ' ' ? !e.marked : key == '+';
        }
      } else if (key == '*' || key == '/') {
        for (file_entry& e : c.entries) e.marked = key == '*';
        draw_page();
      } else if (key == console::key::say_field) {
        // nothing: the first pass of a step
      } else if (key == console::key::await_key) {
        while (!console::key_available()) console::wait_for_message();
      } else {
        ending = true;
      }
      position = std::clamp(position, -1, n);
      if (position == -1 || position == n) {
        speech::buzz();
        scroll_to(position, false);
        console::set_cursor(c.right, c.bottom);
      } else {
        scroll_to(position, false);
        if (!ending) {
          highlight(position);
          const file_entry& e = c.entries[static_cast<size_t>(position)];
          if (key == 0 && extended == console::key::right) {
            speech::spell(e.name);
          } else if (key == 0 && extended == console::key::left) {
            speech::spell(e.short_name);
          } else {
            if (e.marked) speech::buzz();
            speech::speak_text(e.name);
          }
        }
      }
      if (ending) break;
      while (speech::is_speaking() && !console::key_available()) console::wait_for_message();
      read_key(key, extended);
    }
    if (key == console::key::esc || key == console::key::tab || key == console::key::enter) break;
  }
  if (key == console::key::tab) return -2;
  if (key == console::key::esc || position < 0 || position >= n) return -1;
  highlight(position);
  console::set_fore_colour(15);
  return position;
}

bool is_folder(const std::string& raw) {
  struct stat st;
  return ::stat(raw.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string trimmed(const std::string& s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

}  // namespace

std::string fold_name(const std::string& name) {
  std::string out = name;
  for (char& ch : out) {
    const uint8_t c = static_cast<uint8_t>(ch);
    ch = c >= 128 ? static_cast<char>(sort_fold[c - 128]) : platform::upper_char(ch);
  }
  return out;
}

namespace {

int compare_folded(const std::string& a, const std::string& b) {
  const std::string fa = fold_name(a);
  const std::string fb = fold_name(b);
  const size_t n = std::min(fa.size(), fb.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<uint8_t>(fa[i]);  // folded names are upper case already
    const auto y = static_cast<uint8_t>(fb[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (fa.size() == fb.size()) return 0;
  return fa.size() < fb.size() ? -1 : 1;
}

std::string extension_of(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : platform::upper_text(name.substr(dot + 1));
}

}  // namespace

int compare_entries(const file_entry& a, const file_entry& b, int sort_key) {
  switch (sort_key) {
    case sort_by_extension: {
      const int c = extension_of(a.name).compare(extension_of(b.name));
      if (c != 0) return c < 0 ? -1 : 1;
      return compare_folded(a.name, b.name);
    }
    case sort_by_size:
      return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    case sort_by_time:
      return a.time < b.time ? -1 : a.time > b.time ? 1 : 0;
    default:
      return compare_folded(a.name, b.name);
  }
}

std::vector<file_entry> list_entries(const std::string& folder, const std::string& mask,
                                     uint32_t attribute) {
  std::vector<file_entry> out;
  // A mask may hold several patterns separated by ";" ("*.svx;*.pgn").
  std::vector<std::string> patterns;
  size_t start = 0;
  for (;;) {
    const size_t end = mask.find(';', start);
    const std::string part = mask.substr(start, end == std::string::npos ? end : end - start);
    patterns.push_back(
        part + (part.find('.') != std::string::npos ? std::string("*") : std::string("*.*")));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const std::string dir_raw = folder.empty() ? "." : folder;
  DIR* dir = ::opendir(dir_raw.c_str());
  if (dir == nullptr) return out;
  while (const dirent* d = ::readdir(dir)) {
    const std::string raw = d->d_name;
    // "." and ".." are never listed; hidden names neither.
    if (raw.empty() || raw[0] == '.') continue;
    struct stat st;
    if (::stat((dir_raw + "/" + raw).c_str(), &st) != 0) continue;
    uint32_t attrs = 0;
    if (S_ISDIR(st.st_mode)) {
      attrs |= attribute_folder;
    } else if (S_ISREG(st.st_mode)) {
      attrs |= attribute_archive;
      if (::access((dir_raw + "/" + raw).c_str(), W_OK) != 0) attrs |= attribute_read_only;
    } else {
      continue;
    }
    const bool listed =
        (attribute & attrs) == attribute ||
        ((attrs & (attribute_folder | attribute_volume)) == 0 && attribute == attribute_archive);
    if (!listed) continue;
    const std::string name = shown_name(raw);
    if (std::none_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return pattern_match(p, name); })) {
      continue;
    }
    out.push_back({static_cast<int64_t>(st.st_mtime), static_cast<int64_t>(st.st_size), attrs, name,
                   raw, name, false});
  }
  ::closedir(dir);
  return out;
}

std::string browse_directory(int left, int top, int right, int bottom, const std::string& pattern,
                             uint32_t attribute, int sort_key) {
  chooser_state& c = chooser();
  const std::string old_raw = current_folder_raw();
  c.listed_nothing = true;
  const size_t slash = pattern.rfind('/');
  const std::string dir_part = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (!dir_part.empty() && ::chdir(file_system_path(dir_part).c_str()) != 0) return "";
  const std::string d_raw = current_folder_raw();
  c.entries = list_entries(".", mask, attribute);
  if (c.entries.empty()) {
    if (::chdir(old_raw.c_str()) != 0) return "";
    return "";
  }
  c.listed_nothing = false;
  std::sort(c.entries.begin(), c.entries.end(),
            [sort_key](const file_entry& a, const file_entry& b) {
              return compare_entries(a, b, sort_key) < 0;
            });
  // The list stays inside the text window and never writes its last cell.
  const console::text_window_rect& w = console::text_window();
  const int window_width = w.right - w.left + 1;
  right = std::min(right, window_width);
  bottom = std::min(bottom, window_last_row());
  if (right == window_width && bottom == window_last_row()) --right;
  left = std::clamp(left, 1, right);
  top = std::clamp(top, 1, bottom);
  c.left = left;
  c.top = top;
  c.right = right;
  c.bottom = bottom;
  c.width = right - left + 1;
  c.top_index = 0;
  c.bottom_index = bottom - top;
  c.row_prefix = bottom > top ? " " : "";
  c.saved_attribute = console::current_attribute();
  c.saved_column = console::cursor_column();
  c.saved_row = console::cursor_row();
  c.saved = save_rectangle(left, top, right, bottom);
  const int chosen = browse(0);
  std::string result;
  if (chosen == -2) {
    result = "@TAB@";
  } else if (chosen >= 0) {
    const file_entry& e = c.entries[static_cast<size_t>(chosen)];
    result = e.name;
    std::string raw = e.raw_name;
    if (d_raw != old_raw) {
      const std::string d_shown = shown_name(d_raw);
      result = d_shown + (d_shown.empty() || d_shown.back() != '/' ? "/" : "") + result;
      raw = d_raw + (d_raw.empty() || d_raw.back() != '/' ? "/" : "") + raw;
    }
    c.chosen_shown = result;
    c.chosen_raw = raw;
  }
  c.entries.clear();
  restore_rectangle(c.saved);
  c.saved = saved_rectangle{};
  console::current_attribute() = c.saved_attribute;
  console::set_cursor(c.saved_column, c.saved_row);
  if (::chdir(old_raw.c_str()) != 0) return "";
  return result;
}

std::string file_system_path(const std::string& name) {
  const chooser_state& c = chooser();
  if (!c.chosen_shown.empty()) {
    if (name == c.chosen_shown) return c.chosen_raw;
    if (c.chosen_shown.find('/') == std::string::npos && name.size() > c.chosen_shown.size() &&
        name.compare(name.size() - c.chosen_shown.size(), std::string::npos, c.chosen_shown) == 0 &&
        name[name.size() - c.chosen_shown.size() - 1] == '/') {
      return platform::w1252_to_utf8(name.substr(0, name.size() - c.chosen_shown.size())) +
             c.chosen_raw;
    }
  }
  return platform::w1252_to_utf8(name);
}

std::string choose_file_name(int rows, const std::string& default_mask) {
  for (;;) {
    std::string s;
    const int key =
        edit_field_to_eol(s, console::cursor_column(), console::cursor_row(), 255, true);
    if (key == console::key::esc) return "";
    if (key == console::key::enter && s.empty()) return "";
    s = trimmed(s);
    if (!s.empty() && is_folder(file_system_path(s)) && s.back() != '/') s += "/";
    const size_t slash = s.rfind('/');
    const std::string d = slash == std::string::npos ? "" : s.substr(0, slash + 1);
    if (s.empty()) s = default_mask;
    if (key != console::key::enter || s.find('*') != std::string::npos) {
      s = browse_directory(console::cursor_column(), console::cursor_row(), 80,
                           rows + console::cursor_row() - 1, s, attribute_archive, sort_by_name);
      // No list to show (nothing matches, or the folder cannot be entered):
      // a buzz, and the name is asked again, so that looking for files in
      // an empty folder does not give up the save.
      if (s.empty() && chooser().listed_nothing) {
        speech::buzz();
        continue;
      }
    }
    if (s != "@TAB@") return s.find('/') != std::string::npos ? s : d + s;
    speech::click();
    speech::click();
  }
}

}  // namespace dialogs
