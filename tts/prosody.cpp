// Prosody of the Portuguese text-to-speech (see prosody.h).
#include "tts/prosody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "tts/normalise.h"
#include "tts/text.h"

namespace tts {

namespace {

constexpr size_t max_durations = 100;
constexpr size_t max_keys = 1000;
constexpr size_t max_patterns = 300;
// Where the stressed vowel of a word's last syllable takes the pitch of the
// stress and that of the word's end, in percent of its duration.
constexpr int last_syllable_start = 30;
constexpr int last_syllable_end = 90;
// The shortest opening pause of a text, in ms.
constexpr int least_pause_ms = 1;

// A phoneme and its duration.
struct duration_entry {
  std::string fonema;  // up to 2 characters
  int ms;              // milliseconds
};

// Where a word stands while its phonemes are given pitch points.
enum class word_state { start, opened, stressed, after };

// Module state: the prosody tables, the diphone list and the current phoneme.
struct prosody_state {
  std::vector<duration_entry> durations;  // file order, at most max_durations
  std::vector<key_word_entry> keys;       // sorted by word, at most max_keys
  std::vector<pitch_pattern> patterns;    // file order, at most max_patterns
  int hertz = 230;                        // base pitch in hertz
  std::array<int, 10> tabhertz{};         // percent of the base pitch by digit
  std::vector<std::string> diphones;      // "A-B", sorted without regard to case
  std::string current_phoneme;            // last phoneme given a duration
};
prosody_state state;

std::string w(const char* utf8) {
  return platform::utf8_to_w1252(utf8);
}

// Reads a whole trimmed text as an integer; false if it is not one.
bool parse_int(const std::string& text, int& out) {
  std::string t = trim_text(text);
  if (t.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, 10);
  if (*end != '\0' || v < -2147483647L || v > 2147483647L) return false;
  out = static_cast<int>(v);
  return true;
}

// The lines of a section (trimmed, without skipped lines), or false if the
// header is missing.
bool section_lines(const std::vector<std::string>& file, const std::string& header,
                   std::vector<std::string>& out) {
  out.clear();
  size_t i = 0;
  while (i < file.size() && trim_text(file[i]) != header) ++i;
  if (i == file.size()) return false;
  for (++i; i < file.size(); ++i) {
    std::string line = trim_text(file[i]);
    if (!line.empty() && line[0] == '[') break;
    if (line.empty() || line[0] == '*' || line[0] == ';') continue;
    out.push_back(line);
  }
  return true;
}

bool load_durations(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (state.durations.size() >= max_durations) break;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      tts_show_error(w("Configuração da prosódia: fonema errado: ") + line);
      return false;
    }
    duration_entry d;
    d.fonema = trim_text(line.substr(0, eq)).substr(0, 2);
    if (!parse_int(line.substr(eq + 1), d.ms)) {
      tts_show_error(w("Configuração da prosódia: fonema errado: ") + line);
      d.ms = 100;
    }
    state.durations.push_back(d);
  }
  return true;
}

bool load_keys(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (state.keys.size() >= max_keys) break;
    size_t eq = line.find('=');
    std::string cls = eq == std::string::npos
                          ? ""
                          : platform::upper_text(trim_text(line.substr(eq + 1))).substr(0, 2);
    if (eq == std::string::npos || cls.size() != 2) {
      tts_show_error(w("Configuração da prosódia: chave errada: ") + line);
      return false;
    }
    state.keys.push_back({platform::upper_text(trim_text(line.substr(0, eq))), cls});
  }
  std::sort(state.keys.begin(), state.keys.end(),
            [](const key_word_entry& a, const key_word_entry& b) { return a.word < b.word; });
  return true;
}

bool valid_pattern_value(const std::string& v) {
  if (v.size() != 3) return false;
  for (size_t k = 0; k < 3; ++k) {
    bool digit = v[k] >= '0' && v[k] <= '9';
    if (!digit && !(k == 0 && v[k] == '?')) return false;
  }
  return true;
}

