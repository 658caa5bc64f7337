// Tests of the built-in letter-to-sound rules: text preparation, words,
// exceptions, stress, spelling, every context symbol of the rules, and the
// hand-written Portuguese rules and exceptions of data/.
#include "speech/letter_to_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "speech/diphone_synth.h"
#include "tests/support/chess_notation_texts.h"
#include "tests/support/speech_fixtures.h"
#include "tests/support/stressed_vowels.h"

using speech_test::cp1252;
using speech_test::temp_folder;
using speech_test::write_file;

namespace {

// The repository root, fixed at build time; the Portuguese fixtures below read data/regras.rgr,
// data/portug.exc, data/units.txt and tests/speech/fixtures/palavras.txt under it.
const std::string source_dir = TORVELIN_SOURCE_DIR;

// Loads a rules file written from text; no exceptions.
void load_rules(const temp_folder& dir, const std::string& text) {
  // The file is always named r.rgr in the given folder, so each test's temp folder holds one rules
  // file that the next load reads back.
  write_file(dir.str() + "r.rgr", text);
  // ASSERT_TRUE in a void helper only returns from the helper, so a failed load does not stop the
  // calling test by itself.
  ASSERT_TRUE(speech::builtin_rules_load(dir.str() + "r.rgr"));
}

// Only the text is set; vowel_count and has_mark keep their defaults, so tests that need them,
// like MarkStress, fill them in by hand.
speech::builtin_word word_of(const std::string& text) {
  speech::builtin_word w;
  w.text = text;
  return w;
}

// The cases show that a lone y becomes i except before a full stop, that an accent becomes a mark
// after its vowel (~, ^, `), and that ç becomes ss, ü becomes u and ñ becomes nh. An apostrophe
// after a leading d is moved past the next vowel or dropped. A tab and bytes such as 0x9B or 0xFF
// become code 1 with a space on each side.
TEST(PrepareText, RewritesAndTransliterates) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Yara", "iara"},
      {"y", "i"},
      {"a y b", "a i b"},
      {"y.", "y."},
      {"show", "shou"},
      {"W", "W"},
      {cp1252("d'água"), "da'gua"},
      {"D'x", "Dx"},
      {"a'b", "a'b"},
      {cp1252("ção"), "ssa~o"},
      {cp1252("Ç"), "ss"},
      {cp1252("você"), "voce^"},
      {cp1252("à"), "a`"},
      {cp1252("ü"), "u"},
      {cp1252("ñ"), "nh"},
      {"a\tb", "a \x01 b"},
      {"\x9B", " \x01 "},
      {"\xFF", " \x01 "},
  };
  // Each case compares the whole prepared string, and the input is printed on a failure.
  for (const auto& c : cases) EXPECT_EQ(speech::prepare_text(c.in), c.out) << c.in;
}

// The leading spaces are skipped and the capital V is read as v; the comma comes back as a word of
// its own, and u"x keeps its diaeresis inside the word.
TEST(NextWord, ReadsLettersWithMarks) {
  const std::string t = "  Voce^ mar, u\"x";
  // pos is a cursor that next_word moves past each word it returns; the call after the last word
  // returns false.
  size_t pos = 0;
  speech::builtin_word w;
  ASSERT_TRUE(speech::next_word(t, pos, w));
  EXPECT_EQ(w.text, "voce^");
  EXPECT_EQ(w.vowel_count, 2);
  EXPECT_TRUE(w.has_mark);
  ASSERT_TRUE(speech::next_word(t, pos, w));
  EXPECT_EQ(w.text, "mar");
  EXPECT_EQ(w.vowel_count, 1);
  EXPECT_FALSE(w.has_mark);
  ASSERT_TRUE(speech::next_word(t, pos, w));
  EXPECT_EQ(w.text, ",");
  ASSERT_TRUE(speech::next_word(t, pos, w));
  EXPECT_EQ(w.text, "u\"x");
  EXPECT_FALSE(w.has_mark) << "the diaeresis is not a stress mark";
  EXPECT_FALSE(speech::next_word(t, pos, w));
}

