// The Portuguese word data of both voices (see portuguese_words.h). The
// tables are written here in UTF-8 and converted to Windows-1252 once, when
// first used.
#include "tts/portuguese_words.h"

#include <array>
#include <string_view>

#include "tts/text.h"

namespace tts {

namespace {

// A number word that the built-in voice's recorded sounds name differently.
struct number_word {
  const char* written;     // as written
  const char* sound_name;  // as its recorded sound is named (nullptr: as written)
};

// Cardinal words by digit.
constexpr number_word unit_words[10] = {{"zero", nullptr}, {"um", nullptr},     {"dois", nullptr},
                                        {"três", "tres"},  {"quatro", nullptr}, {"cinco", nullptr},
                                        {"seis", nullptr}, {"sete", nullptr},   {"oito", nullptr},
                                        {"nove", nullptr}};
// The teens have no sound-name form: tables() converts them once and uses them for both spellings.
constexpr const char* teen_words[10] = {"dez",    "onze",      "doze",      "treze",   "quatorze",
                                        "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// Entries 0 and 1 are empty because three_digit_words never reads them: a tens digit of 0 adds
// nothing and 1 goes to the teens.
constexpr number_word ten_words[10] = {{"", nullptr},         {"", nullptr},
                                       {"vinte", nullptr},    {"trinta", nullptr},
                                       {"quarenta", nullptr}, {"cinqüenta", "cinquenta"},
                                       {"sessenta", nullptr}, {"setenta", nullptr},
                                       {"oitenta", nullptr},  {"noventa", nullptr}};
// Entry 0 is empty. "cento" is used only when tens or units follow, since exactly one hundred
// returns "cem" earlier. These words are ASCII, and three_digit_words appends them without
// conversion.
constexpr const char* hundred_words[10] = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Scale words of the groups 0..3 (trillions .. thousands), each ending in a space.
constexpr const char* scale_words_one[4] = {"trilhão ", "bilhão ", "milhão ", "mil "};
// The thousand has one form, so "mil " appears in both tables. The units group, 4, has no scale
// word.
constexpr const char* scale_words_many[4] = {"trilhões ", "bilhões ", "milhões ", "mil "};
// Ordinal words by digit, and of the thousand.
constexpr const char* ordinal_unit_words[10] = {
    "", "primeiro", "segundo", "terceiro", "quarto", "quinto", "sexto", "sétimo", "oitavo", "nono"};
constexpr const char* ordinal_ten_words[10] = {
    "",           "décimo",       "vigésimo",   "trigésimo", "quadragésimo", "quinquagésimo",
    "sexagésimo", "septuagésimo", "octagésimo", "nonagésimo"};
// Every ordinal word ends in 'o', which ordinal_words turns into 'a' for the feminine.
constexpr const char* ordinal_hundred_words[10] = {"",
                                                   "centésimo",
                                                   "ducentésimo",
                                                   "tricentésimo",
                                                   "quadrigentésimo",
                                                   "quingentésimo",
                                                   "seiscentésimo",
                                                   "septigentésimo",
                                                   "octigentésimo",
                                                   "nongentésimo"};
// Ordinals are built only below 2000, so this word appears at most once.
constexpr const char* ordinal_thousand_word = "milésimo";

// Symbol names by code (UTF-8 here); codes 224..255 use the name of code - 32.
struct symbol_entry {
  int code;          // Windows-1252 code
  const char* name;  // spoken name
};
// Codes not listed here, among them 0..31, 127..160 and 221..223, keep an empty name. tables()
// fills 224..255 from 192..223, so 253..255 stay empty.
constexpr symbol_entry symbol_words[] = {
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
// The entry count is checked at compile time: 95 codes from 32 to 126, plus 60 from 161 to 220.
static_assert(sizeof(symbol_words) / sizeof(symbol_words[0]) == 155);

// Letter names a..z as the built-in voice says them.
constexpr const char* letter_words[26] = {
    "á",   "bê", "cê", "dê",  "é",    "éfe",  "gê", "agá", "i",  "jota",   "cá",  "éle",     "ême",
    "êne", "ó",  "pê", "quê", "érre", "ésse", "tê", "u",   "vê", "dáblio", "xis", "ípsilon", "zê"};

// Weekdays from Sunday and months from January, in plain letters.
constexpr const char* weekday_names[7] = {"Domingo", "Segunda", "Terca", "Quarta",
                                          "Quinta",  "Sexta",   "Sabado"};
// Weekdays and months are plain ASCII, so weekday_name and month_name return them without
// conversion.
constexpr const char* month_names[12] = {"Janeiro",  "Fevereiro", "Marco",    "Abril",
                                         "Maio",     "Junho",     "Julho",    "Agosto",
                                         "Setembro", "Outubro",   "Novembro", "Dezembro"};

// The word tables in Windows-1252; a spelled table has one row per spelling.
struct word_tables {
  // The row index is row(spelling), the enum's integer value, so only the values 0 and 1 fit these
  // arrays.
  std::array<std::string, 10> units[2];      // by spelling, then digit
  std::array<std::string, 10> teens;         // ten .. nineteen
  std::array<std::string, 10> tens[2];       // by spelling, then tens digit
  std::array<std::string, 4> scale_one;      // trillion .. thousand, singular
  std::array<std::string, 4> scale_many;     // the same, plural
  std::array<std::string, 10> ord_units;     // ordinals by units digit
  std::array<std::string, 10> ord_tens;      // ordinals by tens digit
  std::array<std::string, 10> ord_hundreds;  // ordinals by hundreds digit
  std::string ord_thousand;                  // the ordinal of one thousand
  // All 256 codes have a slot, so symbol_name can index any byte; unnamed codes hold an empty
  // string.
  std::array<std::string, 256> symbols;      // symbol names by code
  std::array<std::string, 26> letters;       // letter names a..z
};

// Windows-1252 form of a UTF-8 table word.
std::string cp(const char* utf8) {
  return platform::utf8_to_w1252(utf8);
}

const word_tables& tables() {
  // Built once, on the first call, by this lambda. C++ runs a local static's initialisation only
  // once, even when threads call at the same time, and every later call returns the same tables.
  static const word_tables t = [] {
    word_tables w;
    for (int d = 0; d < 10; ++d) {
      for (int s = 0; s < 2; ++s) {
        // The sound row takes sound_name where one is set and the written form elsewhere. The two
        // rows therefore differ only in "três"/"tres" and "cinqüenta"/"cinquenta".
        const bool sound = s == static_cast<int>(number_spelling::sound_names);
        const char* unit =
            sound && unit_words[d].sound_name ? unit_words[d].sound_name : unit_words[d].written;
        const char* ten =
            sound && ten_words[d].sound_name ? ten_words[d].sound_name : ten_words[d].written;
        w.units[s][d] = cp(unit);
        w.tens[s][d] = cp(ten);
      }
      w.teens[d] = cp(teen_words[d]);
      w.ord_units[d] = cp(ordinal_unit_words[d]);
      w.ord_tens[d] = cp(ordinal_ten_words[d]);
      w.ord_hundreds[d] = cp(ordinal_hundred_words[d]);
    }
    for (int g = 0; g < 4; ++g) {
      w.scale_one[g] = cp(scale_words_one[g]);
      w.scale_many[g] = cp(scale_words_many[g]);
    }
    w.ord_thousand = cp(ordinal_thousand_word);
    for (const symbol_entry& e : symbol_words) w.symbols[e.code] = cp(e.name);
    // Runs after the listed entries are filled, so each lower-case accented code shares the name
    // of its upper-case letter: 231 takes that of 199, "Cê cedilha".
    for (int c = 224; c <= 255; ++c) w.symbols[c] = w.symbols[c - 32];
    for (int l = 0; l < 26; ++l) w.letters[l] = cp(letter_words[l]);
    return w;
  }();
  return t;
}

int row(number_spelling spelling) {
  return static_cast<int>(spelling);
}

}  // namespace

std::string three_digit_words(char h, char t, char u, number_spelling spelling, bool feminine) {
  const word_tables& w = tables();
  // Three '0' digits give "", so an all-zero group adds nothing in cardinal_words.
  if (h == '0' && t == '0' && u == '0') return "";
  // Only "100" alone is "cem". With more digits the hundred is "cento": '1','2','3' gives "cento e
  // vinte e três".
  if (h == '1' && t == '0' && u == '0') return "cem";
  std::string out;
  if (h != '0') {
    out += hundred_words[h - '0'];
    // "duzentos" .. "novecentos" end in "os"; "cento" has no feminine.
    if (feminine && h != '1') out.replace(out.size() - 2, 2, "as");
    if (t == '0' && u == '0') return out;
    out += " e ";
  }
  // Ten to nineteen take one teen word, the same in both spellings and genders: '1','1','2' gives
  // "cento e doze".
  if (t == '1') return out + w.teens[u - '0'];
  if (t != '0') {
    out += w.tens[row(spelling)][t - '0'];
    if (u == '0') return out;
    out += " e ";
  }
  // Only one and two change in the feminine: '0','2','1' gives "vinte e uma".
  if (feminine && (u == '1' || u == '2')) return out + (u == '1' ? "uma" : "duas");
  if (u != '0') out += w.units[row(spelling)][u - '0'];
  return out;
}

std::string cardinal_words(std::uint64_t value, number_spelling spelling, bool feminine) {
  // Zero is handled first, since all-zero groups would otherwise give an empty string.
  if (value == 0) return "zero";
  const word_tables& w = tables();
  std::string digits = std::to_string(value);
  // Only the lowest 15 digits are spoken. They are padded with zeros to five groups of three, from
  // trillions at 0 to the units at 4.
  if (digits.size() > 15) digits = digits.substr(digits.size() - 15);
  digits.insert(0, 15 - digits.size(), '0');
  std::string words[5];
  int last = -1;
  for (int g = 0; g < 5; ++g) {
    const char* d = digits.data() + 3 * g;
    // The millions and above count masculine nouns; the thousands and the
    // units agree with the noun counted ("duas mil e duzentas Damas").
    words[g] = three_digit_words(d[0], d[1], d[2], spelling, feminine && g >= 3);
    // A non-zero group other than the units takes its scale word, in the singular only for exactly
    // "001".
    if (g < 4 && std::string_view(d, 3) != "000") {
      words[g] += ' ';
      words[g] += std::string_view(d, 3) == "001" ? w.scale_one[g] : w.scale_many[g];
    }
    // last is the final non-empty group; the "e " connector goes only before it.
    if (!words[g].empty()) last = g;
  }
  std::string out, connector;
  // Groups keep their own trailing spaces. 2000001 gives "dois milhões " and then "e um".
  for (int g = 0; g <= last; ++g) {
    if (words[g].empty()) continue;
    if (g == last) out += connector;
    out += words[g];
    connector = "e ";
  }
  // A leading "um mil" loses its "um ", so 1100 gives "mil e cem". The second test keeps "um
  // milhão". A feminine "uma mil" is cut the same way on the next line.
  if (out.rfind("um mil", 0) == 0 && out.rfind("um milh", 0) != 0) out.erase(0, 3);
  if (out.rfind("uma mil", 0) == 0) out.erase(0, 4);
  return out;
}

std::string ordinal_words(std::uint64_t value, bool feminine) {
  // From 2000 up, the number is read as a masculine cardinal.
  if (value >= 2000) return cardinal_words(value);
  if (value == 0) return "zero";
  const word_tables& w = tables();
  // The digits are taken from the units up; m is at most 1 here.
  const int u = value % 10, t = value / 10 % 10, h = value / 100 % 10, m = value / 1000 % 10;
  auto word = [feminine](std::string s) {
    // Each ordinal word ends in the single byte 'o' after conversion, so the feminine swaps it for
    // 'a'.
    if (feminine && !s.empty()) s.back() = 'a';
    return s;
  };
  std::string out;
  // Words are prepended from the units outward, each followed by a space, and the trim removes the
  // last space: 123 in the feminine gives "centésima vigésima terceira".
  if (u > 0) out = word(w.ord_units[u]) + " " + out;
  if (t > 0) out = word(w.ord_tens[t]) + " " + out;
  if (h > 0) out = word(w.ord_hundreds[h]) + " " + out;
  if (m > 0) out = word(w.ord_thousand) + " " + out;
  return trim_text(out);
}

std::string symbol_name(char c) {
  // Goes through unsigned char, so bytes above 127 index 128..255 rather than a negative slot.
  return tables().symbols[static_cast<unsigned char>(c)];
}

std::string letter_name(char letter) {
  // Only lower-case a..z have names here; any other byte gives "".
  if (letter < 'a' || letter > 'z') return "";
  return tables().letters[letter - 'a'];
}

std::string weekday_name(int weekday) {
  // 0 is Sunday; values out of range give "".
  if (weekday < 0 || weekday > 6) return "";
  return weekday_names[weekday];
}

std::string month_name(int month) {
  // Months count from 1, for January.
  if (month < 1 || month > 12) return "";
  return month_names[month - 1];
}

}  // namespace tts
