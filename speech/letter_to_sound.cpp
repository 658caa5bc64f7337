// letter_to_sound: letter-to-sound rules of the built-in synthesizer (see letter_to_sound.h).
#include "speech/letter_to_sound.h"

#include <array>

#include "platform/text.h"
#include "tts/chess_notation.h"
#include "tts/exceptions.h"
#include "tts/portuguese_words.h"
#include "tts/rules_file.h"

namespace speech {

namespace {

// next_word cuts a word at this length, and the rest of a longer run of letters starts the next
// word.
constexpr size_t max_word_length = 255;

// How the codes 128..255 are spelled in the letters and accent marks the
// rules read ("\xE9", é, is "e'"): the Windows-1252 letters from 192 up (shown
// beside each row), and below that the letters and marks at their codes of
// the old DOS code page; a code of no row has none.
struct spelling_row {
  const char* codes;     // the codes spelled alike
  const char* spelling;  // their spelling
};
// When two rows list the same code, the later row's spelling wins in spelling_of's table.
constexpr spelling_row accent_spellings[] = {
    {"\x80\x87\xC7\xE7", "ss"},  // Ç ç
    {"\x81\x9A", "u\""},
    {"\x82\x90\xC9\xE9", "e'"},          // É é
    {"\x83\xC2\xE2", "a^"},              // Â â
    {"\x84\x8E\xC3\xC4\xE3\xE4", "a~"},  // Ã Ä ã ä
    {"\x85\xC0\xE0", "a`"},              // À à
    {"\x86\x8F\xA0\xC1\xE1", "a'"},      // Á á
    {"\x88\xCA\xEA", "e^"},              // Ê ê
    {"\x89\xCB\xEB", "e\""},             // Ë ë
    {"\x8A\xC8\xE8", "e`"},              // È è
    {"\x8B\xCF\xEF", "i\""},             // Ï ï
    {"\x8C\xCE\xEE", "i^"},              // Î î
    {"\x8D\xCC\xEC", "i`"},              // Ì ì
    {"\x91\xC6\xE6", "ae"},              // Æ æ
    {"\x92", "-"},
    {"\x93\xD4\xF4", "o^"},          // Ô ô
    {"\x94\x99\xD5\xF5", "o~"},      // Õ õ
    {"\x95\xD2\xD6\xF2\xF6", "o`"},  // Ò Ö ò ö
    {"\x96\xDB\xFB", "u^"},          // Û û
    {"\x97\xD9\xF9", "u`"},          // Ù ù
    {"\x98", "y-"},
    {"\xA1\xCD\xED", "i'"},      // Í í
    {"\xA2\xD3\xF3", "o'"},      // Ó ó
    {"\xA3\xDA\xFA", "u'"},      // Ú ú
    {"\xA4\xA5\xD1\xF1", "nh"},  // Ñ ñ
    {"\xA7", "\xA7"},
    {"\xA8\xBF", "?"},
    {"\xAB", "\xAA"},
    {"\xAD", "!"},
    {"\xAE\xAF", "\""},
    {"\xBB", "\xBA"},
    {"\xC5\xE5", "a"},  // Å å
    {"\xD7\xF7", "x"},  // × ÷
    {"\xD8\xF8", "0"},  // Ø ø
    {"\xDC\xFC", "u"},  // Ü ü
};

// The module's state: the rules and the exceptions of the built-in voice.
struct builtin_state {
  tts::rule_table rules;            // rules by first match character, file order
  tts::exception_table exceptions;  // sorted by word, words in small letters
};

// Filled by the load functions and read by every pass below. With no rules loaded,
// apply_builtin_rules gives each letter its default unit.
builtin_state g_builtin;

// The spelling of a code 128..255, or nullptr when it has none.
const char* spelling_of(unsigned char c) {
  // Built once, on the first call, from the rows. The index is the code minus 128, and slots that
  // no row names stay nullptr.
  static const std::array<const char*, 128> table = [] {
    std::array<const char*, 128> t{};
    for (const spelling_row& row : accent_spellings) {
      for (const char* code = row.codes; *code != '\0'; ++code)
        t[static_cast<unsigned char>(*code) - 128] = row.spelling;
    }
    return t;
  }();
  // Codes below 128 never have a spelling here; prepare_text keeps them as they are.
  return c >= 128 ? table[c - 128] : nullptr;
}

// The rules work on plain letters: only a-z and A-Z change case here (an
// accented letter is spelled out before the rules see it).
unsigned char upper(unsigned char c) {
  return c < 128 ? platform::upper_char(c) : c;
}
unsigned char lower(unsigned char c) {
  return c < 128 ? platform::lower_char(c) : c;
}

bool is_vowel(unsigned char c) {
  switch (c) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
      return true;
    default:
      return false;
  }
}

// Any letter from B to Z in either case that is not a vowel, so Y and W count as consonants.
// Digits, marks and codes from 128 are neither consonants nor vowels.
bool is_consonant(unsigned char c) {
  c = upper(c);
  return c >= 'B' && c <= 'Z' && !is_vowel(c);
}

bool is_letter(unsigned char c) {
  return is_vowel(c) || is_consonant(c);
}

bool is_accent_mark(unsigned char c) {
  return c == '"' || c == '\'' || c == '^' || c == '`' || c == '~';
}

bool is_pause_punct(unsigned char c) {
  return c == ' ' || c == '!' || c == ',' || c == '.' || c == ':' || c == ';' || c == '?';
}

// Character of the word at 1-based position i, or 0 outside it.
unsigned char at(const std::string& w, long i) {
  if (i < 1 || i > static_cast<long>(w.size())) return 0;
  return static_cast<unsigned char>(w[i - 1]);
}

// Each match character must equal the capitalised word letter at the same place, starting at p. A
// match that runs past the word's end fails.
bool match_fits(const std::string& w, long p, const std::string& match) {
  for (size_t j = 0; j < match.size(); ++j) {
    long i = p + static_cast<long>(j);
    if (i > static_cast<long>(w.size())) return false;
    if (static_cast<unsigned char>(match[j]) != upper(at(w, i))) return false;
  }
  return true;
}

// Reads the left context from its last character backwards, starting just left of the match at q =
// p - 1. Each symbol consumes letters leftward, and all of them must fit.
bool left_fits(const std::string& w, long p, const std::string& left) {
  long q = p - 1;
  for (size_t k = left.size(); k-- > 0;) {
    unsigned char s = static_cast<unsigned char>(left[k]);
    unsigned char c = at(w, q);
    switch (s) {
      case '#':
        // One or more vowels or accent marks, the whole run swallowed.
        if (q < 1 || !(is_vowel(c) || is_accent_mark(c))) return false;
        while (q >= 1 && (is_vowel(at(w, q)) || is_accent_mark(at(w, q)))) --q;
        break;
      case '%':
        // Fits only when the match starts the word.
        if (q != 0) return false;
        break;
      case ']': {
        // One A or O, possibly followed by an accent mark.
        auto ao = [](unsigned char x) { return x == 'A' || x == 'O' || x == 'a' || x == 'o'; };
        if (q >= 1 && ao(c)) {
          q -= 1;
        } else if (q >= 2 && is_accent_mark(c) && ao(at(w, q - 1))) {
          q -= 2;
        } else {
          return false;
        }
        break;
      }
      case '_':
        // Fits at the word's start without consuming anything, or else on one vowel that may carry
        // a mark.
        if (q == 0) break;
        if (q >= 1 && is_vowel(c)) {
          q -= 1;
        } else if (q >= 2 && is_accent_mark(c) && is_vowel(at(w, q - 1))) {
          q -= 2;
        } else {
          return false;
        }
        break;
      case '|':
        // Only small n, r or s fit; next_word lowers consonants, and mark_stress raises only
        // vowels.
        if (q < 1 || !(c == 'n' || c == 'r' || c == 's')) return false;
        q -= 1;
        break;
      default:
        // A literal letter, matched in either case.
        if (q < 1 || upper(c) != s) return false;
        q -= 1;
        break;
    }
  }
  return true;
}

// Reads the right context left to right from r, the first position after the match.
bool right_fits(const std::string& w, long r, const std::string& right) {
  const long n = static_cast<long>(w.size());
  for (unsigned char s : right) {
    unsigned char c = at(w, r);
    bool inside = r >= 1 && r <= n;
    switch (s) {
      case '#':
        if (!inside || !(is_vowel(c) || is_accent_mark(c))) return false;
        while (r <= n && (is_vowel(at(w, r)) || is_accent_mark(at(w, r)))) ++r;
        break;
      case '%':
        // Fits only past the word's end.
        if (r <= n) return false;
        break;
      case '&':
        // One of l, m, n, r or z; it fails past the end because at gives 0 there.
        if (!(c == 'l' || c == 'm' || c == 'n' || c == 'r' || c == 'z')) return false;
        r += 1;
        break;
      case '*':
        // Tests for a consonant other than r or l but does not consume it.
        if (!inside || !is_consonant(c) || c == 'r' || c == 'l') return false;
        break;
      case '+':
        if (!(c == 'E' || c == 'I' || c == 'e' || c == 'i')) return false;
        // An e or i, plus the accent mark after it if there is one, so "e'" consumes two
        // positions.
        r += is_accent_mark(at(w, r + 1)) ? 2 : 1;
        break;
      case '[':
        // Fits past the end, or at a consonant other than h, without consuming anything.
        if (!(r > n || (is_consonant(c) && c != 'h'))) return false;
        break;
      case '\\':
        // An optional s.
        if (c == 's') r += 1;
        break;
      default:
        if (!inside || upper(c) != s) return false;
        r += 1;
        break;
    }
  }
  return true;
}

}  // namespace

