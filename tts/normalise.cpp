// Text normalisation of the Portuguese text-to-speech (see normalise.h).
// The words come from portuguese_words; the letters of the normalisation are
// written here in UTF-8 and converted to Windows-1252 once, when first used.
#include "tts/normalise.h"

#include <cstring>
#include <vector>

#include "tts/chess_notation.h"
#include "tts/portuguese_words.h"
#include "tts/text.h"

namespace tts {

namespace {

// Blank and ";" lines do not count towards this limit of table entries; lines after it are not
// read.
constexpr size_t max_abbreviations = 2000;
// Expansions longer than this many bytes are cut to it when the table is loaded.
constexpr size_t max_expansion = 999;

// One abbreviation of the table.
struct abbreviation {
  std::string abbr;       // upper case; empty for a line without "="
  std::string expansion;  // the words that replace it
};

// Module state: the abbreviation table, in file order.
struct normaliser_state {
  std::vector<abbreviation> abbreviations;  // at most max_abbreviations entries
};
normaliser_state state;

// Letters of the normalisation: A-Z, a-z and the listed accented letters.
bool is_accented_letter(unsigned char u) {
  // Built on the first call only. Only bytes from 128 up are looked up, so ASCII is decided by the
  // A-Z and a-z ranges alone.
  static const std::string accented = platform::utf8_to_w1252("ÀÁÂÃÇÉÊÌÍÑÓÔÕÙÚÜàáâãçéêìíñóôõùúü");
  return u >= 128 && accented.find(static_cast<char>(u)) != std::string::npos;
}

// Reads past the end as '\0', so look-ahead such as at(text, pos + 4) needs no bounds check.
char at(std::string_view s, size_t i) {
  return i < s.size() ? s[i] : '\0';
}

bool is_kept_punctuation(char c) {
  // strchr also finds the string's terminating NUL, so the c != '\0' test keeps a NUL byte out.
  return std::strchr(" !(),.:;?", c) != nullptr && c != '\0';
}

}  // namespace

bool is_letter(char c) {
  unsigned char u = c;
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || is_accented_letter(u);
}

bool is_consonant(char c) {
  // Upper-cased first, so a and A are decided alike. Every letter that is not an A-Z consonant, Ç
  // or Ñ, the accented vowels included, is a vowel to word_at.
  unsigned char u = platform::upper_char(c);
  if (u >= 'A' && u <= 'Z') return std::strchr("AEIOU", u) == nullptr;
  return u == 0xC7 || u == 0xD1;  // Ç Ñ
}

bool abbreviations_load(const std::string& file_name) {
  // Cleared before the file is read, so a failed load leaves an empty table.
  state.abbreviations.clear();
  std::vector<std::string> lines;
  if (!read_text_lines(file_name, lines)) return false;
  for (const std::string& raw : lines) {
    if (state.abbreviations.size() >= max_abbreviations) break;
    std::string line = trim_text(raw);
    if (line.empty() || line[0] == ';') continue;
    abbreviation a;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      // A line with no "=" keeps only an expansion, with an empty abbr that no lookup matches,
      // since abbreviation_of returns "" for an empty word.
      a.expansion = line;
    } else {
      // " sr = senhor" gives abbr "SR", matched whatever the case of the word looked up.
      a.abbr = platform::upper_text(trim_text(line.substr(0, eq)));
      a.expansion = trim_text(line.substr(eq + 1)).substr(0, max_expansion);
    }
    state.abbreviations.push_back(std::move(a));
  }
  return true;
}

std::string abbreviation_of(std::string_view word) {
  if (word.empty()) return "";
  std::string key = platform::upper_text(word);
  for (const abbreviation& a : state.abbreviations) {
    // Linear search in file order: with duplicate keys the first line wins.
    if (a.abbr == key) return a.expansion;
  }
  return "";
}

