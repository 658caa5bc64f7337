// Tests of the text normalisation: the golden table of normalise.txt, the
// reading of numbers and the abbreviation file.
#include "tts/normalise.h"

#include <gtest/gtest.h>

#include "tests/tts/tts_test_util.h"

using namespace tts_test;

namespace {

// The abbreviations the golden table relies on.
void load_test_abbreviations() {
  // ASSERT_TRUE inside a void helper returns only from this helper when loading fails, so the
  // calling test still runs and its golden cases then fail one by one. The file holds a comment
  // line, a capitalised key and blanks around key and value.
  ASSERT_TRUE(tts::abbreviations_load(
      scratch_file("golden.abr", "; test abbreviations\nSr = senhor\n  dra =  doutora  \n")));
}

TEST(Normalise, GoldenTable) {
  load_test_abbreviations();
  // Demanding at least 40 cases keeps an empty or cut-off golden file from passing with nothing
  // checked.
  auto cases = read_golden("normalise.txt");
  ASSERT_GE(cases.size(), 40u);
  for (const golden_case& c : cases) {
    // Inputs go through cp before normalising and the result back through u8, so the golden file
    // stays in UTF-8 while normalise_text works on the converted text.
    EXPECT_EQ(u8(tts::normalise_text(cp(c.input))), c.expected)
        << "normalise.txt line " << c.line << ": \"" << c.input << "\"";
  }
}

TEST(Normalise, NumberAtAdvancesPastWhatItRead) {
  std::string t = "12o. x";
  size_t pos = 0;
  // The ordinal mark and its period are read with the digits: "12o." is four characters, so pos
  // stops on the blank before "x".
  EXPECT_EQ(tts::number_at(t, pos), cp("décimo segundo"));
  EXPECT_EQ(pos, 4u);
  t = "1.0000";  // four digits after the point: not a thousands separator
  pos = 0;
  // Only the digit is read; pos 1 leaves the point and the zeros for the caller.
  EXPECT_EQ(tts::number_at(t, pos), "um");
  EXPECT_EQ(pos, 1u);
  t = "5-3-";
  pos = 0;
  // Every dash is read as "traço" and the result opens with a blank; all four characters are
  // taken.
  EXPECT_EQ(u8(tts::number_at(t, pos)), " cinco traço três traço");
  EXPECT_EQ(pos, 4u);
}

TEST(Normalise, WordAtKeepsHyphensAndSpellsVowellessWords) {
  std::string t = "guarda-chuva!";
  size_t pos = 0;
  // The hyphen stays inside the word and the "!" is left, so pos stops at 12.
  EXPECT_EQ(tts::word_at(t, pos), "guarda-chuva");
  EXPECT_EQ(pos, 12u);
  t = "sr-x";
  pos = 0;
  // "sr-x" has no vowel, so each character is spelled by name with no blanks between the names,
  // the hyphen included.
  EXPECT_EQ(u8(tts::word_at(t, pos)), "ésseérretraçoxis");
}

TEST(Abbreviations, LoadRulesAndLookup) {
  // The lines cover a comment, a blank line, padding, "=" without blanks, a line with no "=" and a
  // second "Av" entry.
  std::string path = scratch_file("abbr.abr",
                                  "; comment\n\n  Av = avenida  \npág=página\nsem sinal\n"
                                  "Av = avenida repetida\n");
  ASSERT_TRUE(tts::abbreviations_load(path));
  // The lookup ignores case, and the duplicate later entry does not replace the first one.
  EXPECT_EQ(tts::abbreviation_of("av"), "avenida");
  EXPECT_EQ(tts::abbreviation_of("AV"), "avenida");
  EXPECT_EQ(tts::abbreviation_of(cp("PÁG")), cp("página"));
  // A line without "=" adds no entry.
  EXPECT_EQ(tts::abbreviation_of("sem sinal"), "");
  EXPECT_EQ(tts::abbreviation_of(""), "");
  // In running text the abbreviation's period is dropped along with the short form.
  EXPECT_EQ(tts::normalise_text("Av. Brasil"), "avenida Brasil");
  // Reloading resets the table; a missing file fails and leaves it empty.
  EXPECT_FALSE(tts::abbreviations_load(path + ".missing"));
  EXPECT_EQ(tts::abbreviation_of("av"), "");
}

TEST(Abbreviations, Utf8AndWindows1252FilesReadAlike) {
  // The same entry loads from a UTF-8 file and from a cp-converted file.
  ASSERT_TRUE(tts::abbreviations_load(scratch_file("utf8.abr", "núm = número\n")));
  EXPECT_EQ(tts::abbreviation_of(cp("NÚM")), cp("número"));
  ASSERT_TRUE(tts::abbreviations_load(scratch_file("cp.abr", cp("núm = número\n"))));
  EXPECT_EQ(tts::abbreviation_of(cp("NÚM")), cp("número"));
}

TEST(Abbreviations, TableStopsAtTwoThousandEntries) {
  std::string content;
  // 2100 entries are written as ab0 to ab2099.
  for (int i = 0; i < 2100; ++i)
    content += "ab" + std::to_string(i) + " = x" + std::to_string(i) + "\n";
  ASSERT_TRUE(tts::abbreviations_load(scratch_file("many.abr", content)));
  // Only ab0 to ab1999 are kept.
  EXPECT_EQ(tts::abbreviation_of("AB1999"), "x1999");
  EXPECT_EQ(tts::abbreviation_of("AB2000"), "");
}

}  // namespace