bool builtin_rules_load(const std::string& file_name) {
  // Loading the rules empties the exception table, so the exceptions must be loaded after the
  // rules.
  g_builtin.exceptions.entries.clear();
  return tts::rule_table_load(file_name, tts::builtin_rule_format, g_builtin.rules);
}

bool builtin_exceptions_load(const std::string& file_name) {
  return tts::exception_table_load(file_name, tts::exception_case::small, g_builtin.exceptions);
}

void builtin_rules_free() {
  tts::rule_table_free(g_builtin.rules);
}

int builtin_rule_count() {
  return tts::rule_table_size(g_builtin.rules);
}

int builtin_exception_count() {
  return static_cast<int>(g_builtin.exceptions.entries.size());
}

// Walks the text by 1-based position and rewrites w and y in t itself, so later positions see the
// new letter. A w beside a letter becomes u, and a y beside a letter or standing alone becomes i:
// "way" gives "uai".
std::string prepare_text(const std::string& text) {
  std::string t = text;  // rewritten in place as the pass goes
  std::string out;
  const long n = static_cast<long>(t.size());
  for (long i = 1; i <= n; ++i) {
    const unsigned char k = static_cast<unsigned char>(t[i - 1]);
    const bool letter_before = is_letter(at(t, i - 1));
    const bool letter_after = is_letter(at(t, i + 1));
    if ((k == 'W' || k == 'w') && (letter_before || letter_after)) {
      t[i - 1] = 'u';
    } else if (k == 'Y' || k == 'y') {
      const bool alone = (i == 1 || at(t, i - 1) == ' ') && (i == n || at(t, i + 1) == ' ');
      if (letter_before || letter_after || alone) t[i - 1] = 'i';
    } else if (k == '\'' && (at(t, i - 1) == 'D' || at(t, i - 1) == 'd')) {
      // An apostrophe after d is dropped, so "d'agua" reaches the rules as "dagua".
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(t[i - 1]);
    std::string piece;
    // A code below 32, or a code from 128 that has no spelling, leaves the piece empty. The piece
    // is then replaced by a marker byte set off by spaces, which is_spelled_word recognises.
    if (k < 32) {
      piece.clear();
    } else if (k >= 128) {
      // The spelling can be several characters long, so é becomes e followed by an apostrophe.
      if (const char* spelling = spelling_of(k)) piece.assign(spelling);
    } else {
      piece.assign(1, static_cast<char>(c));
    }
    if (piece.empty()) {
      out += " \x01 ";
    } else {
      out += piece;
    }
  }
  return out;
}

// Skips spaces and then yields either one non-letter character as a word, or a run of letters and
// accent marks in small letters. Along the way it counts vowels and notes marks. It answers false
// only when nothing is left.
bool next_word(const std::string& text, size_t& pos, builtin_word& word) {
  word = builtin_word{};
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos >= text.size()) return false;
  unsigned char k = lower(static_cast<unsigned char>(text[pos]));
  if (!is_letter(k)) {
    word.text.assign(1, static_cast<char>(k));
    ++pos;
    return true;
  }
  for (;;) {
    word.text.push_back(static_cast<char>(k));
    if (is_vowel(k)) ++word.vowel_count;
    ++pos;
    if (pos >= text.size() || word.text.size() >= max_word_length) break;
    k = lower(static_cast<unsigned char>(text[pos]));
    // A double quote does not count as a mark, so words spelled with u" still get stress from
    // mark_stress.
    if (is_accent_mark(k) && k != '"') word.has_mark = true;
    if (!is_letter(k) && !is_accent_mark(k)) break;
  }
  return true;
}