// A run of 300 letters is cut at 255 characters, and the next call returns the remaining 45 (300 −
// 255) as a word of its own, so no letter is lost.
TEST(NextWord, LongRunContinuesAsNextWord) {
  const std::string t(300, 'b');
  size_t pos = 0;
  speech::builtin_word w;
  ASSERT_TRUE(speech::next_word(t, pos, w));
  EXPECT_EQ(w.text.size(), 255u);
  ASSERT_TRUE(speech::next_word(t, pos, w));
  EXPECT_EQ(w.text.size(), 45u);
}

// The stressed vowel is written as a capital. mar, pe and bom come back unchanged while sol
// becomes sOl, so a word of one vowel is not always left alone.
TEST(MarkStress, FollowsTheStateMachine) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"ave", "Ave"},       {"ai", "Ai"},           {"sol", "sOl"},       {"mar", "mar"},
      {"pe", "pe"},         {"casa", "cAsa"},       {"ainda", "aInda"},   {"falam", "fAlam"},
      {"jovem", "jOvem"},   {"papel", "papEl"},     {"rainha", "raInha"}, {"leite", "lEite"},
      {"cantor", "cantOr"}, {"bom", "bom"},         {"tabom", "tabOm"},   {"lapis", "lapIs"},
      {"taxi", "taxI"},     {"uruguai", "uruguaI"}, {"aguia", "aguIa"},   {"guerra", "guErra"},
      {"barril", "barrIl"}, {"feliz", "felIz"},     {"mais", "mAis"},     {"urubu", "urubU"},
  };
  for (const auto& c : cases) {
    speech::builtin_word w = word_of(c.in);
    // vowel_count is counted over the lowercase letters aeiou, as next_word counts it, because
    // mark_stress reads it rather than counting again.
    for (char ch : c.in) w.vowel_count += std::string("aeiou").find(ch) != std::string::npos;
    speech::mark_stress(w);
    EXPECT_EQ(w.text, c.out) << c.in;
  }
  // With has_mark set the word keeps its text, since its written accent already marks the stress.
  speech::builtin_word marked = word_of("voce^");
  marked.vowel_count = 2;
  marked.has_mark = true;
  speech::mark_stress(marked);
  EXPECT_EQ(marked.text, "voce^");
}

// A run of consonants, a comma and code 1 are spelled, but a vowel word and a hyphen are not;
// spell_word gives each letter its own bracketed unit "[ /_x]".
TEST(Spelling, ConsonantsAndCodeOneAreSpelled) {
  EXPECT_TRUE(speech::is_spelled_word(word_of("ncbr")));
  EXPECT_TRUE(speech::is_spelled_word(word_of(",")));
  EXPECT_TRUE(speech::is_spelled_word(word_of("\x01")));
  EXPECT_FALSE(speech::is_spelled_word(word_of("casa")));
  EXPECT_FALSE(speech::is_spelled_word(word_of("-")));
  EXPECT_EQ(speech::spell_word(word_of("ncbr")), "[ /_n][ /_c][ /_b][ /_r]");
  temp_folder dir("letter_to_sound-spell");
  // phrase_to_phonemes needs a loaded table, and an empty rules file gives one with no rules. The
  // spelled letters stay lowercase, while the lone a after the tab gets the capital letter name of
  // a word that no rule fits.
  load_rules(dir, "");
  EXPECT_EQ(speech::phrase_to_phonemes("NCBR"), "[ /_n][ /_c][ /_b][ /_r]");
  EXPECT_EQ(speech::phrase_to_phonemes("a\tb"), "[ /_A][ /_\x01][ /_b]");
}

// With no rule that fits, each letter becomes its capital letter name "/_X", joined by "/ " inside
// one bracket per word.
TEST(Rules, WithoutRulesEveryCharacterIsItsLetterName) {
  temp_folder dir("letter_to_sound-none");
  load_rules(dir, "");
  EXPECT_EQ(speech::phrase_to_phonemes("casa"), "[ /_C/ /_A/ /_S/ /_A]");
  EXPECT_EQ(speech::phrase_to_phonemes("casa mar"), "[ /_C/ /_A/ /_S/ /_A][ /_M/ /_A/ /_R]");
}

