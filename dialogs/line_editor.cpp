// line_editor: the line editor with speech (see line_editor.h).
#include "dialogs/line_editor.h"

#include <algorithm>
#include <string>

#include "console/braille_display.h"
#include "console/clipboard.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "dialogs/open_target.h"
#include "dialogs/screen_review.h"
#include "platform/display.h"
#include "platform/text.h"
#include "speech/speaker.h"
#include "speech/speed_steps.h"
#include "speech/time_words.h"

namespace dialogs {

// ---------------------------------------------------------------------------
// The line editor with speech.
//
// One call's state machine, per key read:
//
//   read key --stop_speech--> 0? --> extended code --(Ctrl+Alt+Q/W/E)--> next key as ordinary
//        |                      \--> extended: Shift starts/keeps the selection,
//        |                           act, Shift moves the selection end
//        \--> ordinary: drop the selection (not for Ctrl+C, Ctrl+V, say_field,
//                     await_key), act
//   an exit key ends the loop with its code.

namespace {

// Read after each key of edit_field to get the held modifiers; set_key_modifiers_query replaces
// it, and a null query puts console::held_modifiers back.
key_modifiers_fn modifiers_query = console::held_modifiers;

// One editing call.
struct editor {
  // Kept exactly max_len bytes long, so positions 1 .. max_len always index it; each edit that
  // grows or shrinks it pads or trims back to that length.
  std::string text;      // the field, padded with spaces to max_len
  int x = 1, y = 1;      // first cell of the field in the text window
  int max_len = 0;       // capacity
  int width = 0;         // visible columns
  bool editable = true;  // whether the text may be changed
  // max_len + 1 is the cell just past the field; at() gives a space there, so a cursor parked
  // there reads as blank.
  int cursor = 1;        // 1 .. max_len + 1
  int offset = 1;        // first visible position
  // A selection is the half-open range from the lower end up to, but not including, the higher
  // end: ends 3 and 5 cover positions 3 and 4. Equal nonzero ends mean no selection.
  int sel_start = 0;     // selection ends, 0 = no selection
  int sel_end = 0;
  // Cleared after every key in the loop, so first_key_rule only acts on the call's first key.
  bool first_key = true;   // the first key of the call is being handled
  // Taken after padding, so Ctrl+U restores a full-length field.
  std::string entry_text;  // the text at entry, for Ctrl+U
  int result = 0;          // the code that ends the call (0: go on)

