// screen_review: reading the console screen at leisure (see screen_review.h).
#include "dialogs/screen_review.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/braille_display.h"
#include "console/clipboard.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace dialogs {

// The review loop, one key at a time:
//
//   buzz, position := console cursor ----------------------------------+
//        v                                                              |
//   +-> caret to the position, read a key (0 -> read its code)          |
//   |      |  Esc ------------------------------------------------------+--> buzz, buzz,
//   |      v                                                                cursor back
//   |   act (movement, reading, search, go-to, copy, two-key command)
//   |      v
//   +-- clamp: column 1 ... 80 (81 only when reached by Right or a move),
//       row 1 ... 25, each clamp with the boundary signal
//
// Two-key commands: a first letter I (from the start), T or L (all), F (to
// the end), then T (screen), L (line) or C (field).

namespace {

constexpr int last_row = 25;        // rows of the review
constexpr int last_column = 80;     // columns with a cell; 81 is the place after
constexpr int extra_run_ticks = 3;  // at most this many ticks after a long run

// The review's state: the position while a review runs, and the search.
struct review_state {
  int row = 1;              // review row 1 ... 25
  int column = 1;           // review column 1 ... 81
  std::string search_text;  // the last text searched for (kept between reviews)
};

review_state& rs() {
  static review_state s;
  return s;
}

// ---------------------------------------------------------------------------
// Cells and character classes.

uint8_t review_char(int row, int column) {
  if (row < 1 || row > last_row || column < 1 || column > last_column) return ' ';
  return console::char_at(column, row);
}

uint8_t review_attr(int row, int column) {
  if (row < 1 || row > last_row || column < 1 || column > last_column) return 0;
  return console::attr_at(column, row);
}

uint8_t here() {
  return review_char(rs().row, rs().column);
}

bool is_word_char(uint8_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  static constexpr uint8_t accented[] = {0xE0, 0xE1, 0xE2, 0xE3, 0xE7, 0xE9, 0xEA, 0xED, 0xF1,
                                         0xF3, 0xF4, 0xF5, 0xFA, 0xC0, 0xC1, 0xC2, 0xC3, 0xC7,
                                         0xC9, 0xCA, 0xCD, 0xD1, 0xD3, 0xD4, 0xD5, 0xDA};
  return std::find(std::begin(accented), std::end(accented), c) != std::end(accented);
}

bool is_consonant_char(uint8_t c) {
  c = platform::upper_char(c);
  return c >= 'B' && c <= 'Z' && c != 'E' && c != 'I' && c != 'O' && c != 'U';
}

bool is_field_separator(uint8_t c) {
  return c == '!' || c == ':' || c == '?' || c == '|' || (c >= 176 && c <= 223);
}

bool is_ascii_letter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The caret to the position; the braille display shows the reviewed line
// (its trailing blanks left out) with the caret under the position.
void place_caret() {
  console::set_cursor(rs().column, rs().row);
  std::string line;
  for (int column = 1; column <= last_column; ++column)
    line.push_back(static_cast<char>(review_char(rs().row, column)));
  line.erase(line.find_last_not_of(' ') + 1);
  console::show_on_braille(line, rs().column - 1);
}

// Boundary, tick, boundary: a key the review does not know.
void error_pattern() {
  speech::buzz();
  speech::click();
  speech::buzz();
}

// ---------------------------------------------------------------------------
// Line, word and field movement.

void end_of_line() {
  review_state& s = rs();
  int last = last_column;
  while (last >= 1 && review_char(s.row, last) == ' ') --last;
  s.column = last + 1;
}

void previous_word() {
  review_state& s = rs();
  do --s.column;
  while (s.column >= 1 && here() == ' ');
  if (s.column < 1) {
    speech::buzz();
    s.column = 1;
    return;
  }
  while (s.column >= 1 && here() != ' ') --s.column;
  if (s.column >= 1)
    speech::click();
  else
    speech::buzz();
  ++s.column;
}

void next_word() {
  review_state& s = rs();
  while (s.column <= last_column && here() != ' ') ++s.column;
  while (s.column <= last_column && here() == ' ') ++s.column;
  if (s.column <= last_column) {
    speech::click();
  } else {
    speech::buzz();
    end_of_line();
  }
}

// The first (or, backwards, the last) cell of the screen holding an ASCII
// letter; the position stays when there is none.
void letter_on_screen(bool first) {
  review_state& s = rs();
  for (int i = 0; i < last_row * last_column; ++i) {
    const int cell = first ? i : last_row * last_column - 1 - i;
    const int row = cell / last_column + 1;
    const int column = cell % last_column + 1;
    const uint8_t c = platform::upper_char(review_char(row, column));
    if (c >= 'A' && c <= 'Z') {
      s.row = row;
      s.column = column;
      return;
    }
  }
}

// The field around the position: same attribute, no separator. A separator
// at the position gives an empty field (start = column + 1, end = column - 1).
void field_bounds(int& start, int& end) {
  const review_state& s = rs();
  if (is_field_separator(here())) {
    start = s.column + 1;
    end = s.column - 1;
    return;
  }
  const uint8_t attr = review_attr(s.row, s.column);
  auto inside = [&](int column) {
    return review_attr(s.row, column) == attr && !is_field_separator(review_char(s.row, column));
  };
  start = s.column;
  while (start > 1 && inside(start - 1)) --start;
  end = s.column;
  while (end < last_column && inside(end + 1)) ++end;
}

void next_field() {
  int start, end;
  field_bounds(start, end);
  rs().column = end + 2;
  if (rs().column <= last_column)
    speech::click();
  else
    end_of_line();
}

void previous_field() {
  int start, end;
  field_bounds(start, end);
  rs().column = start - 2;
  speech::click();
}

// ---------------------------------------------------------------------------
// Reading.

// Reads the word at the position and moves past it. Blanks are skipped up to
// column 80; a word that begins in column 80 is read too. A run of one
// repeated mark reads as at most three of it, followed by one tick for each
// further character (at most three ticks).
void read_word() {
  review_state& s = rs();
  while (here() == ' ' && s.column < last_column) ++s.column;
  if (s.column > last_column || (s.column == last_column && here() == ' ')) return;
  std::string text;
  do {
    place_caret();
    text += static_cast<char>(here());
    ++s.column;
  } while (s.column <= last_column && is_word_char(here()));
  int extra = 0;
  if (text.size() == 1) {
    const uint8_t x = static_cast<uint8_t>(text[0]);
    while (s.column <= last_column && here() == x) {
      ++s.column;
      if (text.size() < 3)
        text += static_cast<char>(x);
      else
        ++extra;
    }
  }
  if (text.size() > 1 && std::all_of(text.begin(), text.end(), [](char c) {
        return is_consonant_char(static_cast<uint8_t>(c));
      })) {
    speech::spell(text);
  } else {
    speech::speak_text(text);
  }
  for (int i = 0; i < std::min(extra, extra_run_ticks) && !console::key_available(); ++i)
    speech::click();
}

// Reads from (r1, c1) to (r2, c2); keep brings the position back afterwards.
void read_span(int r1, int c1, int r2, int c2, bool keep) {
  review_state& s = rs();
  if (r1 == r2 && c2 < c1) {
    speech::buzz();
    return;
  }
  const int saved_row = s.row;
  const int saved_column = s.column;
  s.column = c1;
  for (int r = r1; r <= r2; ++r) {
    s.row = r;
    const int last = r == r2 ? c2 : last_column;
    if (speech::engine_active()) {
      std::string text;
      for (int c = std::max(s.column, 1); c <= last; ++c)
        text += static_cast<char>(review_char(r, c));
      place_caret();
      speech::speak_text(text);
    } else {
      while (s.column <= last && !console::key_available()) {
        read_word();
        while (s.column <= last && here() == ' ') ++s.column;
      }
    }
    if (console::key_available()) break;
    s.column = 1;
    speech::click();
  }
  speech::is_speaking();
  if (c2 >= last_column) end_of_line();
  if (keep) {
    s.row = saved_row;
    s.column = saved_column;
  }
}

void read_line() {
  read_span(rs().row, 1, rs().row, last_column, true);
}

// A span command: from the start (I), all (T) or to the end (F) of the
// screen (T), the line (L) or the field (C).
void span_command(uint8_t first, uint8_t second) {
  const review_state& s = rs();
  const int row = s.row;
  const int column = s.column;
  int start = 0, end = 0;
  if (second == 'C') field_bounds(start, end);
  switch (first) {
    case 'I':
      if (second == 'T') read_span(1, 1, row, column - 1, false);
      if (second == 'L') read_span(row, 1, row, column - 1, true);
      if (second == 'C') read_span(row, start, row, column, true);
      break;
    case 'T':
      if (second == 'T') read_span(1, 1, last_row, last_column, false);
      if (second == 'L') read_span(row, 1, row, last_column, true);
      if (second == 'C') read_span(row, start, row, end, true);
      break;
    default:
      if (second == 'T') read_span(row, column, last_row, last_column, false);
      if (second == 'L') read_span(row, column, row, last_column, true);
      if (second == 'C') read_span(row, column, row, end, true);
      break;
  }
}

// A typed letter starts a two-key command (L counts as T); a first letter
// other than I, T, L, F gives the error pattern at once.
void two_key_command(uint8_t first) {
  first = platform::upper_char(first);
  if (first == 'L') first = 'T';
  if (first != 'I' && first != 'T' && first != 'F') {
    error_pattern();
    return;
  }
  const uint8_t second = platform::upper_char(console::wait_key());
  if (second != 'T' && second != 'L' && second != 'C') {
    error_pattern();
    return;
  }
  span_command(first, second);
}

// ---------------------------------------------------------------------------
// Go to, search, copy.

void go_to() {
  speech::speak_text("Entre linha e coluna");
  int digits[4];
  for (int& d : digits) {
    const uint8_t k = console::wait_key();
    if (k < '0' || k > '9') {
      speech::buzz();
      speech::buzz();
      return;
    }
    speech::speak_char(k);
    d = k - '0';
  }
  rs().row = digits[0] * 10 + digits[1];
  rs().column = digits[2] * 10 + digits[3];
}

// Searches search_text from the cell after the position to the end of the
// screen (exact bytes).
void search() {
  review_state& s = rs();
  if (!s.search_text.empty()) {
    for (int row = std::max(s.row, 1); row <= last_row; ++row) {
      std::string line;
      for (int c = 1; c <= last_column; ++c) line += static_cast<char>(review_char(row, c));
      const size_t from = row == s.row ? static_cast<size_t>(std::max(s.column, 0)) : 0;
      const size_t at = from <= line.size() ? line.find(s.search_text, from) : std::string::npos;
      if (at != std::string::npos) {
        s.row = row;
        s.column = static_cast<int>(at) + 1;
        speech::click();
        return;
      }
    }
  }
  speech::buzz();
  speech::buzz();
}

void ask_and_search() {
  review_state& s = rs();
  speech::speak_text("Qual texto");
  s.search_text.clear();
  for (;;) {
    const uint8_t k = console::wait_key();
    if (k == console::key::esc) return;
    if (k == console::key::enter) break;
    if (k == console::key::backspace) {
      if (!s.search_text.empty()) {
        speech::speak_sound("_DEL");
        speech::speak_char(static_cast<uint8_t>(s.search_text.back()));
        s.search_text.pop_back();
      }
    } else {
      s.search_text += static_cast<char>(k);
      speech::speak_char(k);
    }
  }
  search();
}

// Rows 1 ... 25, each 80 characters and CR LF.
void copy_screen() {
  std::string text;
  for (int row = 1; row <= last_row; ++row) {
    for (int c = 1; c <= last_column; ++c) text += static_cast<char>(review_char(row, c));
    text += "\r\n";
  }
  console::clipboard_put(text);
}

void say_position() {
  speech::speak_text(std::to_string(rs().row) + " " + std::to_string(rs().column));
}

// ---------------------------------------------------------------------------
// Keys.

// An extended key (0, code).
void act_extended(uint8_t code) {
  review_state& s = rs();
  switch (code) {
    case console::key::right:
      if (s.column <= last_column + 1)
        speech::speak_char(here());
      else
        speech::buzz();
      ++s.column;
      break;
    case console::key::left:
      if (s.column > 1)
        speech::speak_char(review_char(s.row, s.column - 1));
      else
        speech::buzz();
      --s.column;
      break;
    case console::key::home:
      s.column = 1;
      break;
    case console::key::end:
      end_of_line();
      break;
    case console::key::up:
      --s.row;
      s.column = 1;
      if (s.row >= 1) {
        read_line();
      } else {
        speech::buzz();
        s.row = 1;
      }
      break;
    case console::key::down:
      ++s.row;
      s.column = 1;
      speech::click();
      if (s.row <= last_row) {
        read_line();
      } else {
        speech::buzz();
        s.row = last_row;
      }
      break;
    case console::key::page_up:
      s.row = 1;
      s.column = 1;
      read_line();
      break;
    case console::key::page_down:
      s.row = last_row;
      s.column = 1;
      read_line();
      break;
    case console::key::ctrl_page_up:
      letter_on_screen(true);
      read_line();
      break;
    case console::key::ctrl_page_down:
      letter_on_screen(false);
      read_line();
      break;
    case console::key::ctrl_left:
      previous_word();
      break;
    case console::key::ctrl_right:
      next_word();
      break;
    case console::key::f1:
      if (!(speech::engine_active() && console::key_available())) read_word();
      if (s.column >= last_column) {
        speech::click();
        end_of_line();
      }
      break;
    case console::key::ctrl_f1:
      span_command('T', 'C');
      break;
    case console::key::shift_tab:
      previous_field();
      break;
    case console::key::f5:
      ask_and_search();
      break;
    case console::key::ctrl_f5:
      search();
      break;
    case console::key::f6:
      go_to();
      break;
    default:
      error_pattern();
      break;
  }
}

// An ordinary key; true for Esc.
bool act_ordinary(uint8_t key) {
  review_state& s = rs();
  switch (key) {
    case console::key::esc:
      return true;
    case console::key::backspace:
      act_extended(console::key::left);
      break;
    case console::key::tab:
      // The console types Tab for Shift+Tab as well: Shift held tells them apart.
      if (console::held_modifiers() & platform::mod_shift)
        previous_field();
      else
        next_field();
      break;
    case console::key::space:
      read_line();
      break;
    case console::key::enter:
      ++s.row;
      s.column = 1;
      speech::click();
      break;
    case console::key::ctrl_k:
    case console::key::ctrl_l:
      say_position();
      break;
    case console::key::ctrl_c:
      copy_screen();
      break;
    default:
      if (is_ascii_letter(key))
        two_key_command(key);
      else
        error_pattern();
      break;
  }
  return false;
}

// The clamps after each key, each with the boundary signal (which also
// drops the keys typed ahead).
void clamp() {
  review_state& s = rs();
  if (s.column < 1) {
    speech::buzz();
    s.column = 1;
  }
  if (s.column > last_column + 1) {
    speech::buzz();
    s.column = last_column;
  }
  if (s.row < 1) {
    speech::buzz();
    s.row = 1;
  }
  if (s.row > last_row) {
    speech::buzz();
    s.row = last_row;
  }
}

}  // namespace

void screen_review() {
  review_state& s = rs();
  speech::buzz();
  s.row = console::cursor_row();
  s.column = console::cursor_column();
  const int entry_row = s.row;
  const int entry_column = s.column;
  for (;;) {
    place_caret();
    const uint8_t key = console::wait_key();
    if (key == 0) {
      act_extended(console::wait_key());
    } else if (act_ordinary(key)) {
      break;
    }
    clamp();
  }
  speech::buzz();
  speech::buzz();
  console::set_cursor(entry_column, entry_row);
}

const std::string& review_search_text() {
  return rs().search_text;
}

}  // namespace dialogs