// Three rules are counted: (XYZWVU), (X)B and (X). The text after | is a comment, the carriage
// return is dropped, and the empty match, the lowercase match and the line with no '=' are not
// rules.
TEST(Rules, FileParsingAndOrder) {
  temp_folder dir("letter_to_sound-parse");
  load_rules(dir,
             "(XYZWVU)=abcdefghijklmnop\n"
             "(X)B=first|a comment (X)=never\r\n"
             "(X)=second\n"
             "()=empty match\n"
             "(abc)=small letters are not rules\n"
             "no rule here\n");
  EXPECT_EQ(speech::builtin_rule_count(), 3);
  // Rules are tried in file order: xb fits (X)B before (X), while xa falls through to (X), and the
  // a left over gets its letter name.
  EXPECT_EQ(speech::apply_builtin_rules(word_of("xb")), "[first/ /_B]");
  EXPECT_EQ(speech::apply_builtin_rules(word_of("xa")), "[second/ /_A]");
  // Match and output are cut to 5 and 11 characters.
  EXPECT_EQ(speech::apply_builtin_rules(word_of("xyzwv")), "[abcdefghijk]");
  // A match that runs past the end of the word does not fit.
  EXPECT_EQ(speech::apply_builtin_rules(word_of("xyz")), "[second/ /_Y/ /_Z]");
}

// When the matched letter is a stressed capital vowel, the vowel of the rule's output is
// capitalised, so "ba" becomes "bA". The output "x" has no vowel, so a stressed E matched by (E)=x
// still gives x.
TEST(Rules, StressedVowelCapitalisesTheUnit) {
  temp_folder dir("letter_to_sound-stress");
  load_rules(dir, "(A)=ba\n(E)=x\n");
  EXPECT_EQ(speech::apply_builtin_rules(word_of("Ae")), "[bA/x]");
  EXPECT_EQ(speech::apply_builtin_rules(word_of("aE")), "[ba/x]");
}

struct ContextCase {
  const char* rule;  // one rule producing "1"
  const char* word;
  // This is true when the output holds the rule's "1". When the rule does not fit, the letter
  // names hold no digit, so the test can check for a '1'.
  bool fits;
};

// This lets gtest name each parameter in failure and listing messages as "rule on word fits"
// instead of raw bytes.
void PrintTo(const ContextCase& c, std::ostream* os) {
  *os << c.rule << " on " << c.word << (c.fits ? " fits" : " does not fit");
}

// The fixture holds no state; each parameter loads its own one-rule table in its own temp folder.
class ContextSymbols : public ::testing::TestWithParam<ContextCase> {};

TEST_P(ContextSymbols, RuleFitsOrNot) {
  const ContextCase& c = GetParam();
  temp_folder dir("letter_to_sound-ctx");
  load_rules(dir, std::string(c.rule) + "\n");
  // The word is built by word_of, with no stress count or mark, so only the context symbol decides
  // whether the rule fits.
  const std::string out = speech::apply_builtin_rules(word_of(c.word));
  EXPECT_EQ(out.find('1') != std::string::npos, c.fits)
      << c.rule << " on " << c.word << ": " << out;
}

// Left context: # fits one or more vowels and skips an apostrophe, % fits only at the word's
// start, and | fits n, r or s but not t. #, ] and | never fit with nothing before the X, while _
// fits there, after e or e^, and after i.
INSTANTIATE_TEST_SUITE_P(
    Left, ContextSymbols,
    ::testing::Values(ContextCase{"#(X)=1", "ax", true}, ContextCase{"#(X)=1", "a'x", true},
                      ContextCase{"#(X)=1", "bx", false}, ContextCase{"#(X)=1", "x", false},
                      ContextCase{"B#(X)=1", "baex", true}, ContextCase{"B#(X)=1", "ba'x", true},
                      ContextCase{"B#(X)=1", "cax", false}, ContextCase{"%(X)=1", "xa", true},
                      ContextCase{"%(X)=1", "ax", false}, ContextCase{"](X)=1", "ax", true},
                      ContextCase{"](X)=1", "Ox", true}, ContextCase{"](X)=1", "ex", false},
                      ContextCase{"](X)=1", "x", false}, ContextCase{"B](X)=1", "ba'x", true},
                      ContextCase{"B](X)=1", "bax", true}, ContextCase{"B](X)=1", "cax", false},
                      ContextCase{"_(X)=1", "x", true}, ContextCase{"_(X)=1", "ex", true},
                      ContextCase{"_(X)=1", "e^x", true}, ContextCase{"_(X)=1", "bx", false},
                      ContextCase{"B_(X)=1", "bix", true}, ContextCase{"B_(X)=1", "bi'x", true},
                      ContextCase{"B_(X)=1", "cix", false}, ContextCase{"|(X)=1", "nx", true},
                      ContextCase{"|(X)=1", "rx", true}, ContextCase{"|(X)=1", "sx", true},
                      ContextCase{"|(X)=1", "tx", false}, ContextCase{"|(X)=1", "x", false},
                      ContextCase{"B(X)=1", "bx", true}, ContextCase{"B(X)=1", "cx", false},
                      ContextCase{"BA(X)=1", "bax", true}, ContextCase{"BA(X)=1", "ax", false}));