void apply_builtin_exception(builtin_word& word) {
  tts::apply_exception(g_builtin.exceptions, word.text);
}

// Marks the stressed vowel by capitalising it, scanning from the end with a state machine. Words
// with a written mark are skipped, and so are words with fewer than two vowels unless their one
// vowel is followed by a final l. In "casa", the final a leads to after_vowel and the next a is
// marked, giving "cAsa". In "papel", the l leads to after_consonant, giving "papEl". In "homem",
// the m is followed by the e, giving "hOmem".
void mark_stress(builtin_word& word) {
  std::string& w = word.text;
  const long n = static_cast<long>(w.size());
  if (word.has_mark) return;
  if (word.vowel_count < 2 && !(word.vowel_count == 1 && n > 0 && w.back() == 'l')) return;
  enum class st { start, after_consonant, after_m, after_s, after_iu, after_vowel, before_vowel };
  st state = st::start;
  auto mark = [&](long x) {
    if (x >= 1 && x <= n) w[x - 1] = static_cast<char>(upper(at(w, x)));
  };
  for (long i = n; i >= 1; --i) {
    const unsigned char c = at(w, i);
    switch (state) {
      case st::start:
        if (c == 'a' || c == 'e' || c == 'o')
          state = st::after_vowel;
        else if (c == 'i' || c == 'u')
          state = st::after_iu;
        else if (c == 'l' || c == 'n' || c == 'r' || c == 'x' || c == 'z')
          state = st::after_consonant;
        else if (c == 'm')
          state = st::after_m;
        else if (c == 's')
          state = st::after_s;
        break;
      case st::after_consonant:
        if (is_vowel(c)) return mark(i);
        break;
      case st::after_m:
        if (c == 'a' || c == 'e')
          state = st::after_vowel;
        else if (c == 'i' || c == 'u')
          state = st::after_iu;
        else if (c == 'o')
          return mark(i);
        break;
      case st::after_s:
        if (c == 'a' || c == 'e' || c == 'o')
          state = st::after_vowel;
        else if (c == 'i' || c == 'u')
          state = st::after_iu;
        break;
      case st::after_iu:
        // For a final i or u, a consonant before it puts the stress on the i or u itself: "tatu"
        // gives "tatU".
        if (is_consonant(c)) return mark(i + 1);
        if (at(w, i - 1) == 'u' && (at(w, i - 2) == 'g' || at(w, i - 2) == 'q')) return mark(i + 1);
        return mark(i);
      case st::after_vowel:
        // Another a, e or o takes the stress; an i or u before the final vowel defers the choice
        // to before_vowel.
        if (c == 'a' || c == 'e' || c == 'o') return mark(i);
        if (c == 'i' || c == 'u') state = st::before_vowel;
        break;
      case st::before_vowel: {
        // A consonant before the i or u stresses it: "dia" gives "dIa", while "saia" reaches the
        // last line and gives "sAia".
        if (is_consonant(c)) return mark(i + 1);
        if (c == 'u' && (at(w, i - 1) == 'g' || at(w, i - 1) == 'q')) return mark(i + 1);
        const unsigned char c2 = at(w, i + 2), c3 = at(w, i + 3);
        const bool lmnrz = c2 == 'l' || c2 == 'm' || c2 == 'n' || c2 == 'r' || c2 == 'z';
        const bool pair = (c2 == 'n' && c3 == 'h') || (c2 == 'r' && c3 == 'r');
        if (lmnrz && (pair || (is_consonant(c3) && c3 != 'h'))) return mark(i + 1);
        return mark(i);
      }
    }
  }
}

