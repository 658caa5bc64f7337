// Text normalisation of the Portuguese text-to-speech (see normalise.h).
// The word tables are written here in UTF-8 and converted to Windows-1252
// once, when first used.
#include "tts/normalise.h"

#include <array>
#include <cstring>
#include <vector>

#include "tts/chess_notation.h"
#include "tts/text.h"

namespace tts {

namespace {

constexpr size_t kMaxAbbreviations = 2000;
constexpr size_t kMaxExpansion = 999;

// One abbreviation of the table.
struct abbreviation {
  std::string abbr;       // upper case; empty for a line without "="
  std::string expansion;  // the words that replace it
};

// Module state: the abbreviation table, in file order.
struct preproc_state {
  std::vector<abbreviation> abbreviations;  // at most kMaxAbbreviations entries
};
preproc_state state;

// Symbol names by code (UTF-8 here); codes 224..255 use the name of code - 32.
struct symbol_entry {
  int code;          // Windows-1252 code
  const char* name;  // spoken name
};
constexpr symbol_entry kSymbols[] = {
    {32, "espaço"},
    {33, "exclamação"},
    {34, "aspas"},
    {35, "sustenido"},
    {36, "cifrão"},
    {37, "porcento"},
    {38, "é comercial"},
    {39, "apóstrofo"},
    {40, "abre parênteses"},
    {41, "fecha parênteses"},
    {42, "asterisco"},
    {43, "mais"},
    {44, "vírgula"},
    {45, "traço"},
    {46, "ponto"},
    {47, "barra"},
    {48, "zéro"},
    {49, "um"},
    {50, "dois"},
    {51, "três"},
    {52, "quatro"},
    {53, "cinco"},
    {54, "seis"},
    {55, "séte"},
    {56, "oito"},
    {57, "nóve"},
    {58, "dois pontos"},
    {59, "ponto e vírgula"},
    {60, "menor que"},
    {61, "igual"},
    {62, "maior que"},
    {63, "interrogação"},
    {64, "arrôba"},
    {65, "a"},
    {66, "bê"},
    {67, " sê"},
    {68, " dê"},
    {69, "é"},
    {70, "éfe"},
    {71, "jê"},
    {72, "agá"},
    {73, "i"},
    {74, "jóta"},
    {75, "cá"},
    {76, "éle"},
    {77, "ême"},
    {78, "êne"},
    {79, "ó"},
    {80, "pê"},
    {81, "quê"},
    {82, "érre"},
    {83, "ésse"},
    {84, "tê"},
    {85, "u"},
    {86, "vê"},
    {87, "dábliu"},
    {88, "xis"},
    {89, "ípsilon"},
    {90, "zê"},
    {91, "abre colchete"},
    {92, "barra invertida"},
    {93, "fecha colchete"},
    {94, "circunflexo"},
    {95, "sublinhado"},
    {96, "crase"},
    {97, "a"},
    {98, "bê"},
    {99, " sê"},
    {100, " dê"},
    {101, "é"},
    {102, "éfe"},
    {103, "jê"},
    {104, "agá"},
    {105, "i"},
    {106, "jota"},
    {107, "cá"},
    {108, "éle"},
    {109, "ême"},
    {110, "ene"},
    {111, "ó"},
    {112, "pê"},
    {113, "quê"},
    {114, "érre"},
    {115, "ésse"},
    {116, "tê"},
    {117, "u"},
    {118, "vê"},
    {119, "dábliu"},
    {120, "xis"},
    {121, "ípsilon"},
    {122, "zê"},
    {123, "abre chave"},
    {124, "barra vertical"},
    {125, "fecha chave"},
    {126, "til"},
    {161, "exclamação reversa"},
    {162, "centavos de dólar"},
    {163, "libras"},
    {164, "símbolo de moeda"},
    {165, "iene"},
    {166, "barra interrompida"},
    {167, "parágrafo"},
    {168, "trema"},
    {169, "copyright"},
    {170, "ordinal feminino"},
    {171, "Aspas esquerdas"},
    {172, "negação"},
    {173, "hífen"},
    {174, "Marca registrada"},
    {175, "mácron"},
    {176, "grau"},
    {177, "mais ou menos"},
    {178, "elevado ao quadrado"},
    {179, "elevado ao cubo"},
    {180, "acento agudo"},
    {181, "mi"},
    {182, "pi"},
    {183, "ponto no meio"},
    {184, "cedilha"},
    {185, "expoente um"},
    {186, "ordinal masculino"},
    {187, "aspas direitas"},
    {188, "um quarto"},
    {189, "um meio"},
    {190, "três quartos"},
    {191, "interrogação reversa"},
    {192, "A grave"},
    {193, "A agudo"},
    {194, "A circunflexo"},
    {195, "A com til"},
    {196, "A com trema"},
    {197, "A bola"},
    {198, "A É"},
    {199, "Cê cedilha"},
    {200, "É grave"},
    {201, "É agudo"},
    {202, "É circunflexo"},
    {203, "É com trema"},
    {204, "I grave"},
    {205, "I agudo"},
    {206, "I circunflexo"},
    {207, "I com trema"},
    {208, "Dê cortado"},
    {209, "N com til"},
    {210, "Ó grave"},
    {211, "Ó agudo"},
    {212, "Ó circunflexo"},
    {213, "Ó com til"},
    {214, "Ó tremado"},
    {215, "vezes"},
    {216, "Ó cortado"},
    {217, "U grave"},
    {218, "U agudo"},
    {219, "U circunflexo"},
    {220, "U com trema"},
};
static_assert(sizeof(kSymbols) / sizeof(kSymbols[0]) == 155);

// Cardinal words by digit (UTF-8 here).
constexpr const char* kUnits[10] = {"zero",  "um",   "dois", "três", "quatro",
                                    "cinco", "seis", "sete", "oito", "nove"};
constexpr const char* kTeens[10] = {"dez",    "onze",      "doze",      "treze",   "quatorze",
                                    "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr const char* kTens[10] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                   "cinqüenta", "sessenta", "setenta", "oitenta", "noventa"};
constexpr const char* kHundreds[10] = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Scale words of the groups 0..3 (trillions .. thousands), each ending in a space.
constexpr const char* kScaleOne[4] = {"trilhão ", "bilhão ", "milhão ", "mil "};
constexpr const char* kScaleMany[4] = {"trilhões ", "bilhões ", "milhões ", "mil "};
// Ordinal words by digit.
constexpr const char* kOrdUnits[10] = {"",       "primeiro", "segundo", "terceiro", "quarto",
                                       "quinto", "sexto",    "sétimo",  "oitavo",   "nono"};
constexpr const char* kOrdTens[10] = {
    "",           "décimo",       "vigésimo",   "trigésimo", "quadragésimo", "quinquagésimo",
    "sexagésimo", "septuagésimo", "octagésimo", "nonagésimo"};
constexpr const char* kOrdHundreds[10] = {"",
                                          "centésimo",
                                          "ducentésimo",
                                          "tricentésimo",
                                          "quadrigentésimo",
                                          "quingentésimo",
                                          "seiscentésimo",
                                          "septigentésimo",
                                          "octigentésimo",
                                          "nongentésimo"};

// Windows-1252 form of a UTF-8 table word.
std::string w(const char* utf8) {
  return utf8_to_w1252(utf8);
}

const std::array<std::string, 256>& symbol_table() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (const symbol_entry& e : kSymbols) t[e.code] = w(e.name);
    for (int c = 224; c <= 255; ++c) t[c] = t[c - 32];
    return t;
  }();
  return table;
}

// Letters of the normalisation: A-Z, a-z and the listed accented letters.
bool is_accented_letter(unsigned char u) {
  static const std::string accented = w("ÀÁÂÃÇÉÊÌÍÑÓÔÕÙÚÜàáâãçéêìíñóôõùúü");
  return u >= 128 && accented.find(static_cast<char>(u)) != std::string::npos;
}

// Feminine form of an ordinal word: its last letter becomes "a".
std::string feminine_of(std::string word) {
  if (!word.empty()) word.back() = 'a';
  return word;
}

char at(std::string_view s, size_t i) {
  return i < s.size() ? s[i] : '\0';
}

bool is_kept_punctuation(char c) {
  return std::strchr(" !(),.:;?", c) != nullptr && c != '\0';
}

}  // namespace