  // Out-of-range positions such as 0 or max_len + 1 read as a space, which lets the word and item
  // scans step one past either end without a bounds check.
  uint8_t at(int pos) const {
    return pos >= 1 && pos <= max_len ? static_cast<uint8_t>(text[pos - 1]) : ' ';
  }
  bool has_selection() const { return sel_start > 0 && sel_end > 0 && sel_start != sel_end; }
  // The 1-based position of the last non-space, 0 when all blank: "ab" padded to 6 gives 2, so End
  // puts the cursor at 3.
  int last_non_blank() const {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
  }
  // resize both pads short text and cuts off the character that an insertion pushed past max_len.
  void pad() { text.resize(static_cast<size_t>(max_len), ' '); }
};

// W and Y count with the vowels here, so a run such as "XYZ" is spoken as a word by say_item
// rather than spelled.
bool is_consonant(uint8_t c) {
  c = platform::upper_char(c);
  return c >= 'B' && c <= 'Z' && c != 'E' && c != 'I' && c != 'O' && c != 'U' && c != 'W' &&
         c != 'Y';
}

// The visible part, the selection on background 8, the caret at the cursor.
void draw(editor& e) {
  // Scrolls so the caret stays in view; the cursor may sit on the column just after the last
  // visible cell. Width 10 and cursor 15 give offset 5 and the caret at x + 10.
  if (e.cursor < e.offset) e.offset = e.cursor;
  if (e.offset + e.width < e.cursor) e.offset = e.cursor - e.width;
  console::set_cursor(e.x, e.y);
  const int lo = std::min(e.sel_start, e.sel_end);
  const int hi = std::max(e.sel_start, e.sel_end);
  // Each selected cell switches to background 8 and then restores this attribute, so the
  // unselected cells keep the caller's colours.
  const uint8_t saved = console::current_attribute();
  for (int i = 0; i < e.width; ++i) {
    const int pos = e.offset + i;
    uint8_t c = e.at(pos);
    if (c < 32) c = ' ';
    const bool selected = e.has_selection() && pos >= lo && pos < hi;
    if (selected) console::set_back_colour(8);
    console::console_write_char(c);
    if (selected) console::current_attribute() = saved;
  }
  // Only a field narrower than 80 columns clears the rest of the line.
  if (e.width < 80) console::clear_to_end_of_line();
  console::set_cursor(e.x + e.cursor - e.offset, e.y);
  // The braille line gets the text without trailing blanks and a 0-based cursor.
  console::show_on_braille(e.text.substr(0, static_cast<size_t>(e.last_non_blank())), e.cursor - 1);
}

// Removes the character at the cursor (a space comes in at the end).
void delete_at(editor& e, bool with_sound) {
  // Erasing one byte and appending a space keeps the length at max_len; the characters after the
  // cursor shift left onto it.
  if (!e.editable || e.cursor > e.max_len) return;
  const uint8_t removed = e.at(e.cursor);
  e.text.erase(static_cast<size_t>(e.cursor - 1), 1);
  e.text += ' ';
  draw(e);
  // The "_DEL" sound is optional so delete_selection can play it once for a whole run.
  if (with_sound) speech::speak_sound("_DEL");
  speech::speak_char(removed);
}

// Deleting at a fixed cursor repeatedly works because each erase pulls the next character under
// it: ends 3 and 6 delete three characters at position 3.
void delete_selection(editor& e) {
  if (!e.editable) return;
  if (e.sel_start > e.sel_end) std::swap(e.sel_start, e.sel_end);
  e.cursor = e.sel_start;
  speech::speak_sound("_DEL");
  for (int i = e.sel_end - e.sel_start; i > 0; --i) delete_at(e, false);
  e.sel_end = e.sel_start;
}

// The insert makes the text max_len + 1 long and pad drops its last byte, so a full field loses
// its final character; at max_len + 1 the cursor has no cell and the key only buzzes.
void insert_char(editor& e, uint8_t c) {
  if (!e.editable) return;
  if (e.cursor > e.max_len) {
    speech::buzz();
    return;
  }
  e.text.insert(static_cast<size_t>(e.cursor - 1), 1, static_cast<char>(c));
  e.pad();
  ++e.cursor;
  draw(e);
  if (speech::echo_typed()) speech::speak_char(c);
}

// The first typed character replaces a proposed text (two clicks say so).
void first_key_rule(editor& e, uint8_t key, bool paste) {
  // Two clicks warn that text follows the cursor on the first key; only a printable key on an
  // editable field then blanks it, a control key leaves it. A paste always blanks the field.
  if (!e.first_key) return;
  bool rest_non_blank = false;
  for (int p = e.cursor; p <= e.max_len; ++p) rest_non_blank |= e.at(p) != ' ';
  if (paste) {
    speech::click();
    speech::click();
    e.text.assign(static_cast<size_t>(e.max_len), ' ');
    return;
  }
  if (!rest_non_blank) return;
  speech::click();
  speech::click();
  if (key >= 32 && e.editable) e.text.assign(static_cast<size_t>(e.max_len), ' ');
}

void copy(editor& e) {
  if (e.has_selection()) {
    const int lo = std::min(e.sel_start, e.sel_end);
    const int hi = std::max(e.sel_start, e.sel_end);
    console::clipboard_put(
        e.text.substr(static_cast<size_t>(lo - 1), static_cast<size_t>(hi - lo)));
  } else {
    // Without a selection the whole line, trailing blanks trimmed, goes to the clipboard with a CR
    // LF ending.
    console::clipboard_put(e.text.substr(0, static_cast<size_t>(e.last_non_blank())) + "\r\n");
  }
}

void paste(editor& e) {
  // The zeroed buffer of max_len + 1 bytes bounds what is read; the text ends at the first NUL,
  // then at the first CR or LF, so only one line is pasted.
  std::vector<char> buffer(static_cast<size_t>(e.max_len) + 1, '\0');
  console::clipboard_get(buffer.data(), buffer.size());
  std::string pasted(buffer.data());
  const size_t line_end = pasted.find_first_of("\r\n");
  if (line_end != std::string::npos) pasted.resize(line_end);
  first_key_rule(e, 32, true);
  // Both ends set, even when equal, means the paste replaces that range; otherwise it goes in at
  // the cursor.
  if (e.sel_start > 0 && e.sel_end > 0) {
    if (e.sel_start > e.sel_end) std::swap(e.sel_start, e.sel_end);
    e.cursor = e.sel_start;
  } else {
    e.sel_start = e.sel_end = e.cursor;
  }
  // Cursor 4 and "xyz" give positions 1 .. 3, then "xyz", then the old text from position 4; the
  // resize cuts the overflow, and the pasted text becomes the selection 4 .. 7, capped at max_len
  // + 1.
  e.text = e.text.substr(0, static_cast<size_t>(e.sel_start - 1)) + pasted +
           e.text.substr(static_cast<size_t>(std::min(e.sel_end - 1, e.max_len)));
  e.text.resize(static_cast<size_t>(e.max_len), ' ');
  e.sel_end = std::min(e.sel_start + static_cast<int>(pasted.size()), e.max_len + 1);
}

// From a digit it skips the digit run; from anything else it skips that character and any letters
// after it; then it skips spaces. Running off the field lands after the last non-blank with a
// buzz.
void word_right(editor& e) {
  if (e.cursor <= e.max_len && e.at(e.cursor) != ' ') {
    if (platform::is_digit(e.at(e.cursor))) {
      while (e.cursor <= e.max_len && platform::is_digit(e.at(e.cursor))) ++e.cursor;
    } else {
      ++e.cursor;
      while (e.cursor <= e.max_len && platform::is_letter(e.at(e.cursor))) ++e.cursor;
    }
  }
  while (e.cursor <= e.max_len && e.at(e.cursor) == ' ') ++e.cursor;
  if (e.cursor > e.max_len) {
    e.cursor = e.last_non_blank() + 1;
    speech::buzz();
  } else {
    speech::click();
  }
}

// Stepping back over spaces, then to the start of the letter or digit run: "foo bar" with the
// cursor at 6 lands on 5. A mark joins the letters just before it.
void word_left(editor& e) {
  int p = e.cursor - 1;
  while (p >= 1 && e.at(p) == ' ') --p;
  if (p < 1) {
    e.cursor = 1;
    speech::buzz();
    return;
  }
  if (!platform::is_digit(e.at(p))) {
    while (p > 1 && platform::is_letter(e.at(p - 1))) --p;
  } else {
    while (p > 1 && platform::is_digit(e.at(p - 1))) --p;
  }
  e.cursor = p;
  speech::click();
}

// "foo bar" in a 10-cell field with the cursor at 8: word_left gives start 5, word_right runs off
// the end and stops at 8, word_left returns to 5, and three characters go, so trailing spaces to
// the next word are removed too.
void delete_word_before(editor& e) {
  if (e.cursor > 1 && e.at(e.cursor - 1) != ' ') word_left(e);
  const int start = e.cursor;
  word_right(e);
  const int end = e.cursor;
  word_left(e);
  for (int i = 0; i < end - start; ++i) delete_at(e, i == 0);
}

// F1: says the number, word or mark at or after the cursor and moves past it.
void say_item(editor& e) {
  int p = e.cursor;
  while (p <= e.max_len && e.at(p) == ' ') ++p;
  if (p > e.max_len) {
    speech::buzz();
    return;
  }
  const uint8_t c = e.at(p);
  int q = p + 1;
  // A leading minus joins the digits after it: "-12ab" says "-12" and leaves the cursor at 4.
  if (platform::is_digit(c) || c == '-') {
    while (q <= e.max_len && platform::is_digit(e.at(q))) ++q;
    speech::speak_text(e.text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(q - p)));
  } else if (platform::is_letter(c)) {
    bool consonants = true;
    q = p;
    while (q <= e.max_len && platform::is_letter(e.at(q))) consonants &= is_consonant(e.at(q++));
    const std::string run = e.text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(q - p));
    if (consonants)
      speech::spell(run);
    else
      speech::speak_text(run);
  } else {
    // Any other character is spelled alone and the cursor passes just that one.
    speech::spell(std::string(1, static_cast<char>(c)));
  }
  e.cursor = q;
}