// A word is spelled out when it starts with prepare_text's marker, or when it holds only
// consonants and pause punctuation, as "xyz" or a lone ".".
bool is_spelled_word(const builtin_word& word) {
  if (word.text.empty()) return false;
  if (word.text[0] == '\x01') return true;
  for (unsigned char c : word.text) {
    if (!is_consonant(c) && !is_pause_punct(c)) return false;
  }
  return true;
}

// Each character becomes its own unit, so "tv" gives "[ /_t][ /_v]".
std::string spell_word(const builtin_word& word) {
  std::string out;
  for (char c : word.text) {
    out += "[ /_";
    out.push_back(c);
    out += "]";
  }
  return out;
}

// At each position it tries the rules filed under the capitalised letter, in file order. The first
// rule whose match, left and right contexts all fit replaces the default " /_K" unit, and the
// position advances by that rule's match length.
std::string apply_builtin_rules(const builtin_word& word) {
  const std::string& w = word.text;
  const long n = static_cast<long>(w.size());
  std::string out = "[";
  long p = 1;
  while (p <= n) {
    const unsigned char k = upper(at(w, p));
    std::string unit = " /_";
    unit.push_back(static_cast<char>(k));
    long advance = 1;
    for (const auto& rule : tts::rule_chain(g_builtin.rules, static_cast<char>(k))) {
      if (!match_fits(w, p, rule.match)) continue;
      if (!left_fits(w, p, rule.left)) continue;
      if (!right_fits(w, p + static_cast<long>(rule.match.size()), rule.right)) continue;
      unit = rule.output;
      advance = static_cast<long>(rule.match.size());
      break;
    }
    const unsigned char c = at(w, p);
    // A vowel capitalised by mark_stress passes its stress on by capitalising the first vowel
    // letter of the unit.
    if (c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U') {
      for (char& u : unit) {
        if (is_vowel(static_cast<unsigned char>(u))) {
          u = static_cast<char>(upper(static_cast<unsigned char>(u)));
          break;
        }
      }
    }
    out += unit;
    p += advance;
    // The slash goes only between units, so two units give "[u1/u2]".
    if (p <= n) out += "/";
  }
  out += "]";
  return out;
}

std::string phrase_to_phonemes(const std::string& phrase) {
  std::string result;
  const std::string t = prepare_text(phrase);
  size_t pos = 0;
  builtin_word word;
  while (next_word(t, pos, word)) {
    // The exception rewrites only the text, so vowel_count and has_mark still describe the word as
    // next_word read it when mark_stress runs.
    apply_builtin_exception(word);
    mark_stress(word);
    result += is_spelled_word(word) ? spell_word(word) : apply_builtin_rules(word);
  }
  return result;
}

std::string chess_notation_as_letter_names(const std::string& text) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t length = 0;
    const std::string parts = tts::chess_notation_at(text, pos, length);
    // Empty parts mean that no notation starts at pos, so one character is copied and the scan
    // moves on.
    if (parts.empty()) {
      out += text[pos++];
      continue;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += ' ';
      const char c = parts[i];
      // Parts are joined by spaces, with digits 1 to 8 kept as digits and every other part
      // replaced by tts::letter_name.
      out += c >= '1' && c <= '8' ? std::string(1, c) : tts::letter_name(c);
    }
    pos += length;
  }
  return out;
}

}  // namespace speech
