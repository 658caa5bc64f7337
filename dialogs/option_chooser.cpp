// option_chooser: the option chooser (see option_chooser.h).
//
// The choosing loop, with cur the current entry (0 and n + 1 are the places
// before the first and after the last entry, where nothing is highlighted):
//
//   draw all -> [body: unhighlight cur, act on key, clamp, highlight + speak
//                cur (or buzz outside 1..n)] -> done? -> read key -> body ...
#include "dialogs/option_chooser.h"

#include <algorithm>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace dialogs {

namespace {

// The one option box.
struct option_box {
  int column = 1;                     // box_column: first column of the entries
  int row = 1;                        // box_row: screen row of the first visible entry
  int width = 1;                      // box_width: characters shown per entry
  int first_visible = 1;              // entry shown on box_row
  std::vector<option_entry> entries;  // entries 1 ... option_count
  int saved_column = 1;               // cursor at open_option_box
  int saved_row = 1;
  uint8_t saved_attribute = 0;       // current_attribute at open_option_box
  saved_rectangle saved;             // the screen under the box
  option_speaker speaker = nullptr;  // says a reached entry (nullptr: sound or text)
  int start = 1;                     // the entry the choice starts on
};

option_box& box() {
  static option_box b;
  return b;
}

int option_count() {
  return static_cast<int>(box().entries.size());
}

void write_text(const std::string& text) {
  console::console_output(text);
}

// The entry's text padded with blanks and cut to the box width.
std::string padded(const std::string& text, int width) {
  std::string s = text + std::string(81, ' ');
  return s.substr(0, static_cast<size_t>(std::max(0, width)));
}

// The entry's text cut to the box width (highlighting never writes beyond
// the box, outside the rectangle that is restored).
std::string in_box(const std::string& text) {
  return text.substr(0, static_cast<size_t>(std::max(0, box().width)));
}

void draw_all() {
  option_box& b = box();
  const int last = window_last_row();
  for (int i = 1; i <= option_count(); ++i) {
    const int r = b.row + i - b.first_visible;
    if (r < b.row) continue;
    if (r > last) break;
    console::set_cursor(b.column, r);
    console::set_fore_colour(15);
    write_text(padded(b.entries[i - 1].text, b.width));
  }
}

void keep_visible(int cur) {
  option_box& b = box();
  int f = b.first_visible;
  if (cur >= 1 && cur < f) {
    f = cur;
  } else {
    while (b.row + cur - f > window_last_row()) ++f;
  }
  if (f != b.first_visible) {
    b.first_visible = f;
    draw_all();
  }
}

bool is_search_key(uint8_t k) {
  const uint8_t u = platform::upper_char(k);
  return (u >= 1 && u <= 26) || u == '*' || u == '+' || u == '-' || u == '/' ||
         (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z');
}

// The text without its leading blanks.
std::string without_leading_blanks(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

}  // namespace

int window_last_row() {
  const console::text_window_rect& w = console::text_window();
  return std::min(25, w.bottom - w.top + 1);
}

saved_rectangle save_rectangle(int left, int top, int right, int bottom) {
  saved_rectangle r;
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      r.chars.push_back(console::char_at(x, y));
      r.attrs.push_back(console::attr_at(x, y));
    }
  }
  return r;
}

void restore_rectangle(const saved_rectangle& rect) {
  int previous = 255;
  size_t k = 0;
  for (int y = rect.top; y <= rect.bottom; ++y) {
    console::set_cursor(rect.left, y);
    std::string run;
    for (int x = rect.left; x <= rect.right; ++x, ++k) {
      const uint8_t a = rect.attrs[k];
      if (a != previous) {
        write_text(run);
        run.clear();
        console::set_fore_colour(a & 15);
        console::set_back_colour(a >> 4);
        previous = a;
      }
      run.push_back(static_cast<char>(rect.chars[k]));
    }
    write_text(run);
  }
}

void reserve_lines(int n) {
  const int column = console::cursor_column();
  write_text(std::string(static_cast<size_t>(std::max(0, n)), '\n'));
  console::set_cursor(column, console::cursor_row() - n);
}