// F12: the word under the cursor, stripped of leading and trailing marks.
void open_word(editor& e) {
  // The word is bounded by spaces on both sides of the cursor; the marks in strip are then removed
  // from both of its ends.
  int l = e.cursor;
  while (l > 1 && e.at(l - 1) != ' ') --l;
  int r = e.cursor;
  while (r <= e.max_len && e.at(r) != ' ') ++r;
  std::string word =
      l < r ? e.text.substr(static_cast<size_t>(l - 1), static_cast<size_t>(r - l)) : "";
  const char* strip = "\"(*-.<=>[_{";
  const size_t first = word.find_first_not_of(strip);
  // An empty word or one made only of marks gives a buzz and opens nothing.
  if (first == std::string::npos) {
    speech::buzz();
    return;
  }
  word = word.substr(first, word.find_last_not_of(strip) - first + 1);
  open_target(word);
}

// The keys of the editor, for the player's guide.
constexpr console::key_help editor_keys[] = {
    {true, console::key::left, "Seta à esquerda", "volta um caractere e o diz"},
    {true, console::key::right, "Seta à direita",
     "diz o caractere e avança (com Alt: a letra soletrada)"},
    {true, console::key::ctrl_left, "Ctrl+Seta à esquerda", "volta uma palavra"},
    {true, console::key::ctrl_right, "Ctrl+Seta à direita", "avança uma palavra"},
    {true, console::key::home, "Home", "vai ao começo da linha"},
    {true, console::key::braille_route, "Tecla de cursor da linha braille",
     "leva o cursor ao caractere sob ela e o diz"},
    {true, console::key::end, "End", "vai ao fim do texto"},
    {false, console::key::backspace, "Backspace", "apaga o caractere antes do cursor"},
    {true, console::key::del, "Delete", "apaga o caractere do cursor (ou o trecho marcado)"},
    {false, console::key::ctrl_backspace, "Ctrl+Backspace", "apaga a palavra antes do cursor"},
    {false, console::key::ctrl_d, "Ctrl+D", "apaga do cursor ao fim"},
    {false, console::key::ctrl_s, "Ctrl+S", "apaga do começo até o cursor"},
    {false, console::key::ctrl_y, "Ctrl+Y", "apaga a linha toda"},
    {false, console::key::ctrl_u, "Ctrl+U", "desfaz: volta ao texto do começo da edição"},
    {true, console::key::f1, "F1", "diz o número, palavra ou sinal no cursor e passa adiante"},
    {true, console::key::ctrl_f1, "Ctrl+F1", "lê a linha inteira"},
    {false, console::key::ctrl_k, "Ctrl+K", "diz a coluna do cursor"},
    {true, console::key::f4, "F4", "liga ou desliga a fala de cada tecla digitada"},
    {true, console::key::ctrl_f4, "Ctrl+F4",
     "muda a velocidade de todas as vozes: a tecla seguinte, de 1 a 5"},
    {true, console::key::f8, "F8", "diz a hora"},
    {true, console::key::ctrl_f8, "Ctrl+F8", "diz a data"},
    {true, console::key::f12, "F12", "abre o endereço, documento ou programa sob o cursor"},
    {true, console::key::ctrl_f9, "Alt+Ctrl+F9",
     "revisão de tela: percorre e lê a tela com calma; Esc volta"},
    {false, console::key::ctrl_c, "Ctrl+C", "copia a linha (ou o trecho marcado)"},
    {true, console::key::ctrl_insert, "Ctrl+Insert", "copia a linha (ou o trecho marcado)"},
    {false, console::key::ctrl_v, "Ctrl+V", "cola"},
    {true, console::key::shift_insert, "Shift+Insert", "cola"},
    {false, console::key::ctrl_backslash, "Ctrl+\\",
     "toca os tons de telefone dos dígitos da linha"},
    {false, console::key::enter, "Enter", "termina a linha"},
    {false, console::key::esc, "Esc",
     "termina a linha (na linha do lance, apaga o que foi digitado e o jogo diz \"Movimento "
     "ilegal\")"},
};