std::string number_at(std::string_view text, size_t& pos) {
  size_t end = pos;
  bool dashed = false;
  // The run of digits and dashes is measured first; a dash anywhere in it switches to reading it
  // character by character.
  while (end < text.size() && (platform::is_digit(text[end]) || text[end] == '-')) {
    if (text[end] == '-') dashed = true;
    ++end;
  }
  if (dashed) {
    std::string out;
    for (size_t i = pos; i < end; ++i) {
      out += ' ';
      // "12-3" gives " um dois traço três", and pos moves past the whole run.
      out += text[i] == '-' ? symbol_name('-') : cardinal_words(text[i] - '0');
    }
    pos = end;
    return out;
  }
  std::string prefix;
  // Leading zeros before another digit are spoken one by one: "007" gives prefix "zero zero " and
  // value 7. A lone "0" stays as the value. The prefix is dropped when an ordinal suffix follows.
  while (at(text, pos) == '0' && platform::is_digit(at(text, pos + 1))) {
    prefix += "zero ";
    ++pos;
  }
  std::uint64_t value = 0;
  int count = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (platform::is_digit(c)) {
      // At most 15 digits make one number; the remaining digits stay at pos and the caller reads
      // them as the next number.
      if (count >= 15) break;
      value = value * 10 + static_cast<unsigned>(c - '0');
      ++count;
      ++pos;
    } else if (c == '.' && platform::is_digit(at(text, pos + 1)) &&
               platform::is_digit(at(text, pos + 2)) && platform::is_digit(at(text, pos + 3)) &&
               !platform::is_digit(at(text, pos + 4))) {
      // A dot followed by exactly three digits is a thousands separator and is skipped: "1.000"
      // reads as 1000. "1.5" and "1.0000" stop at the dot for the caller's decimal handling.
      ++pos;
    } else {
      break;
    }
  }
  char c = at(text, pos), n = at(text, pos + 1), n2 = at(text, pos + 2);
  if (pos >= text.size() || c == ' ') return prefix + cardinal_words(value);
  // These are the codes the symbol table names "ordinal masculino" (186) and "ordinal feminino"
  // (170).
  if (static_cast<unsigned char>(c) == 186) {
    pos += 1;
    return ordinal_words(value, false);
  }
  if (static_cast<unsigned char>(c) == 170) {
    pos += 1;
    return ordinal_words(value, true);
  }
  // "2a." gives ordinal_words(2, true), "segunda"; the dot is consumed with the letter.
  if ((c == 'o' || c == 'a') && n == '.') {
    pos += 2;
    return ordinal_words(value, c == 'a');
  }
  // "3os." gives "terceiros".
  if ((c == 'o' || c == 'a') && n == 's' && n2 == '.') {
    pos += 3;
    return ordinal_words(value, c == 'a') + "s";
  }
  return prefix + cardinal_words(value);
}

std::string word_at(std::string_view text, size_t& pos) {
  size_t start = pos;
  bool has_vowel = false;
  // Hyphens that follow a letter are taken too, so "guarda-chuva" is one word.
  while (pos < text.size()) {
    char c = text[pos];
    if (is_letter(c)) {
      if (!is_consonant(c)) has_vowel = true;
      ++pos;
    } else if (c == '-' && pos > start && is_letter(text[pos - 1])) {
      ++pos;
    } else {
      break;
    }
  }
  std::string word(text.substr(start, pos - start));
  if (has_vowel) return word;
  // A vowel-less word that is a known abbreviation and is followed by "." is returned as written,
  // so normalise_text can still expand it.
  if (at(text, pos) == '.' && !abbreviation_of(word).empty()) return word;
  std::string spelled;
  for (char c : word) spelled += symbol_name(c);
  return spelled;
}

namespace {

// A square or move read as letter names and numbers, each its own word
// ("e7e5" -> " é séte é cinco ").
std::string chess_notation_words(const std::string& parts) {
  std::string out;
  for (char c : parts) out += ' ' + symbol_name(c);
  return out + ' ';
}

}  // namespace

std::string normalise_text(std::string_view input) {
  std::string single;
  if (input.size() == 1) {
    single = symbol_name(input[0]);
    // "?" becomes "interrogação", which is then normalised as text. single is declared outside the
    // if so that the view stays valid.
    input = single;
  }
  std::string_view t = input;
  std::string out;
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    // A dash with a space on each side is a pause, written as a comma; the spaces themselves are
    // kept by the last branch.
    if (i > 0 && t[i - 1] == ' ' && c == '-' && at(t, i + 1) == ' ') {
      out += ',';
      ++i;
    } else if (c == '-' && platform::is_digit(at(t, i + 1))) {
      out += "menos ";
      ++i;
    } else if (platform::is_digit(c)) {
      out += number_at(t, i);
      out += ' ';
      // Decimal parts are chained: "3,5" gives "três vírgula cinco ", since number_at stops at the
      // comma.
      while ((at(t, i) == ',' || at(t, i) == '.') && platform::is_digit(at(t, i + 1))) {
        out += symbol_name(t[i]) + ' ';
        ++i;
        out += number_at(t, i);
        out += ' ';
      }
    } else if (size_t length = 0; !chess_notation_at(t, i, length).empty()) {
      // chess_notation_at is called again for the parts, and i moves on by the length it gave.
      out += chess_notation_words(chess_notation_at(t, i, length));
      i += length;
    } else if (is_letter(c)) {
      std::string word = word_at(t, i);
      std::string expansion;
      // A word is looked up only when ". " follows it. The dot is consumed and the space kept, so
      // "Sr." at the very end of the text is not expanded.
      if (at(t, i) == '.' && at(t, i + 1) == ' ') expansion = abbreviation_of(word);
      if (!expansion.empty()) {
        out += expansion;
        ++i;
      } else {
        out += word;
      }
    } else if (t.substr(i, 3) == "...") {
      out += "... ";
      i += 3;
    } else if (c == '.' && i + 1 < t.size() && t[i + 1] != ' ') {
      out += ' ' + symbol_name('.') + ' ';
      ++i;
    } else {
      if (is_kept_punctuation(c)) {
        out += c;
      } else if (c != 9 && c != 10 && c != 13) {
        out += ' ' + symbol_name(c) + ' ';
      }
      ++i;
    }
  }
  return out;
}

}  // namespace tts