void open_option_box(int column, int row, int width, uint8_t colour, int height) {
  option_box& b = box();
  b.saved_column = console::cursor_column();
  b.saved_row = console::cursor_row();
  // The screen's 80 columns, or the text window's when it is narrower.
  const console::text_window_rect& w = console::text_window();
  const int right_edge = std::min(80, w.right - w.left + 1);
  if (column + width > right_edge) column = right_edge - width;
  if (column < 1) column = 1;
  const int last = window_last_row();
  if (row + height > last) row = last - height + 1;
  if (row < 1) row = 1;
  b.saved_attribute = console::current_attribute();
  console::set_back_colour(colour);
  b.column = column;
  b.row = row;
  b.width = width;
  b.first_visible = 1;
  b.entries.clear();
  b.speaker = nullptr;
  b.start = 1;
  b.saved = save_rectangle(column, row, column + width - 1, std::min(row + height - 1, last));
}

void set_option_speaker(option_speaker speaker) {
  box().speaker = speaker;
}

void set_option_start(int number) {
  box().start = number;
}

void add_option(const std::string& sound_key, const std::string& text) {
  box().entries.push_back({option_count() + 1, sound_key, text});
}

int option_box_column() {
  return box().column;
}

int option_box_row() {
  return box().row;
}

const std::vector<option_entry>& option_entries() {
  return box().entries;
}

int run_option_box() {
  option_box& b = box();
  int cur = b.start >= 1 && b.start <= option_count() ? b.start : 1;
  uint8_t k = ' ';
  uint8_t e = ' ';
  bool done = false;
  draw_all();
  keep_visible(cur);
  for (;;) {
    console::set_cursor(b.column, b.row + cur - b.first_visible);
    if (cur >= 1 && cur <= option_count()) {
      console::set_fore_colour(15);
      write_text(in_box(b.entries[cur - 1].text));
    }
    if (k == 0) {
      switch (e) {
        case console::key::down:
        case console::key::tab:  // the byte of Tab after 0: no key queues it, it moves down
          ++cur;
          break;
        case console::key::up:
          --cur;
          break;
        case console::key::home:
        case console::key::ctrl_page_up:
          cur = 1;
          break;
        case console::key::end:
        case console::key::ctrl_page_down:
          cur = option_count();
          break;
        case console::key::page_up:
          cur -= 10;
          break;
        case console::key::page_down:
          cur += 10;
          break;
        default:
          break;
      }
    } else if (k == console::key::enter || k == console::key::esc) {
      done = true;
    } else if (k == console::key::await_key) {
      while (!console::key_available()) console::wait_for_message();
    } else if (is_search_key(k)) {
      if (cur > option_count()) cur = 0;
      for (;;) {
        ++cur;
        if (cur > option_count()) break;
        const std::string t = without_leading_blanks(b.entries[cur - 1].text);
        if (!t.empty() &&
            platform::upper_char(static_cast<uint8_t>(t[0])) == platform::upper_char(k))
          break;
      }
    }
    if (cur < 0) cur = 0;
    if (cur > option_count()) cur = option_count() + 1;
    if (cur < 1 || cur > option_count()) {
      speech::buzz();
    } else if (k != console::key::esc && k != console::key::enter) {
      keep_visible(cur);
      const int r = b.row + cur - b.first_visible;
      const option_entry& entry = b.entries[cur - 1];
      console::set_cursor(b.column, r);
      console::set_fore_colour(14);
      write_text(in_box(entry.text));
      console::set_cursor(b.column, r);
      if (k == 0 && e == console::key::right) {
        speech::spell(entry.text);
      } else if (b.speaker) {
        b.speaker(entry);
      } else if (!entry.sound_key.empty() && speech::sound_exists(entry.sound_key)) {
        speech::speak_sound(entry.sound_key);
      } else {
        speech::speak_text(entry.text);
      }
    }
    if (done) break;
    k = console::wait_key();
    e = ' ';
    speech::stop_speech();
    if (k == 0) e = console::wait_key();
  }
  int result = 0;
  if (cur >= 1 && cur <= option_count() && k != console::key::esc) {
    console::set_cursor(b.column, b.row + cur - b.first_visible);
    console::set_fore_colour(14);
    write_text(in_box(b.entries[cur - 1].text));
    console::set_fore_colour(15);
    result = b.entries[cur - 1].number;
  }
  console::set_cursor(1, std::min(window_last_row(), b.row + option_count()));
  b.entries.clear();
  restore_rectangle(b.saved);
  b.saved = saved_rectangle{};
  console::current_attribute() = b.saved_attribute;
  console::set_cursor(b.saved_column, b.saved_row);
  return result;
}

}  // namespace dialogs