// mods come from modifiers_query; Alt changes F1, Right and Ctrl+F9.
void act_extended(editor& e, uint8_t code, unsigned mods) {
  const bool alt = mods & platform::mod_alt;
  switch (code) {
    case console::key::f1:
      // Alt+F1 ends the call with the Ctrl+F11 code rather than saying an item.
      if (alt)
        e.result = console::key::ctrl_f11;
      else
        say_item(e);
      break;
    case console::key::f4:
      speech::set_echo_typed(!speech::echo_typed());
      speech::speak_sound(speech::echo_typed() ? "_FALACI" : "_FALDLG");
      break;
    case console::key::f8:
      speech::speak_time();
      break;
    case console::key::f12:
      open_word(e);
      break;
    case console::key::home:
      e.cursor = 1;
      break;
    // With the last non-blank at 5, a routing key at place 10 puts the cursor at 6.
    case console::key::braille_route:
      // To the character under the routing key; past the text, to its end.
      e.cursor = std::clamp(console::braille_route_place() + 1, 1,
                            std::min(e.last_non_blank() + 1, e.max_len + 1));
      speech::speak_char(e.at(e.cursor));
      break;
    case console::key::left:
      if (e.cursor == 1) {
        speech::buzz();
      } else {
        --e.cursor;
        speech::speak_char(e.at(e.cursor));
      }
      break;
    // Alt on an ASCII letter plays a sound named by its decimal code, "_FON97" for 'a'; the cursor
    // may advance to max_len + 1.
    case console::key::right:
      if (e.cursor > e.max_len) {
        speech::buzz();
      } else {
        const uint8_t c = e.at(e.cursor);
        if (alt && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
          speech::speak_sound("_FON" + std::to_string(c));
        else
          speech::speak_char(c);
        ++e.cursor;
      }
      break;
    case console::key::end:
      e.cursor = e.last_non_blank() + 1;
      break;
    case console::key::del:
      if (e.has_selection())
        delete_selection(e);
      else
        delete_at(e, true);
      break;
    // The padded text is spoken, trailing spaces included.
    case console::key::ctrl_f1:
      speech::speak_text(e.text);
      break;
    case console::key::ctrl_f4:
      speech::choose_speed_step(false);
      break;
    case console::key::ctrl_f8:
      speech::speak_date();
      break;
    case console::key::ctrl_f9:
      if (alt)
        screen_review();
      else
        e.result = console::key::ctrl_f9;
      break;
    case console::key::ctrl_left:
      word_left(e);
      break;
    case console::key::ctrl_right:
      word_right(e);
      break;
    case console::key::shift_insert:
      paste(e);
      break;
    case console::key::ctrl_insert:
      copy(e);
      break;
    default:
      // Any other extended code ends the call with that code, except those from Ctrl+Alt+1 to
      // Ctrl+Alt+0, which are ignored.
      if (code < console::key::ctrl_alt_1 || code > console::key::ctrl_alt_0) e.result = code;
      break;
  }
}

void act_ordinary(editor& e, uint8_t key) {
  switch (key) {
    case console::key::ctrl_c:
      copy(e);
      break;
    case console::key::ctrl_d:
      if (e.editable) {
        // Blanks from the cursor to the end, keeping the text before it.
        for (int p = e.cursor; p <= e.max_len; ++p) e.text[p - 1] = ' ';
        speech::speak_sound("_APFCPO");
      }
      break;
    case console::key::backspace:
      if (e.cursor == 1) {
        speech::buzz();
      } else {
        --e.cursor;
        delete_at(e, true);
      }
      break;
    case console::key::tab:
    case console::key::ctrl_enter:
    case console::key::enter:
    case console::key::esc:
      e.result = key;
      break;
    case console::key::ctrl_k:
      // The 1-based position in the field, not the screen column.
      speech::speak_text(std::to_string(e.cursor));
      break;
    case console::key::ctrl_s:
      if (e.editable) {
        // Drops everything before the cursor: cursor 4 on "abcdef" leaves "def" with the cursor at
        // 1.
        e.text = e.text.substr(static_cast<size_t>(std::min(e.cursor - 1, e.max_len)));
        e.pad();
        e.cursor = 1;
        speech::speak_sound("_APICPO");
      }
      break;
    case console::key::ctrl_u:
      if (e.editable) {
        e.text = e.entry_text;
        e.cursor = 1;
        speech::buzz();
        speech::buzz();
        speech::buzz();
      }
      break;
    case console::key::ctrl_v:
      paste(e);
      break;
    case console::key::ctrl_y:
      if (e.editable) {
        e.text.assign(static_cast<size_t>(e.max_len), ' ');
        speech::speak_sound("_CPOAPA");
        e.cursor = 1;
      }
      break;
    case console::key::ctrl_backslash:
      // Every byte of the padded text is sent, trailing spaces included.
      for (char c : e.text) speech::speak_dtmf(std::string(1, c));
      break;
    case console::key::ctrl_backspace:
      delete_word_before(e);
      break;
    case console::key::say_field:
      speech::wait_speech();
      speech::speak_text(e.text);
      break;
    // Does nothing, but unlike other ordinary keys it keeps the selection.
    case console::key::await_key:
      break;
    default:
      first_key_rule(e, key, false);
      // Control codes that reach here are dropped; every byte from 32 up is inserted.
      if (key >= 32) insert_char(e, key);
      break;
  }
}

}  // namespace