bool is_letter(char c) {
  unsigned char u = c;
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || is_accented_letter(u);
}

bool is_consonant(char c) {
  unsigned char u = upper_char(c);
  if (u >= 'A' && u <= 'Z') return std::strchr("AEIOU", u) == nullptr;
  return u == 0xC7 || u == 0xD1;  // Ç Ñ
}

bool abbreviations_load(const std::string& file_name) {
  state.abbreviations.clear();
  std::vector<std::string> lines;
  if (!read_text_lines(file_name, lines)) return false;
  for (const std::string& raw : lines) {
    if (state.abbreviations.size() >= kMaxAbbreviations) break;
    std::string line = trim_text(raw);
    if (line.empty() || line[0] == ';') continue;
    abbreviation a;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      a.expansion = line;
    } else {
      a.abbr = upper_text(trim_text(line.substr(0, eq)));
      a.expansion = trim_text(line.substr(eq + 1)).substr(0, kMaxExpansion);
    }
    state.abbreviations.push_back(std::move(a));
  }
  return true;
}

std::string abbreviation_of(std::string_view word) {
  if (word.empty()) return "";
  std::string key = upper_text(word);
  for (const abbreviation& a : state.abbreviations) {
    if (a.abbr == key) return a.expansion;
  }
  return "";
}

std::string symbol_name(char c) {
  return symbol_table()[static_cast<unsigned char>(c)];
}

std::string three_digit_words(char h, char t, char u) {
  if (h == '0' && t == '0' && u == '0') return "";
  if (h == '1' && t == '0' && u == '0') return "cem";
  std::string out;
  if (h != '0') {
    out += kHundreds[h - '0'];
    if (t == '0' && u == '0') return out;
    out += " e ";
  }
  if (t == '1') return out + w(kTeens[u - '0']);
  if (t != '0') {
    out += w(kTens[t - '0']);
    if (u == '0') return out;
    out += " e ";
  }
  if (u != '0') out += w(kUnits[u - '0']);
  return out;
}