INSTANTIATE_TEST_SUITE_P(
    Right, ContextSymbols,
    ::testing::Values(ContextCase{"(X)#=1", "xa", true}, ContextCase{"(X)#=1", "x'", true},
                      ContextCase{"(X)#=1", "xb", false}, ContextCase{"(X)#=1", "x", false},
                      ContextCase{"(X)#B=1", "xaeb", true}, ContextCase{"(X)#B=1", "xa'b", true},
                      ContextCase{"(X)#B=1", "xac", false}, ContextCase{"(X)%=1", "ax", true},
                      ContextCase{"(X)%=1", "xa", false}, ContextCase{"(X)&=1", "xl", true},
                      ContextCase{"(X)&=1", "xm", true}, ContextCase{"(X)&=1", "xn", true},
                      ContextCase{"(X)&=1", "xr", true}, ContextCase{"(X)&=1", "xz", true},
                      ContextCase{"(X)&=1", "xs", false}, ContextCase{"(X)&=1", "x", false},
                      ContextCase{"(X)&A=1", "xla", true}, ContextCase{"(X)*=1", "xb", true},
                      ContextCase{"(X)*=1", "xr", false}, ContextCase{"(X)*=1", "xl", false},
                      ContextCase{"(X)*=1", "xa", false}, ContextCase{"(X)*=1", "x", false},
                      ContextCase{"(X)*B=1", "xb", true}, ContextCase{"(X)+=1", "xe", true},
                      ContextCase{"(X)+=1", "xI", true}, ContextCase{"(X)+=1", "xa", false},
                      ContextCase{"(X)+B=1", "xe'b", true}, ContextCase{"(X)+B=1", "xeb", true},
                      ContextCase{"(X)+B=1", "xe'c", false}, ContextCase{"(X)[=1", "x", true},
                      ContextCase{"(X)[=1", "xb", true}, ContextCase{"(X)[=1", "xh", false},
                      ContextCase{"(X)[=1", "xa", false}, ContextCase{"(X)\\%=1", "x", true},
                      ContextCase{"(X)\\%=1", "xs", true}, ContextCase{"(X)\\%=1", "xa", false},
                      ContextCase{"(X)B=1", "xb", true}, ContextCase{"(X)B=1", "xc", false},
                      ContextCase{"(X)B=1", "x", false}));

