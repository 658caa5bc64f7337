// letter_to_sound: letter-to-sound rules of the built-in synthesizer (see letter_to_sound.h).
#include "speech/letter_to_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "tts/chess_notation.h"

namespace {

constexpr int kChainCount = 64;           // one chain per character code 32..95
constexpr size_t kMaxExceptions = 15000;  // capacity of the exception table
constexpr size_t kMaxWord = 255;          // longest word
constexpr size_t kMaxLine = 255;          // longest exception line

// One rule line: left(match)right=output.
struct builtin_rule {
  std::string left;    // left context, up to 5 characters, read right to left
  std::string match;   // characters consumed, up to 5
  std::string right;   // right context, up to 5
  std::string output;  // synthesizer text, up to 11
};

// One exception entry (palavra_alias).
struct palavra_alias {
  std::string word;         // the word as next_word delivers it
  std::string replacement;  // what replaces it
};

// The module's state: rule chains and the sorted exception table.
struct inter_state {
  std::vector<builtin_rule> chains[kChainCount];  // rules by first match character, file order
  std::vector<palavra_alias> exceptions;          // sorted by word, byte-wise
};

inter_state g_inter;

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

bool is_consonant(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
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

unsigned char upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
unsigned char lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Transliteration of codes 128..255; nullptr means none (the code-1 word).
const char* transliteration(unsigned char c) {
  switch (c) {
    case 128:
    case 135:
    case 199:
    case 231:
      return "\xE7";  // ç, turned into "ss" by the caller
    case 129:
    case 154:
      return "u\"";
    case 130:
    case 144:
    case 201:
    case 233:
      return "e'";
    case 131:
    case 194:
    case 226:
      return "a^";
    case 132:
    case 142:
    case 195:
    case 196:
    case 227:
    case 228:
      return "a~";
    case 133:
    case 192:
    case 224:
      return "a`";
    case 134:
    case 143:
    case 160:
    case 193:
    case 225:
      return "a'";
    case 136:
    case 202:
    case 234:
      return "e^";
    case 137:
    case 203:
    case 235:
      return "e\"";
    case 138:
    case 200:
    case 232:
      return "e`";
    case 139:
    case 207:
    case 239:
      return "i\"";
    case 140:
    case 206:
    case 238:
      return "i^";
    case 141:
    case 204:
    case 236:
      return "i`";
    case 145:
    case 198:
    case 230:
      return "ae";
    case 146:
      return "-";
    case 147:
    case 212:
    case 244:
      return "o^";
    case 148:
    case 153:
    case 213:
    case 245:
      return "o~";
    case 149:
    case 210:
    case 214:
    case 242:
    case 246:
      return "o`";
    case 150:
    case 219:
    case 251:
      return "u^";
    case 151:
    case 217:
    case 249:
      return "u`";
    case 152:
      return "y-";
    case 161:
    case 205:
    case 237:
      return "i'";
    case 162:
    case 211:
    case 243:
      return "o'";
    case 163:
    case 218:
    case 250:
      return "u'";
    case 164:
    case 165:
    case 209:
    case 241:
      return "nh";
    case 167:
      return "\xA7";
    case 168:
    case 191:
      return "?";
    case 171:
      return "\xAA";
    case 173:
      return "!";
    case 174:
    case 175:
      return "\"";
    case 187:
      return "\xBA";
    case 197:
    case 229:
      return "a";
    case 215:
    case 247:
      return "x";
    case 216:
    case 248:
      return "0";
    case 220:
    case 252:
      return "u";
    default:
      return nullptr;
  }
}

// Cuts text to at most n characters.
std::string cut(std::string_view text, size_t n) {
  return std::string(text.substr(0, n));
}

// Reads a text file line by line, without line ends.
bool read_lines(const std::string& file_name, std::vector<std::string>& lines) {
  FILE* f = std::fopen(file_name.c_str(), "rb");
  if (!f) return false;
  std::string line;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  if (!line.empty()) {
    if (line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::fclose(f);
  return true;
}

// Parses one rule line; false when the line is not a rule.
bool parse_rule(const std::string& line, builtin_rule& rule) {
  size_t open = line.find('(');
  if (open == std::string::npos) return false;
  size_t close = line.find(')', open + 1);
  if (close == std::string::npos) close = line.size();
  size_t eq = close < line.size() ? line.find('=', close + 1) : std::string::npos;
  if (eq == std::string::npos) eq = line.size();
  size_t bar = eq < line.size() ? line.find('|', eq + 1) : std::string::npos;
  if (bar == std::string::npos) bar = line.size();
  std::string_view v(line);
  rule.left = cut(v.substr(0, open), 5);
  rule.match = cut(v.substr(open + 1, close - open - 1), 5);
  rule.right = close < line.size() ? cut(v.substr(close + 1, eq - close - 1), 5) : "";
  rule.output = eq < line.size() ? cut(v.substr(eq + 1, bar - eq - 1), 11) : "";
  if (rule.match.empty()) return false;
  unsigned char first = static_cast<unsigned char>(rule.match[0]);
  return first >= 32 && first <= 95;
}

// Character of the word at 1-based position i, or 0 outside it.
unsigned char at(const std::string& w, long i) {
  if (i < 1 || i > static_cast<long>(w.size())) return 0;
  return static_cast<unsigned char>(w[i - 1]);
}

bool match_fits(const std::string& w, long p, const std::string& match) {
  for (size_t j = 0; j < match.size(); ++j) {
    long i = p + static_cast<long>(j);
    if (i > static_cast<long>(w.size())) return false;
    if (static_cast<unsigned char>(match[j]) != upper(at(w, i))) return false;
  }
  return true;
}

bool left_fits(const std::string& w, long p, const std::string& left) {
  long q = p - 1;
  for (size_t k = left.size(); k-- > 0;) {
    unsigned char s = static_cast<unsigned char>(left[k]);
    unsigned char c = at(w, q);
    switch (s) {
      case '#':
        if (q < 1 || !(is_vowel(c) || is_accent_mark(c))) return false;
        while (q >= 1 && (is_vowel(at(w, q)) || is_accent_mark(at(w, q)))) --q;
        break;
      case '%':
        if (q != 0) return false;
        break;
      case ']': {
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
        if (q < 1 || !(c == 'n' || c == 'r' || c == 's')) return false;
        q -= 1;
        break;
      default:
        if (q < 1 || upper(c) != s) return false;
        q -= 1;
        break;
    }
  }
  return true;
}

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
        if (r <= n) return false;
        break;
      case '&':
        if (!(c == 'l' || c == 'm' || c == 'n' || c == 'r' || c == 'z')) return false;
        r += 1;
        break;
      case '*':
        if (!inside || !is_consonant(c) || c == 'r' || c == 'l') return false;
        break;
      case '+':
        if (!(c == 'E' || c == 'I' || c == 'e' || c == 'i')) return false;
        r += is_accent_mark(at(w, r + 1)) ? 2 : 1;
        break;
      case '[':
        if (!(r > n || (is_consonant(c) && c != 'h'))) return false;
        break;
      case '\\':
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
  for (auto& chain : g_inter.chains) chain.clear();
  g_inter.exceptions.clear();
  std::vector<std::string> lines;
  if (!read_lines(file_name, lines)) return false;
  for (const auto& line : lines) {
    builtin_rule rule;
    if (!parse_rule(line, rule)) continue;
    g_inter.chains[static_cast<unsigned char>(rule.match[0]) - 32].push_back(std::move(rule));
  }
  return true;
}

bool builtin_exceptions_load(const std::string& file_name) {
  g_inter.exceptions.clear();
  std::vector<std::string> lines;
  if (!read_lines(file_name, lines)) return false;
  for (auto line : lines) {
    if (g_inter.exceptions.size() >= kMaxExceptions) break;
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    if (line.empty()) continue;
    palavra_alias entry;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      entry.word = line + "|";
    } else {
      entry.word = line.substr(0, eq);
      size_t bar = line.find('|', eq + 1);
      entry.replacement =
          line.substr(eq + 1, bar == std::string::npos ? std::string::npos : bar - eq - 1);
    }
    g_inter.exceptions.push_back(std::move(entry));
  }
  std::sort(g_inter.exceptions.begin(), g_inter.exceptions.end(),
            [](const palavra_alias& a, const palavra_alias& b) { return a.word < b.word; });
  return true;
}

void builtin_rules_free() {
  for (auto& chain : g_inter.chains) {
    chain.clear();
    chain.shrink_to_fit();
  }
}

int builtin_rule_count() {
  size_t n = 0;
  for (const auto& chain : g_inter.chains) n += chain.size();
  return static_cast<int>(n);
}

int builtin_exception_count() {
  return static_cast<int>(g_inter.exceptions.size());
}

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
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(t[i - 1]);
    std::string piece;
    if (k < 32) {
      piece.clear();
    } else if (k >= 128) {
      const char* tr = transliteration(k);
      if (tr != nullptr && std::strcmp(tr, "\xE7") == 0) {
        piece = "ss";
      } else if (tr != nullptr) {
        piece.assign(tr);
      }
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
    if (pos >= text.size() || word.text.size() >= kMaxWord) break;
    k = lower(static_cast<unsigned char>(text[pos]));
    if (is_accent_mark(k) && k != '"') word.has_mark = true;
    if (!is_letter(k) && !is_accent_mark(k)) break;
  }
  return true;
}

void apply_builtin_exception(builtin_word& word) {
  const auto& table = g_inter.exceptions;
  std::string w = word.text;
  std::string suffix;
  while (!w.empty()) {
    auto it = std::lower_bound(
        table.begin(), table.end(), w,
        [](const palavra_alias& e, const std::string& key) { return e.word < key; });
    if (it != table.end() && it->word == w) {
      word.text = it->replacement + suffix;
      return;
    }
    const char last = w.back();
    if (last != 's' && last != 'm') break;
    suffix.insert(suffix.begin(), last);
    w.pop_back();
  }
}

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
        if (is_consonant(c)) return mark(i + 1);
        if (at(w, i - 1) == 'u' && (at(w, i - 2) == 'g' || at(w, i - 2) == 'q')) return mark(i + 1);
        return mark(i);
      case st::after_vowel:
        if (c == 'a' || c == 'e' || c == 'o') return mark(i);
        if (c == 'i' || c == 'u') state = st::before_vowel;
        break;
      case st::before_vowel: {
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

bool is_spelled_word(const builtin_word& word) {
  if (word.text.empty()) return false;
  if (word.text[0] == '\x01') return true;
  for (unsigned char c : word.text) {
    if (!is_consonant(c) && !is_pause_punct(c)) return false;
  }
  return true;
}

std::string spell_word(const builtin_word& word) {
  std::string out;
  for (char c : word.text) {
    out += "[ /_";
    out.push_back(c);
    out += "]";
  }
  return out;
}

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
    if (k >= 32 && k <= 95) {
      for (const auto& rule : g_inter.chains[k - 32]) {
        if (!match_fits(w, p, rule.match)) continue;
        if (!left_fits(w, p, rule.left)) continue;
        if (!right_fits(w, p + static_cast<long>(rule.match.size()), rule.right)) continue;
        unit = rule.output;
        advance = static_cast<long>(rule.match.size());
        break;
      }
    }
    const unsigned char c = at(w, p);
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
    apply_builtin_exception(word);
    mark_stress(word);
    result += is_spelled_word(word) ? spell_word(word) : apply_builtin_rules(word);
  }
  return result;
}

std::string chess_notation_as_letter_names(const std::string& text) {
  // Letter names a..h (Windows-1252): á bê cê dê é éfe gê agá.
  static const char* const kNames[8] = {"\xE1", "b\xEA",        "c\xEA", "d\xEA",
                                        "\xE9", "\xE9\x66\x65", "g\xEA", "ag\xE1"};
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t length = 0;
    const std::string parts = tts::chess_notation_at(text, pos, length);
    if (parts.empty()) {
      out += text[pos++];
      continue;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += ' ';
      const char c = parts[i];
      if (c >= 'a' && c <= 'h')
        out += kNames[c - 'a'];
      else if (c >= '1' && c <= '8')
        out += c;
      else
        out += c == 't' ? "t\xEA" : c == 'q' ? "qu\xEA" : c == 'r' ? "\xE9rre" : "\xEAne";
    }
    pos += length;
  }
  return out;
}