std::span<const console::key_help> line_editor_keys() {
  return editor_keys;
}

void set_key_modifiers_query(key_modifiers_fn query) {
  modifiers_query = query ? query : console::held_modifiers;
}

// max_len is held to 0 .. 2048 and the visible width to at most max_len.
int edit_field(std::string& text, int x, int y, int max_len, int width, bool field_editable) {
  editor e;
  e.max_len = std::clamp(max_len, 0, 2048);
  e.text = text;
  e.pad();
  e.x = x;
  e.y = y;
  e.width = std::min(width, e.max_len);
  const console::text_window_rect& w = console::text_window();
  // On the window's last row a field reaching the last column is narrowed by one: 80 columns, x 1
  // and width 80 give width 79.
  if (y == w.bottom - w.top + 1 && x + e.width > w.right - w.left + 1) --e.width;
  e.width = std::max(e.width, 0);
  e.editable = field_editable;
  e.entry_text = e.text;
  while (e.result == 0) {
    draw(e);
    uint8_t key = console::wait_key();
    // Speech stops as each key arrives, so a key cuts off what the previous one started saying.
    speech::stop_speech();
    unsigned mods = modifiers_query();
    const bool shift = mods & platform::mod_shift;
    bool extended = false;
    uint8_t code = 0;
    // A zero byte announces an extended key whose code is the next byte.
    if (key == 0) {
      code = console::wait_key();
      if (code == console::key::ctrl_alt_q || code == console::key::ctrl_alt_w ||
          code == console::key::ctrl_alt_e) {
        // After Ctrl+Alt+Q, W or E the next key is handled as ordinary and the modifiers are read
        // again, while shift keeps the value from the first read.
        key = console::wait_key();
        mods = modifiers_query();
      } else {
        extended = true;
      }
    }
    if (extended) {
      // Shift anchors the selection at the cursor before the move and drags its other end after
      // it: cursor 3 and Shift+Right twice select 3 .. 5.
      if (shift && e.sel_start == 0) e.sel_start = e.sel_end = e.cursor;
      // Shift+Insert and Ctrl+Insert keep the selection so paste and copy can use it.
      if (!shift && code != console::key::shift_insert && code != console::key::ctrl_insert)
        e.sel_start = e.sel_end = 0;
      act_extended(e, code, mods);
      if (shift) e.sel_end = e.cursor;
    } else {
      if (key != console::key::ctrl_c && key != console::key::ctrl_v &&
          key != console::key::say_field && key != console::key::await_key)
        e.sel_start = e.sel_end = 0;
      act_ordinary(e, key);
      if ((key == console::key::ctrl_c || key == console::key::ctrl_v) && shift)
        e.sel_end = e.cursor;
    }
    e.first_key = false;
  }
  // Redraws the field from position 1 in the plain attribute, dropping any scroll and selection
  // highlight, and leaves the cursor at the field's start.
  console::set_cursor(x, y);
  for (int i = 1; i <= e.width; ++i) console::console_write_char(e.at(i) < 32 ? ' ' : e.at(i));
  console::set_cursor(x, y);
  const size_t last = e.text.find_last_not_of(' ');
  // Trailing blanks are trimmed; an all-blank field comes back empty.
  e.text.erase(last == std::string::npos ? 0 : last + 1);
  text = e.text;
  return e.result;
}

int edit_field_to_eol(std::string& text, int x, int y, int max_len, bool field_editable) {
  const console::text_window_rect& w = console::text_window();
  // The width leaves the last two columns free: 80 columns and x 10 give width 69, ending the
  // field at column 78.
  return edit_field(text, x, y, max_len, (w.right - w.left + 1) - x - 1, field_editable);
}

void read_line_spoken(std::string& text) {
  text.clear();
  const int x = console::cursor_column();
  const int y = console::cursor_row();
  // Esc blanks as many cells as the trimmed text has and returns an empty line; either way a
  // newline follows.
  if (edit_field_to_eol(text, x, y, 255, true) == console::key::esc) {
    console::set_cursor(x, y);
    const std::string blanks(text.size(), ' ');
    console::console_write(blanks.data(), blanks.size());
    console::set_cursor(x, y);
    text.clear();
  }
  console::console_output_stream() << '\n' << std::flush;
}

}  // namespace dialogs