// The file is not in order (zebra comes first) and zebra is still found. The "|comment" after casa
// is stripped, and the line without '=' is stored in a form that "sem igual" does not match.
TEST(Exceptions, BinarySearchWithStrippedEndings) {
  temp_folder dir("letter_to_sound-exc");
  load_rules(dir, "");
  write_file(dir.str() + "e.exc",
             "zebra=zz\n\ncasa=kaza|comment\nca=XX\nsem igual\nabc=\nmesma=mezma\n");
  ASSERT_TRUE(speech::builtin_exceptions_load(dir.str() + "e.exc"));
  // That makes six entries, because the blank line is skipped but the line without '=' still
  // counts.
  EXPECT_EQ(speech::builtin_exception_count(), 6);
  struct Case {
    std::string in, out;
  } cases[] = {
      {"casa", "kaza"},     {"casas", "kazas"},
      {"casams", "kazams"}, {"zebra", "zz"},
      {"abc", ""},          {"abcs", "s"},
      {"ms", "ms"},         {"mesmas", "mezmas"},
      {"outra", "outra"},   {"sem igual", "sem igual"},
  };
  // The endings s and ms come off before the lookup and go back after it: casams finds casa and
  // gives kaza + ms, and abcs gives "" + s. The word ms alone is not cut to an empty stem.
  for (const auto& c : cases) {
    speech::builtin_word w = word_of(c.in);
    speech::apply_builtin_exception(w);
    EXPECT_EQ(w.text, c.out) << c.in;
  }
  // The text "sem igual|" is what a line without '=' stores as its key, and its replacement is
  // empty.
  speech::builtin_word bare = word_of("sem igual|");
  speech::apply_builtin_exception(bare);
  EXPECT_EQ(bare.text, "") << "a line without '=' stores the line and a bar";
}

// Of the 15010 lines, 15000 entries are kept: w14999, the 15000th line, is replaced, while w15005
// stays as written.
TEST(Exceptions, TableHoldsAtMost15000Entries) {
  temp_folder dir("letter_to_sound-exc-cap");
  load_rules(dir, "");
  std::string text;
  for (int i = 0; i < 15010; ++i) text += "w" + std::to_string(i) + "=x\n";
  write_file(dir.str() + "big.exc", text);
  ASSERT_TRUE(speech::builtin_exceptions_load(dir.str() + "big.exc"));
  EXPECT_EQ(speech::builtin_exception_count(), 15000);
  speech::builtin_word w = word_of("w14999");
  speech::apply_builtin_exception(w);
  EXPECT_EQ(w.text, "x");
  w = word_of("w15005");
  speech::apply_builtin_exception(w);
  EXPECT_EQ(w.text, "w15005");
}

TEST(Loading, MissingFilesFail) {
  EXPECT_FALSE(speech::builtin_rules_load("/nonexistent/regras.rgr"));
  EXPECT_FALSE(speech::builtin_exceptions_load("/nonexistent/portug.exc"));
}

// After the free the table is empty, and apply_builtin_rules falls back to the letter name, as
// with an empty rules file.
TEST(Loading, FreeEmptiesTheTable) {
  temp_folder dir("letter_to_sound-free");
  load_rules(dir, "(A)=a\n");
  EXPECT_EQ(speech::builtin_rule_count(), 1);
  speech::builtin_rules_free();
  EXPECT_EQ(speech::builtin_rule_count(), 0);
  EXPECT_EQ(speech::apply_builtin_rules(word_of("a")), "[ /_A]");
}

// The Portuguese rules and exceptions of data/.
class PortugueseRules : public ::testing::Test {
 protected:
  // Both data files are loaded before each test; an ASSERT failing in SetUp skips the test body.
  void SetUp() override {
    ASSERT_TRUE(speech::builtin_rules_load(source_dir + "/data/regras.rgr"));
    ASSERT_TRUE(speech::builtin_exceptions_load(source_dir + "/data/portug.exc"));
  }
};

