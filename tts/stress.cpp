// Stress of Portuguese words (see stress.h).
//
// After a written accent (the rightmost accented vowel wins), the word is read
// from its last letter to its first by this state machine; r is the result:
//
//   START --a,e,o: r=i--> AFTER_AEO --u--> AFTER_U_VOWEL --g,q: r=i+2--> SEEK
//     |  \                  |   \ other vowel: r=i, stop    \ else: r=i+1, stop
//     |   \                 |    else --> SEEK --a,e,o: r=i, stop
//     |    \                |              |  \ i,u: r=i --> SEEK_PAIR --a,e,o: r=i, stop
//     |     \               |              |  else: stay        |  u --> SEEK_PAIR_U
//     |      \              |                                   |  else: stop
//     |       \             |                 SEEK_PAIR_U --g,q: r=i+2, stop; else r=i+1, stop
//     |--u: r=i--> AFTER_U --a,e,i,o: r=i, stop; else stop
//     |--i: r=i--> AFTER_I --a,e,o: r=i, stay; u --> AFTER_I_U; else stop
//     |                AFTER_I_U --g,q: r=i+2, stop; else r=i+1, stop
//     |--s: stay in START
//     |--m--> AFTER_M --i,o,u: r=i, stop; a,e: r=i --> AFTER_AEO; else --> START
//     `--else--> AFTER_CONSONANT --vowel: r=i, stop; else stay
//
// "vowel" is a e i o u w y ü.
#include "tts/stress.h"

#include <cstring>
#include <string>

#include "tts/text.h"

namespace tts {

namespace {

enum class stress_state {
  start,
  after_aeo,
  seek,
  seek_pair,
  after_u_vowel,
  seek_pair_u,
  after_u,
  after_i,
  after_i_u,
  after_consonant,
  after_m,
};

bool is_accented_vowel(char c) {
  static const std::string accented = platform::utf8_to_w1252("àáâãéêíóôõú");
  return static_cast<unsigned char>(c) >= 128 && accented.find(c) != std::string::npos;
}

bool is_vowel(char c) {
  return (c != '\0' && std::strchr("aeiouwy", c) != nullptr) ||
         static_cast<unsigned char>(c) == 0xFC;
}

bool in(char c, const char* set) {
  return c != '\0' && std::strchr(set, c) != nullptr;
}

}  // namespace

int stressed_position(std::string_view word) {
  std::string s = platform::lower_text(word);
  int n = static_cast<int>(s.size());
  bool any_vowel = false;
  for (int i = n; i >= 1; --i) {
    char c = s[i - 1];
    if (is_accented_vowel(c)) return i;
    if (is_vowel(c)) any_vowel = true;
  }
  if (!any_vowel) return 0;
  int r = 0;
  stress_state st = stress_state::start;
  for (int i = n; i >= 1; --i) {
    char c = s[i - 1];
    switch (st) {
      case stress_state::start:
        if (in(c, "aeo")) {
          r = i;
          st = stress_state::after_aeo;
        } else if (c == 'u') {
          r = i;
          st = stress_state::after_u;
        } else if (c == 'i') {
          r = i;
          st = stress_state::after_i;
        } else if (c == 's') {
        } else if (c == 'm') {
          st = stress_state::after_m;
        } else {
          st = stress_state::after_consonant;
        }
        break;
      case stress_state::after_aeo:
        if (c == 'u') {
          st = stress_state::after_u_vowel;
        } else if (is_vowel(c)) {
          return i;
        } else {
          st = stress_state::seek;
        }
        break;
      case stress_state::seek:
        if (in(c, "aeo")) return i;
        if (in(c, "iu")) {
          r = i;
          st = stress_state::seek_pair;
        }
        break;
      case stress_state::seek_pair:
        if (in(c, "aeo")) return i;
        if (c == 'u') {
          st = stress_state::seek_pair_u;
          break;
        }
        return r;
      case stress_state::after_u_vowel:
        if (in(c, "gq")) {
          r = i + 2;
          st = stress_state::seek;
          break;
        }
        return i + 1;
      case stress_state::seek_pair_u:
        return in(c, "gq") ? i + 2 : i + 1;
      case stress_state::after_u:
        if (in(c, "aeio")) return i;
        return r;
      case stress_state::after_i:
        if (in(c, "aeo")) {
          r = i;
        } else if (c == 'u') {
          st = stress_state::after_i_u;
        } else {
          return r;
        }
        break;
      case stress_state::after_i_u:
        return in(c, "gq") ? i + 2 : i + 1;
      case stress_state::after_consonant:
        if (is_vowel(c)) return i;
        break;
      case stress_state::after_m:
        if (in(c, "iou")) return i;
        if (in(c, "ae")) {
          r = i;
          st = stress_state::after_aeo;
        } else {
          st = stress_state::start;
        }
        break;
    }
  }
  return r;
}

bool is_unstressed_word(std::string_view upper_word) {
  if (upper_word.size() <= 2) return true;
  static const std::string nao = platform::utf8_to_w1252("NÃO");
  return upper_word == "POR" || upper_word == "DAS" || upper_word == "DOS" || upper_word == "COM" ||
         upper_word == nao || upper_word == "SIM";
}

}  // namespace tts
