// Tests of the Portuguese word data: the symbol table, the number words in
// both spellings, the ordinals, the letter names, weekdays and months.
#include "tts/portuguese_words.h"

#include <gtest/gtest.h>

#include "tests/tts/tts_test_util.h"

using namespace tts_test;

namespace {

TEST(PortugueseWords, SymbolTableHasTheListedNames) {
  int named = 0;
  // Only codes 32 to 220 are counted, so names for control characters or higher codes would not
  // change the 155.
  for (int code = 32; code <= 220; ++code) {
    if (!tts::symbol_name(static_cast<char>(code)).empty()) ++named;
  }
  EXPECT_EQ(named, 155);
  // Capitals and small letters can have different names: C and d get a leading blank, N and J
  // carry accents that n and j lack.
  EXPECT_EQ(tts::symbol_name('C'), " s" + cp("ê"));
  EXPECT_EQ(tts::symbol_name('d'), " d" + cp("ê"));
  EXPECT_EQ(tts::symbol_name('N'), cp("êne"));
  EXPECT_EQ(tts::symbol_name('n'), "ene");
  EXPECT_EQ(tts::symbol_name('J'), cp("jóta"));
  EXPECT_EQ(tts::symbol_name('j'), "jota");
  // Codes above 127 are Windows-1252 characters here (ü, ç, ÷), and their names contain plain
  // words.
  EXPECT_EQ(u8(tts::symbol_name(static_cast<char>(0xFC))), "U com trema");
  EXPECT_EQ(u8(tts::symbol_name(static_cast<char>(0xE7))), "Cê cedilha");
  EXPECT_EQ(u8(tts::symbol_name(static_cast<char>(0xF7))), "vezes");
  EXPECT_EQ(tts::symbol_name(static_cast<char>(0xFF)), "");  // 223 has no name
  // The euro code, the non-breaking space and the tab have no name.
  EXPECT_EQ(tts::symbol_name(static_cast<char>(0x80)), "");
  EXPECT_EQ(tts::symbol_name(static_cast<char>(160)), "");
  EXPECT_EQ(tts::symbol_name('\t'), "");
}

TEST(PortugueseWords, NumberWords) {
  struct {
    std::uint64_t value;
    const char* words;
  } cases[] = {
      {0, "zero"},
      {15, "quinze"},
      {20, "vinte"},
      {55, "cinqüenta e cinco"},
      {100, "cem"},
      {200, "duzentos"},
      {999, "novecentos e noventa e nove"},
      {1000, "mil "},
      {2001, "dois mil e um"},
      {1000001, "um milhão e um"},
      {2000000000, "dois bilhões "},
  };
  // A group name with nothing after it keeps a trailing blank ("mil ", "dois bilhões "), and the
  // written spelling keeps the diaeresis of "cinqüenta".
  for (const auto& c : cases) EXPECT_EQ(u8(tts::cardinal_words(c.value)), c.words) << c.value;
  EXPECT_EQ(u8(tts::ordinal_words(1, false)), "primeiro");
  // The second argument picks the feminine ending.
  EXPECT_EQ(u8(tts::ordinal_words(10, true)), "décima");
  // 2000 keeps the cardinal form with its trailing blank, while 1100 gives two ordinal words.
  EXPECT_EQ(u8(tts::ordinal_words(2000, true)), "dois mil ");
  EXPECT_EQ(u8(tts::ordinal_words(0, false)), "zero");
  EXPECT_EQ(u8(tts::ordinal_words(1100, false)), "milésimo centésimo");
  // The three characters are the hundreds, tens and units digits; "000" gives an empty string and
  // 017 has no leading "e".
  EXPECT_EQ(u8(tts::three_digit_words('0', '1', '7')), "dezessete");
  EXPECT_EQ(u8(tts::three_digit_words('0', '0', '0')), "");
  EXPECT_EQ(u8(tts::three_digit_words('3', '0', '4')), "trezentos e quatro");
}

// Feminine counts ("uma Dama", "duas Torres"): the units and the hundreds of
// the units and thousands agree; millions and above stay masculine.
TEST(PortugueseWords, FeminineCardinals) {
  struct {
    std::uint64_t value;
    const char* words;
  } cases[] = {
      {1, "uma"},
      {2, "duas"},
      {3, "três"},
      {12, "doze"},
      {21, "vinte e uma"},
      {100, "cem"},
      {101, "cento e uma"},
      {200, "duzentas"},
      {502, "quinhentas e duas"},
      {1001, "mil e uma"},
      {2002, "duas mil e duas"},
      {1000001, "um milhão e uma"},
      {2000000, "dois milhões "},
  };
  for (const auto& c : cases) {
    // The third argument asks for feminine agreement: 2002 gives "duas mil e duas", 100 stays
    // "cem" and 1000001 keeps "um milhão".
    EXPECT_EQ(u8(tts::cardinal_words(c.value, tts::number_spelling::written, true)), c.words)
        << c.value;
  }
  // Every position of the group agrees: the hundreds become "duzentas" and the units "duas".
  EXPECT_EQ(u8(tts::three_digit_words('2', '2', '2', tts::number_spelling::written, true)),
            "duzentas e vinte e duas");
  EXPECT_EQ(u8(tts::cardinal_words(2, tts::number_spelling::written, false)), "dois");
}

// The recorded sounds' spelling differs from the written one in "três" and
// "cinqüenta" alone, wherever they stand in a number.
TEST(PortugueseWords, SoundNameSpellingDropsTheTwoMarks) {
  const std::string tres = cp("três"), cinquenta = cp("cinqüenta");
  // Every number below 2000 is checked, then every 997th up to two million.
  for (std::uint64_t n = 0; n < 2000000; n += n < 2000 ? 1 : 997) {
    std::string expected = tts::cardinal_words(n);
    for (auto [from, to] :
         {std::pair{tres, std::string("tres")}, std::pair{cinquenta, std::string("cinquenta")}}) {
      // Each search starts over from the beginning, which works because a replacement removes what
      // was found: 53 goes from "cinqüenta e três" to "cinquenta e tres".
      for (size_t at = expected.find(from); at != std::string::npos; at = expected.find(from))
        expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(tts::cardinal_words(n, tts::number_spelling::sound_names), expected) << n;
  }
  // The sound-name spelling is plain ASCII here, so no u8 is needed; "milhões" still carries its
  // accents.
  EXPECT_EQ(tts::cardinal_words(53, tts::number_spelling::sound_names), "cinquenta e tres");
  EXPECT_EQ(u8(tts::cardinal_words(3000000, tts::number_spelling::sound_names)), "tres milhões ");
}

TEST(PortugueseWords, LetterNames) {
  struct {
    char letter;
    const char* name;
  } cases[] = {
      {'a', "á"},  {'b', "bê"},  {'c', "cê"},  {'d', "dê"},  {'e', "é"},    {'f', "éfe"},
      {'g', "gê"}, {'h', "agá"}, {'n', "êne"}, {'q', "quê"}, {'r', "érre"}, {'t', "tê"},
      {'z', "zê"}, {'A', ""},    {'1', ""},    {'\0', ""},
  };
  // Names exist only for the small letters a to z; a capital, a digit or NUL gives an empty
  // string.
  for (const auto& c : cases) EXPECT_EQ(u8(tts::letter_name(c.letter)), c.name) << c.letter;
}

TEST(PortugueseWords, WeekdaysAndMonthsInPlainLetters) {
  // Weekdays count from 0 and months from 1; an index out of range gives an empty string, and the
  // names carry no accents or cedilla.
  EXPECT_EQ(tts::weekday_name(0), "Domingo");
  EXPECT_EQ(tts::weekday_name(2), "Terca");
  EXPECT_EQ(tts::weekday_name(6), "Sabado");
  EXPECT_EQ(tts::weekday_name(-1), "");
  EXPECT_EQ(tts::weekday_name(7), "");
  EXPECT_EQ(tts::month_name(1), "Janeiro");
  EXPECT_EQ(tts::month_name(3), "Marco");
  EXPECT_EQ(tts::month_name(12), "Dezembro");
  EXPECT_EQ(tts::month_name(0), "");
  EXPECT_EQ(tts::month_name(13), "");
}

}  // namespace
