// The word loop and the rule engine (see transcribe.h).
//
// A rule fits at position p of the word W (1-based) when its match equals
// W[p..], its left context fits read leftwards from p - 1 and its right
// context fits read rightwards from p + length of the match. Context symbols:
//   #  a vowel (moves)            %  the word boundary (no move)
//   ]  a back vowel (left)        _  the word start, or a vowel (left)
//   |  a coda letter N R S (left) &  a sonorant L M N R Z (right)
//   *  a consonant, not L or R (right, no move)
//   +  a front vowel E I É Í (right)
//   [  the word end or a consonant other than H (right, no move)
//   \  an optional S (right)      any other character: that letter
#include "tts/transcribe.h"

#include <cstring>

#include "tts/exceptions.h"
#include "tts/rules_file.h"
#include "tts/stress.h"
#include "tts/text.h"

namespace tts {

namespace {

constexpr size_t output_used = 11;

bool in_set(char c, const std::string& set) {
  return c != '\0' && set.find(platform::upper_char(c)) != std::string::npos;
}

const std::string& vowels() {
  static const std::string s = platform::utf8_to_w1252("AEIOUÀÁÂÃÉÊÌÍÓÔÕÙÚÜ");
  return s;
}
const std::string& consonants() {
  static const std::string s = platform::utf8_to_w1252("BCDFGHJKLMNPQRSTVWXYZÇÑ");
  return s;
}
const std::string& back_vowels() {
  static const std::string s = platform::utf8_to_w1252("AOÁÂÓÔ");
  return s;
}
const std::string& front_vowels() {
  static const std::string s = platform::utf8_to_w1252("EIÉÍ");
  return s;
}

bool is_vowel(char c) {
  return in_set(c, vowels());
}
bool is_consonant(char c) {
  return in_set(c, consonants());
}

// W[q] for 1-based q inside the word, else '\0'.
char letter(const std::string& w, int q) {
  return q >= 1 && q <= static_cast<int>(w.size()) ? w[q - 1] : '\0';
}

bool match_fits(const std::string& w, int p, const std::string& match) {
  if (p - 1 + match.size() > w.size()) return false;
  return w.compare(p - 1, match.size(), match) == 0;
}

bool left_fits(const std::string& w, int p, const std::string& ctx) {
  int q = p - 1;
  for (int k = static_cast<int>(ctx.size()) - 1; k >= 0; --k) {
    char s = ctx[k];
    char c = letter(w, q);
    switch (s) {
      case '#':
        if (!is_vowel(c)) return false;
        --q;
        break;
      case '%':
        if (q != 0) return false;
        break;
      case ']':
        if (!in_set(c, back_vowels())) return false;
        --q;
        break;
      case '_':
        if (q == 0) break;
        if (!is_vowel(c)) return false;
        --q;
        break;
      case '|':
        if (!in_set(c, "NRS")) return false;
        --q;
        break;
      default:
        if (q < 1 || c != s) return false;
        --q;
        break;
    }
  }
  return true;
}

bool right_fits(const std::string& w, int r, const std::string& ctx) {
  int n = static_cast<int>(w.size());
  for (char s : ctx) {
    char c = letter(w, r);
    switch (s) {
      case '#':
        if (!is_vowel(c)) return false;
        ++r;
        break;
      case '%':
        if (r <= n) return false;
        break;
      case '&':
        if (!in_set(c, "LMNRZ")) return false;
        ++r;
        break;
      case '*':
        if (!is_consonant(c) || in_set(c, "LR")) return false;
        break;
      case '+':
        if (!in_set(c, front_vowels())) return false;
        ++r;
        break;
      case '[':
        if (r <= n && (!is_consonant(c) || platform::upper_char(c) == 'H')) return false;
        break;
      case '\\':
        if (platform::upper_char(c) == 'S') ++r;
        break;
      default:
        if (r > n || c != s) return false;
        ++r;
        break;
    }
  }
  return true;
}

// The pause name of a punctuation token, or "" for a space.
std::string pause_name(char c) {
  if (c == ' ') return "";
  return std::string("_") + c;
}

bool is_punctuation(char c) {
  return c != '\0' && std::strchr(" !(),.:;?", c) != nullptr;
}

}  // namespace

void apply_rules(const std::string& word, int stressed, std::vector<std::string>& list) {
  bool mark_given = stressed < 1;
  std::string pending;
  int n = static_cast<int>(word.size());
  int p = 1;
  while (p <= n) {
    const rule* chosen = nullptr;
    for (const rule& r : rules_for(word[p - 1])) {
      if (match_fits(word, p, r.match) && left_fits(word, p, r.left) &&
          right_fits(word, p + static_cast<int>(r.match.size()), r.right)) {
        chosen = &r;
        break;
      }
    }
    if (chosen == nullptr) {
      ++p;
      continue;
    }
    std::string output = chosen->output.substr(0, output_used);
    for (char k : output) {
      if (p >= stressed && !mark_given) {
        pending += '>';
        mark_given = true;
      }
      if (k == '&') {
        list.push_back(pending);
        pending.clear();
      } else {
        pending += k;
      }
    }
    if (!output.empty()) {
      list.push_back(pending);
      pending.clear();
    }
    p += static_cast<int>(chosen->match.size());
  }
  list.push_back(pending);
}

std::vector<std::string> words_to_phonemes(const std::vector<std::string>& tokens) {
  std::vector<std::string> list;
  for (const std::string& t : tokens) {
    list.push_back(";" + t);
    std::string w = platform::upper_text(t.size() > 4 ? t.substr(4) : std::string());
    if (w.empty()) {
      list.push_back("__");
      list.push_back("");
    } else if (is_punctuation(w[0])) {
      std::string pause = pause_name(w[0]);
      if (!pause.empty()) list.push_back(pause);
    } else {
      apply_exception(w);
      int stressed = is_unstressed_word(w) ? 0 : stressed_position(w);
      apply_rules(w, stressed, list);
    }
  }
  list.push_back("__");
  join_words(list);
  return list;
}

void join_words(std::vector<std::string>& list) {
  const char diaeresis = static_cast<char>(168);
  size_t i = 3;
  while (i + 1 < list.size()) {
    if (!list[i].empty() && list[i][0] == ';') {
      // The first phoneme of the next word, without its marks: a stressed
      // first vowel (">") is a vowel too; br4 has no r2-u diphone, so
      // "por uma" would otherwise be cut by a pause.
      std::string next = list[i + 1];
      if (!next.empty() && next[0] == '>') next.erase(0, 1);
      if (!next.empty() && next[0] == diaeresis) next.erase(0, 1);
      if (!next.empty() && std::strchr("aeiouwy", next[0]) != nullptr) {
        std::string& last = list[i - 2];
        if (last == "r2") {
          last = "r";
        } else if (last == "s2") {
          last = "z";
        }
      }
      i += 2;
    } else {
      ++i;
    }
  }
}

}  // namespace tts