// In the expected units a capital vowel is stressed, ^ after an e or o makes it closed, and ~
// makes a vowel nasal, as in "exame" → e^ unstressed and closed.
TEST_F(PortugueseRules, CommonWords) {
  struct Case {
    const char* word;
    const char* phonemes;
  } cases[] = {
      {"casa", "[k/A /z/a ]"},          // s between vowels, stress on the penult
      {"chave", "[x/A /v/i ]"},         // ch, final e
      {"filho", "[f/I /lh/u ]"},        // lh, final o
      {"ninho", "[n/I /nh/u ]"},        // nh
      {"carro", "[k/A /rr/u ]"},        // rr
      {"rato", "[rr/A /t/u ]"},         // initial r
      {"honra", "[/O~ /rr/a ]"},        // silent h, nasal o, r after n
      {"passo", "[p/A /s/u ]"},         // ss
      {"queijo", "[k/E^/y /j/u ]"},     // qu before e, diphthong ei
      {"quatro", "[kw/A /t/r/u ]"},     // qu before a
      {"guerra", "[g/E /rr/a ]"},       // gu before e, open e from the exceptions
      {"gente", "[j/E~ /tch/i ]"},      // g before e, nasal e, final te
      {"cinema", "[s/i /n/E^ /m/a ]"},  // c before i, closed e
      {"exame", "[e^ /z/A /m/i ]"},     // x after initial e
      {"texto", "[t/E^ /s/t/u ]"},      // x before a consonant
      {"xadrez", "[x/a /d/r/E^ /s]"},   // initial x, final z
      {"sol", "[s/O/w ]"},              // final l
      {"campo", "[k/A~ /p/u ]"},        // nasal before a consonant
      {"bem", "[b/e~y ]"},              // final em
      {"falam", "[f/A /l/a~w ]"},       // final am
      {"cidade", "[s/i /d/A /dj/i ]"},  // final de
      {"\xE3o", "[A~w ]"},              // ão alone
      {"p\xE3o", "[p/A~w ]"},           // nasal diphthong
      {"m\xE3"
       "e",
       "[m/A~y ]"},  // ãe
      {"p\xF5"
       "e",
       "[p/O~y ]"},                  // õe
      {"caf\xE9", "[k/a /f/E ]"},    // é: open and stressed
      {"voc\xEA", "[v/o^ /s/E^ ]"},  // ê: closed and stressed
      {"av\xF3", "[a /v/O ]"},       // ó
      {"pedra", "[p/E /d/r/a ]"},    // open e from the exceptions
      {"ainda", "[a/ I~ /d/a ]"},    // hiatus before a nasal i
      {"aquilo", "[a /k/I /l/u ]"},  // silent u after q
      {"Cheque", "[x/E /k/i ]"},     // said at every check: open, stressed e
      {"jogam", "[j/O /g/a~w ]"},    // "joga" of the exceptions, final m kept
  };
  // Words with accents are written as single bytes such as \xE3 for ã, the code page that cp1252()
  // gives the other tests.
  for (const auto& c : cases) EXPECT_EQ(speech::phrase_to_phonemes(c.word), c.phonemes) << c.word;
}

// Every unit that the rules make for a list of common words is in the unit
// list, so the synthesizer never falls back on noise or parts of units.
TEST_F(PortugueseRules, EveryUnitOfCommonWordsIsInTheUnitList) {
  // Every unit is 200 bytes of value 128, so the test checks only unit names: an absent unit shows
  // up in stats.missing or stats.noise.
  temp_folder dir("letter_to_sound-units");
  std::vector<std::pair<std::string, std::vector<uint8_t>>> units;
  for (const auto& name : speech_test::unit_list(source_dir + "/data/units.txt")) {
    ASSERT_LE(name.size(), 8u) << name;
    units.push_back({name, std::vector<uint8_t>(200, 128)});
  }
  // The lower bounds on units and words keep the test from passing on an empty or cut-short list.
  ASSERT_GT(units.size(), 300u);
  speech_test::write_database(dir.str(), "difbr", units);
  write_file(dir.str() + "regras.rgr", speech_test::read_file(source_dir + "/data/regras.rgr"));
  // The copied regras.rgr and portug.exc sit in the same folder as the database that synth_start
  // is given.
  write_file(dir.str() + "portug.exc", speech_test::read_file(source_dir + "/data/portug.exc"));
  ASSERT_EQ(speech::synth_start({dir.str(), dir.str(), "difbr"}), speech::synth_ready);
  const auto words = speech_test::words_of(source_dir + "/tests/speech/fixtures/palavras.txt");
  ASSERT_GT(words.size(), 300u);
  for (const auto& word : words) {
    const std::string phonemes = speech::phrase_to_phonemes(word);
    speech::synth_speak(phonemes);
    // The stats describe the last synth_speak call only, so they are read for each word before the
    // next one is spoken.
    const speech::synth_stats& stats = speech::synth_last_stats();
    std::string missing;
    for (const auto& m : stats.missing) missing += m + " ";
    EXPECT_TRUE(stats.missing.empty()) << word << " " << phonemes << ": " << missing;
    EXPECT_EQ(stats.noise, 0) << word;
    EXPECT_GT(stats.units, 0) << word;
  }
  speech::synth_end();
}