bool load_patterns(const std::vector<std::string>& lines) {
  for (const std::string& raw : lines) {
    std::string line = platform::upper_text(raw);
    if (line.rfind("HERTZ=", 0) == 0) {
      if (!parse_int(line.substr(6), state.hertz)) {
        tts_show_error(w("Configuração da prosódia: chave errada: ") + raw);
        return false;
      }
      continue;
    }
    if (line.rfind("TABHERTZ=", 0) == 0) {
      std::array<int, 10> steps{};
      std::string rest = line.substr(9);
      size_t count = 0, start = 0;
      bool ok = true;
      while (ok) {
        size_t comma = rest.find(',', start);
        std::string item = rest.substr(start, comma == std::string::npos ? comma : comma - start);
        if (count >= 10 || !parse_int(item, steps[count])) ok = false;
        ++count;
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      if (!ok || count != 10) {
        tts_show_error(w("Configuração da prosódia: chave errada: ") + raw);
        return false;
      }
      state.tabhertz = steps;
      continue;
    }
    if (state.patterns.size() >= max_patterns) continue;
    size_t eq = line.find('=');
    std::string value = eq == std::string::npos ? "" : trim_text(line.substr(eq + 1));
    if (eq == std::string::npos || !valid_pattern_value(value)) {
      tts_show_error(w("Configuração da prosódia: chave errada: ") + raw);
      return false;
    }
    std::string fields = trim_text(line.substr(0, eq));
    pitch_pattern p;
    std::string* slots[3] = {&p.previous_class, &p.current_class, &p.next_class};
    size_t start = 0;
    for (int k = 0; k < 3 && start <= fields.size(); ++k) {
      size_t bar = fields.find('|', start);
      *slots[k] = fields.substr(start, bar == std::string::npos ? std::string::npos : bar - start)
                      .substr(0, 3);
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    p.value = value;
    state.patterns.push_back(p);
  }
  return true;
}

int compare_no_case(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = platform::upper_char(a[i]), y = platform::upper_char(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool is_symbol_char(char c) {
  return c == '2' || c == '@' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The text of a token line: from its fifth character on.
std::string token_class(const std::string& line) {
  return line.size() >= 3 ? line.substr(1, 2) : std::string();
}

// trunc(v) div 100, kept inside int (d x factor is exact in a double).
int truncated_div_100(double v) {
  constexpr double int_safe_limit = 9.0e15;
  v = std::trunc(std::max(-int_safe_limit, std::min(int_safe_limit, v)));
  long long q = static_cast<long long>(v) / 100;
  return static_cast<int>(std::max(-2147483647LL, std::min(2147483647LL, q)));
}

bool field_fits(const std::string& field, const std::string& cls) {
  return field.empty() || field == cls;
}

}  // namespace

bool prosody_load(const std::string& file_name) {
  state.hertz = 230;
  state.durations.clear();
  state.keys.clear();
  state.patterns.clear();
  std::vector<std::string> file, lines;
  if (!read_text_lines(file_name, file)) {
    tts_show_error(w("Configuração da prosódia não foi achada"));
    return false;
  }
  if (!section_lines(file, w("[DURAÇÃO]"), lines)) {
    tts_show_error(w("Duração dos difones errada ou ausente"));
    return false;
  }
  if (!load_durations(lines)) return false;
  if (!section_lines(file, "[CHAVES]", lines)) {
    tts_show_error(w("Prosódia: palavras chaves ausentes"));
    return false;
  }
  if (!load_keys(lines)) return false;
  if (!section_lines(file, w("[PROSÓDIA]"), lines)) {
    tts_show_error(w("Prosódia: especificações ausentes"));
    return false;
  }
  return load_patterns(lines);
}

bool diphones_load(const std::string& file_name) {
  state.diphones.clear();
  std::vector<std::string> lines;
  if (!read_text_lines(file_name, lines)) return false;
  for (const std::string& raw : lines) {
    std::string line = trim_text(raw);
    if (line.empty() || line[0] == '!' || line[0] == '*' || line[0] == ';') continue;
    size_t i = 0;
    std::string symbols[2];
    for (int k = 0; k < 2; ++k) {
      while (i < line.size() && !is_symbol_char(line[i])) ++i;
      while (i < line.size() && is_symbol_char(line[i])) symbols[k] += line[i++];
    }
    if (symbols[0].empty() || symbols[1].empty()) continue;
    state.diphones.push_back(symbols[0] + "-" + symbols[1]);
  }
  std::sort(state.diphones.begin(), state.diphones.end(),
            [](const std::string& a, const std::string& b) { return compare_no_case(a, b) < 0; });
  return true;
}

void diphones_free() {
  state.diphones.clear();
  state.diphones.shrink_to_fit();
}

namespace {

bool is_nasal_vowel(const std::string& phoneme) {
  return phoneme == "an" || phoneme == "en" || phoneme == "in" || phoneme == "on" ||
         phoneme == "un";
}

// A vowel, nasal vowel or glide: the nucleus or end of a syllable.
bool is_vowel_phoneme(std::string_view phoneme) {
  static constexpr std::string_view vowels[] = {"a",  "e",  "ee", "i",  "o", "oo", "u", "an",
                                                "en", "in", "on", "un", "@", "w",  "y"};
  return std::find(std::begin(vowels), std::end(vowels), phoneme) != std::end(vowels);
}

// The phoneme a line of the list names: its marks and what follows a blank
// left out.
std::string_view line_phoneme(std::string_view line) {
  const char diaeresis = static_cast<char>(168);
  while (!line.empty() && (line[0] == '>' || line[0] == diaeresis)) line.remove_prefix(1);
  return line.substr(0, line.find(' '));
}

// Whether a vowel or glide follows line i in its word (the word ends at an
// empty line or at the next token).
bool vowel_follows(const std::vector<std::string>& lines, size_t i) {
  for (size_t k = i + 1; k < lines.size() && !lines[k].empty() && lines[k][0] != ';'; ++k) {
    if (is_vowel_phoneme(line_phoneme(lines[k]))) return true;
  }
  return false;
}

// For the word whose token line is at token: when it has no stress mark and
// ends its phrase (sim, n�o before a full stop or a question mark), the line
// of its last vowel, where the phrase's last contour then lands. npos
// otherwise, or when that vowel is the word's first phoneme (which takes
// the word's start).
size_t unstressed_final_vowel(const std::vector<std::string>& lines, size_t token) {
  size_t vowel = std::string::npos, k = token + 1;
  for (; k < lines.size() && !lines[k].empty() && lines[k][0] != ';'; ++k) {
    if (lines[k][0] == '>') return std::string::npos;
    if (is_vowel_phoneme(line_phoneme(lines[k]))) vowel = k;
  }
  while (k < lines.size() && lines[k].empty()) ++k;
  const bool phrase_end = k == lines.size() ||
                          (lines[k][0] == ';' && (lines[k].size() <= 5 || !is_letter(lines[k][5])));
  return phrase_end && vowel != token + 1 ? vowel : std::string::npos;
}

// The pitch in hertz of a pattern digit, or 0 when its step is 0.
int digit_pitch(char digit, double pitch_factor) {
  const int step = pitch_step(digit - '0');
  return step == 0 ? 0 : truncated_div_100(step * pitch_factor * state.hertz);
}

}  // namespace

bool has_diphone(std::string_view name) {
  auto it = std::lower_bound(
      state.diphones.begin(), state.diphones.end(), name,
      [](const std::string& a, std::string_view b) { return compare_no_case(a, b) < 0; });
  return it != state.diphones.end() && compare_no_case(*it, name) == 0;
}

std::string key_class_of(std::string_view word) {
  std::string key = platform::upper_text(word);
  auto it =
      std::lower_bound(state.keys.begin(), state.keys.end(), key,
                       [](const key_word_entry& a, const std::string& b) { return a.word < b; });
  if (it != state.keys.end() && it->word == key) return it->word_class;
  return "";
}

int duration_of(std::string_view phoneme) {
  for (const duration_entry& d : state.durations) {
    if (d.fonema == phoneme) return d.ms;
  }
  return 100;
}

int base_pitch() {
  return state.hertz;
}
int pitch_step(int digit) {
  return digit >= 0 && digit <= 9 ? state.tabhertz[digit] : 0;
}

std::vector<std::string> tokenize(std::string_view text) {
  std::vector<std::string> out{"[--]"};
  size_t p = 0;
  while (true) {
    while (p < text.size() && text[p] == ' ') ++p;
    if (p >= text.size()) break;
    std::string cls, token;
    if (text[p] == '.' && p + 1 < text.size() && text[p + 1] == '.') {
      cls = ".-";
      token = ".";
      while (p < text.size() && text[p] == '.') ++p;
    } else if (!is_letter(text[p])) {
      cls = std::string(2, text[p]);
      token = std::string(1, text[p]);
      ++p;
    } else {
      size_t start = p;
      while (p < text.size() && is_letter(text[p])) ++p;
      token = std::string(text.substr(start, p - start));
      cls = key_class_of(token);
      if (cls.empty()) cls = "XX";
    }
    out.push_back("[" + cls + "]" + token);
    if (token[0] == '!' || token[0] == '.' || token[0] == '?') out.push_back("[--]");
  }
  return out;
}

std::vector<std::string> assign_patterns(const std::vector<std::string>& tokens, bool lookup) {
  std::vector<std::string> out;
  std::string previous, current, next;
  char carried = '5';
  for (size_t i = 0; i <= tokens.size(); ++i) {
    if (i < tokens.size() && tokens[i].empty()) continue;
    previous = current;
    current = next;
    next = i < tokens.size() ? tokens[i] : std::string();
    if (current.empty()) continue;
    std::string pc = token_class(previous), cc = token_class(current), nc = token_class(next);
    std::string value;
    if (lookup) {
      for (const pitch_pattern& p : state.patterns) {
        if (field_fits(p.previous_class, pc) && field_fits(p.current_class, cc) &&
            field_fits(p.next_class, nc)) {
          value = p.value;
          break;
        }
      }
    }
    if (value.empty()) value = "555";
    if (value[0] == '?') value[0] = carried;
    carried = value[2];
    out.push_back(value + "|" + (current.size() > 4 ? current.substr(4) : std::string()));
  }
  return out;
}

std::vector<std::string> apply_prosody(const std::vector<std::string>& lines,
                                       double duration_factor, double pitch_factor) {
  const char diaeresis = static_cast<char>(168);
  std::vector<std::string> out;
  out.reserve(lines.size() + lines.size() / 4);
  int factor = 100;
  std::string pattern = "555";
  word_state ws = word_state::start;
  int word_length = 0;
  size_t final_vowel = std::string::npos;  // see unstressed_final_vowel
  std::string previous = "_";
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    bool word_end = i + 1 == lines.size() || lines[i + 1].empty();
    if (line.empty()) {
      factor = 100;
      state.current_phoneme.clear();
    } else if (line[0] == ';' && line.size() >= 5 && line[4] == '|') {
      pattern = line.substr(1, 3);
      line = ";" + line.substr(5);
      word_length = static_cast<int>(line.size());
      ws = word_state::start;
      final_vowel = unstressed_final_vowel(lines, i);
    } else {
      if (line[0] == '>') {
        factor = 145;
        line.erase(0, 1);
        if (!line.empty() && line[0] == diaeresis) line.erase(0, 1);
        ws = word_state::stressed;
      } else if (line[0] == diaeresis) {
        line.erase(0, 1);
        factor = 100;
      }
      if (line.empty()) continue;  // a line made only of marks names no phoneme
      int d = 100;
      if (!line.empty() && line[0] == '_') {
        if (line == "_") line = "_ 100";
        if (line.size() > 1 && line[1] == ' ') {
          if (!parse_int(line.substr(2), d)) d = 100;
        } else {
          d = duration_of(line);
        }
        line = "_";
      } else {
        d = duration_of(line);
        if (ws == word_state::start || ws == word_state::opened) {
          if (word_length > 13) {
            d = static_cast<int>(static_cast<long long>(d) * 80 / 100);
          } else if (word_length > 9) {
            d = static_cast<int>(static_cast<long long>(d) * 90 / 100);
          }
        }
      }
      state.current_phoneme = line;
      int ms = truncated_div_100(static_cast<double>(d) * factor * duration_factor);
      line = state.current_phoneme + " " + std::to_string(ms);
      // Pitch points: the word's start, its stressed vowel and its end. A
      // stressed syllable with no vowel after it in the word (fim, gravar)
      // carries the end's pitch too, so a question rises and a statement
      // falls on it; so does the last vowel of an unstressed word that ends
      // its phrase.
      std::vector<std::pair<int, int>> points;  // position in percent, hertz
      if (ws == word_state::start) {
        points.emplace_back(50, digit_pitch(pattern[0], pitch_factor));
        ws = word_state::opened;
      } else if (ws == word_state::stressed || i == final_vowel) {
        if (vowel_follows(lines, i)) {
          points.emplace_back(80, digit_pitch(pattern[1], pitch_factor));
        } else {
          points.emplace_back(last_syllable_start, digit_pitch(pattern[1], pitch_factor));
          points.emplace_back(last_syllable_end, digit_pitch(pattern[2], pitch_factor));
        }
        ws = word_state::after;
      } else if (ws == word_state::after && word_end) {
        points.emplace_back(50, digit_pitch(pattern[2], pitch_factor));
      }
      for (const auto& [position, f0] : points) {
        if (f0 != 0) line += " " + std::to_string(position) + " " + std::to_string(f0);
      }
    }
    if (!state.current_phoneme.empty()) {
      const std::string& cur = state.current_phoneme;
      if (!has_diphone(previous + "-" + cur)) {
        if (previous == "r2" && has_diphone("r2-_")) {
          out.push_back("_ 50");
        } else if (is_nasal_vowel(previous) && has_diphone(previous + "-n") &&
                   has_diphone("n-" + cur)) {
          // br4 joins no vowel or glide to "an" (mãe, cães): a brief n, the
          // nasal murmur of the diphthong, instead of a silence in the word.
          out.push_back("n 20");
        } else if (has_diphone(previous + "-y")) {
          out.push_back("y 50");
        } else {
          out.push_back("_ 50");
        }
      }
      previous = cur;
    }
    out.push_back(std::move(line));
  }
  return out;
}

void shorten_leading_silence(std::vector<std::string>& lines, int max_ms) {
  // The first sounding phoneme: br4's diphones from a pause to p and t begin
  // with the stop's closure, silent for about half its duration, which
  // counts against the silence allowed.
  int left = std::max(0, max_ms);
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == ';' || line[0] == '_') continue;
    const size_t blank = line.find(' ');
    const std::string name = line.substr(0, blank);
    int ms = 0;
    if ((name == "p" || name == "t") && blank != std::string::npos &&
        parse_int(line.substr(blank + 1, line.find(' ', blank + 1) - blank - 1), ms))
      left = std::max(least_pause_ms, left - ms / 2);
    break;
  }
  for (size_t i = 0; i < lines.size();) {
    std::string& line = lines[i];
    if (line.empty() || line[0] == ';') {
      ++i;
      continue;
    }
    if (line.size() < 3 || line[0] != '_' || line[1] != ' ') return;
    // "_ DURATION [pitch points]"
    const size_t end = line.find(' ', 2);
    int ms = 0;
    if (!parse_int(line.substr(2, end == std::string::npos ? end : end - 2), ms)) return;
    const int kept = std::min(ms, left);
    left -= kept;
    if (kept <= 0) {
      lines.erase(lines.begin() + static_cast<long>(i));
      continue;
    }
    line = "_ " + std::to_string(kept) + (end == std::string::npos ? "" : line.substr(end));
    ++i;
  }
}

}  // namespace tts