std::string cardinal_words(std::uint64_t value) {
  if (value == 0) return "zero";
  std::string digits = std::to_string(value);
  if (digits.size() > 15) digits = digits.substr(digits.size() - 15);
  digits.insert(0, 15 - digits.size(), '0');
  std::string words[5];
  int last = -1;
  for (int g = 0; g < 5; ++g) {
    const char* d = digits.data() + 3 * g;
    words[g] = three_digit_words(d[0], d[1], d[2]);
    if (g < 4 && std::string_view(d, 3) != "000") {
      words[g] += ' ';
      words[g] += w(std::string_view(d, 3) == "001" ? kScaleOne[g] : kScaleMany[g]);
    }
    if (!words[g].empty()) last = g;
  }
  std::string out, connector;
  for (int g = 0; g <= last; ++g) {
    if (words[g].empty()) continue;
    if (g == last) out += connector;
    out += words[g];
    connector = "e ";
  }
  if (out.rfind("um mil", 0) == 0 && out.rfind("um milh", 0) != 0) out.erase(0, 3);
  return out;
}

std::string ordinal_words(std::uint64_t value, bool feminine) {
  if (value >= 2000) return cardinal_words(value);
  if (value == 0) return "zero";
  int u = value % 10, t = value / 10 % 10, h = value / 100 % 10, m = value / 1000 % 10;
  auto word = [feminine](const char* utf8) {
    std::string s = w(utf8);
    return feminine ? feminine_of(s) : s;
  };
  std::string out;
  if (u > 0) out = word(kOrdUnits[u]) + " " + out;
  if (t > 0) out = word(kOrdTens[t]) + " " + out;
  if (h > 0) out = word(kOrdHundreds[h]) + " " + out;
  if (m > 0) out = word("milésimo") + " " + out;
  return trim_text(out);
}

std::string number_at(std::string_view text, size_t& pos) {
  size_t end = pos;
  bool dashed = false;
  while (end < text.size() && (is_digit(text[end]) || text[end] == '-')) {
    if (text[end] == '-') dashed = true;
    ++end;
  }
  if (dashed) {
    std::string out;
    for (size_t i = pos; i < end; ++i) {
      out += ' ';
      out += text[i] == '-' ? w("traço") : w(kUnits[text[i] - '0']);
    }
    pos = end;
    return out;
  }
  std::string prefix;
  while (at(text, pos) == '0' && is_digit(at(text, pos + 1))) {
    prefix += "zero ";
    ++pos;
  }
  std::uint64_t value = 0;
  int count = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (is_digit(c)) {
      if (count >= 15) break;
      value = value * 10 + static_cast<unsigned>(c - '0');
      ++count;
      ++pos;
    } else if (c == '.' && is_digit(at(text, pos + 1)) && is_digit(at(text, pos + 2)) &&
               is_digit(at(text, pos + 3)) && !is_digit(at(text, pos + 4))) {
      ++pos;
    } else {
      break;
    }
  }
  char c = at(text, pos), n = at(text, pos + 1), n2 = at(text, pos + 2);
  if (pos >= text.size() || c == ' ') return prefix + cardinal_words(value);
  if (static_cast<unsigned char>(c) == 186) {
    pos += 1;
    return ordinal_words(value, false);
  }
  if (static_cast<unsigned char>(c) == 170) {
    pos += 1;
    return ordinal_words(value, true);
  }
  if ((c == 'o' || c == 'a') && n == '.') {
    pos += 2;
    return ordinal_words(value, c == 'a');
  }
  if ((c == 'o' || c == 'a') && n == 's' && n2 == '.') {
    pos += 3;
    return ordinal_words(value, c == 'a') + "s";
  }
  return prefix + cardinal_words(value);
}

std::string word_at(std::string_view text, size_t& pos) {
  size_t start = pos;
  bool has_vowel = false;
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
    input = single;
  }
  std::string_view t = input;
  std::string out;
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    if (i > 0 && t[i - 1] == ' ' && c == '-' && at(t, i + 1) == ' ') {
      out += ',';
      ++i;
    } else if (c == '-' && is_digit(at(t, i + 1))) {
      out += "menos ";
      ++i;
    } else if (is_digit(c)) {
      out += number_at(t, i);
      out += ' ';
      while ((at(t, i) == ',' || at(t, i) == '.') && is_digit(at(t, i + 1))) {
        out += t[i] == ',' ? w("vírgula ") : "ponto ";
        ++i;
        out += number_at(t, i);
        out += ' ';
      }
    } else if (size_t length = 0; !chess_notation_at(t, i, length).empty()) {
      out += chess_notation_words(chess_notation_at(t, i, length));
      i += length;
    } else if (is_letter(c)) {
      std::string word = word_at(t, i);
      std::string expansion;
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