// Squares, moves and promotions reach the synthesizer as letter names, with
// the digits left to the number words; no square is said with the word "e".
TEST_F(PortugueseRules, SquaresAndMovesAreReadAsLetterNames) {
  // The reviewed units of each file letter's name: á bê cê dê é éfe gê agá.
  const char* const names[8] = {"[A ]", "[b/E^ ]",   "[s/E^ ]", "[d/E^ ]",
                                "[E ]", "[E /f/i ]", "[j/E^ ]", "[a /g/A ]"};
  for (const std::string& text : chess_texts::all()) {
    const std::string read = speech::chess_notation_as_letter_names(cp1252(text));
    std::string heard, piece;
    // What the speech services do with it: letters to the synthesizer,
    // digits to the number words.
    for (size_t i = 0; i <= read.size(); ++i) {
      // Pieces are split on spaces, and i == read.size() acts as a final separator so that the
      // last piece is flushed.
      if (i < read.size() && read[i] != ' ') {
        piece += read[i];
        continue;
      }
      if (piece.empty()) continue;
      // A lone digit 1 to 8 is kept as text, because the number words say it, and every other
      // piece goes through the rules.
      const bool digit = piece.size() == 1 && piece[0] >= '1' && piece[0] <= '8';
      heard += (heard.empty() ? "" : " ") + (digit ? piece : speech::phrase_to_phonemes(piece));
      piece.clear();
    }
    // For a two-character square the first letter indexes names, so "e4" must be heard as names[4]
    // "[E ]" followed by " 4".
    if (text.size() == 2) {
      const std::string expected = std::string(names[text[0] - 'a']) + " " + text[1];
      EXPECT_EQ(heard, expected) << text;
    }
    // "[i ]" is the conjunction e, and the file letter e must never come out as it.
    EXPECT_EQ(heard.find("[i ]"), std::string::npos) << text << ": " << heard;
  }
  // Promotion letters are named too (d dê, t tê, Q quê) and a hyphen between squares is dropped.
  // "branco e preto" and the spaced "e 4" are left as they are.
  const struct {
    const char* text;
    const char* heard;
  } moves[] = {
      {"f2f3",
       "\xE9"
       "fe 2 \xE9"
       "fe 3"},
      {"d8h4", "d\xEA 8 ag\xE1 4"},
      {"e7e8d", "\xE9 7 \xE9 8 d\xEA"},
      {"a2a1t", "\xE1 2 \xE1 1 t\xEA"},
      {"f7f8Q",
       "\xE9"
       "fe 7 \xE9"
       "fe 8 qu\xEA"},
      {"e2-e4", "\xE9 2 \xE9 4"},
      {"Pe\xE3o e2 e4", "Pe\xE3o \xE9 2 \xE9 4"},
      {"branco e preto", "branco e preto"},
      {"e 4", "e 4"},
  };
  for (const auto& m : moves)
    EXPECT_EQ(speech::chess_notation_as_letter_names(m.text), m.heard) << m.text;
}

// The stressed e and o of the checked word list are open (e, o) or closed
// (e^, o^) as listed: the stressed vowel is the capital one, or in a word of
// one vowel the only e or o.
TEST_F(PortugueseRules, StressedVowelsOpenOrClosedAsListed) {
  // For each listed word the stressed vowel is the first capital E or O, and otherwise the first
  // lowercase e or o. For "você", "[v/o^ /s/E^ ]" gives the capital E followed by ^, so it is
  // closed.
  const auto words = stressed_vowels::all();
  ASSERT_GT(words.size(), 80u);
  for (const auto& [word, open] : words) {
    const std::string units = speech::phrase_to_phonemes(cp1252(word));
    size_t at = units.find_first_of("EO");
    if (at == std::string::npos) at = units.find_first_of("eo");
    ASSERT_NE(at, std::string::npos) << word << ": " << units;
    // The bound check keeps units[at + 1] in range when the vowel is the last character.
    const bool is_closed = at + 1 < units.size() && units[at + 1] == '^';
    EXPECT_EQ(!is_closed, open) << word << " should be " << (open ? "open" : "closed") << ": "
                                << units;
  }
}

}  // namespace
