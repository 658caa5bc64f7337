// Tests of the letter-to-sound engine with small fixture rule files, of the
// exception table, of stress and of the joining of words.
#include "tts/transcribe.h"

#include <gtest/gtest.h>

#include "tests/tts/tts_test_util.h"
#include "tts/exceptions.h"
#include "tts/rules_file.h"
#include "tts/stress.h"

using namespace tts_test;

namespace {

// The phoneme lines of one word under the given rules, joined by spaces;
// empty lines show as "/".
std::string phonemes(const std::string& rules, const std::string& word, int stressed = 0) {
  EXPECT_TRUE(tts::rules_load(scratch_file("case.nrl", rules)));
  std::vector<std::string> list;
  tts::apply_rules(cp(word), stressed, list);
  std::string out;
  for (const std::string& l : list) out += (out.empty() ? "" : " ") + (l.empty() ? "/" : u8(l));
  return out;
}

// Default rules for the letters of the context cases: each letter says itself
// in lower case.
const std::string default_letter_rules =
    "(A)=a\n(B)=b\n(C)=c\n(E)=e\n(H)=h\n(I)=i\n(L)=l\n(N)=n\n(O)=o\n(R)=r\n(S)=s\n(T)=t\n"
    "(U)=u\n(X)=x\n(Z)=z\n";

TEST(Rules, EveryContextSymbol) {
  struct {
    const char* rule;  // one rule tried before the default letters
    const char* word;
    const char* expected;
  } cases[] = {
      {"%(B)=B1", "BAB", "B1 a b /"},                 // word start
      {"#(B)=B1", "ABTB", "a B1 t b /"},              // after a vowel
      {"](B)=B1", "OBEB", "o B1 e b /"},              // after a back vowel (O yes, E no)
      {"_(B)=B1", "BTBAB", "B1 t b a B1 /"},          // word start or after a vowel
      {"|(B)=B1", "NBAB", "n B1 a b /"},              // after N, R or S
      {"(B)#=B1", "BABT", "B1 a b t /"},              // before a vowel
      {"(B)%=B1", "BAB", "b a B1 /"},                 // word end
      {"(B)&=B1", "BLBA", "B1 l b a /"},              // before L M N R Z
      {"(B)*T=B1", "BTBA", "B1 t b a /"},             // * does not consume the consonant
      {"(B)*=B1", "BRBT", "b r B1 t /"},              // a liquid is not *
      {"(B)+=B1", "BIBA", "B1 i b a /"},              // before E I É Í
      {"(B)[=B1", "BHBCB", "b h B1 c B1 /"},          // a consonant other than H, or the end
      {"(B)\\T=B1", "BTBSTBS", "B1 t B1 s t b s /"},  // an optional S
      {"AB(C)=C1", "ABCBC", "a b C1 b c /"},          // a literal left context, read leftwards
      {"(C)AB=C1", "CABCA", "C1 a b c a /"},          // a literal right context
      {"(CH)=x", "CHACA", "x a c a /"},               // a two-letter match
      {"#(S)#=z", "ASAS", "a z a s /"},
      {"%E(X)#=z", "EXAEXA", "e z a e x a /"},
      {"(Á)=A1", "BÁ", "b A1 /"},  // accented letters in the match
  };
  for (const auto& c : cases) {
    EXPECT_EQ(phonemes(std::string(c.rule) + "\n" + default_letter_rules, c.word), c.expected)
        << c.rule << " on " << c.word;
  }
}

TEST(Rules, FileFormatDetails) {
  // Comments, lines without a match, an empty match and the "|" tail are ignored;
  // fields are cut to their widths; the first rule in file order wins. A field
  // whose closing delimiter is missing runs to the end of the line: "(AA)" is
  // a rule with an empty output, and "(E" matches E, ahead of "(E)=e".
  std::string rules =
      "; (A)=comment\nno rule here\n()=x\n(AA)\n(A)=a1|note\n(A)=a2\n(BBBBBBB)=b\n"
      "(C)=abcdefghijklmnopqrstuvwxyz\n(E\n(E)=e\n";
  EXPECT_EQ(phonemes(rules, "A"), "a1 /");
  EXPECT_EQ(phonemes(rules, "AAA"), "a1 /");
  EXPECT_EQ(phonemes(rules, "E"), "/");
  EXPECT_EQ(phonemes(rules, "BBBBB"), "b /");        // the match was cut to five letters
  EXPECT_EQ(phonemes(rules, "C"), "abcdefghijk /");  // only 11 output characters are used
  EXPECT_EQ(phonemes(rules, "D"), "/");              // a letter without rules is silent
  EXPECT_EQ(phonemes(rules, ""), "/");
}

TEST(Rules, AmpersandSeparatesPhonemesAndATrailingOneEndsTheWord) {
  EXPECT_EQ(phonemes("(X)=k&s\n(A)=a\n", "AXA"), "a k s a /");
  EXPECT_EQ(phonemes("(X)=k&\n(A)=a\n", "XA"), "k / a /");
}

TEST(Rules, StressMarkPlacement) {
  std::string rules = "(CH)=x\n(A)=a\n(E)=e\n(T)=t\n(H)=\n";
  EXPECT_EQ(phonemes(rules, "CHA", 1), ">x a /");
  EXPECT_EQ(phonemes(rules, "CHA", 3), "x >a /");
  // The stressed letter H is inside the match CH, which starts before it:
  // the mark goes to the next rule's output.
  EXPECT_EQ(phonemes(rules, "ACHA", 3), "a x >a /");
  // A silent letter at the stressed position passes the mark on.
  EXPECT_EQ(phonemes(rules, "THE", 2), "t >e /");
  EXPECT_EQ(phonemes(rules, "TATE", 0), "t a t e /");
  EXPECT_EQ(phonemes(rules, "TATE", -3), "t a t e /");
  // A phoneme carrying the mark of code 168 keeps it after the stress mark.
  EXPECT_EQ(phonemes(cp("(A)=¨a\n"), "A", 1), ">¨a /");
}

TEST(Rules, ReloadingReplacesTheRules) {
  EXPECT_EQ(phonemes("(A)=one\n", "A"), "one /");
  EXPECT_EQ(phonemes("(A)=two\n", "A"), "two /");
  EXPECT_FALSE(tts::rules_load("/nonexistent/portug.nrl"));
  std::vector<std::string> list;
  tts::apply_rules("A", 0, list);
  EXPECT_EQ(list, std::vector<std::string>{""});
}

TEST(Exceptions, SuffixStrippingAndBinarySearch) {
  std::string content = cp("casa=kaza\npão=paum\n\nbem=bei|comment\nsem sinal\nx=\n");
  // Many more entries, unsorted, so that the search must work on a sorted table.
  for (int i = 999; i >= 0; --i)
    content += "w" + std::to_string(i) + "=r" + std::to_string(i) + "\n";
  ASSERT_TRUE(tts::exceptions_load(scratch_file("case.exc", content)));
  EXPECT_EQ(tts::exceptions_count(), 1005);
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"CASA", "KAZA"}, {"CASAS", "KAZAS"}, {"CASAM", "KAZAM"},         {"CASASMS", "KAZASMS"},
      {"BEM", "BEI"},   {"BENS", "BENS"},   {"SEM SINAL", "SEM SINAL"}, {"W0", "R0"},
      {"W500", "R500"}, {"W999S", "R999S"}, {"MESA", "MESA"},           {"SSS", "SSS"},
      {"X", ""},
  };
  for (const auto& c : cases) {
    std::string w = c.in;
    tts::apply_exception(w);
    EXPECT_EQ(w, c.out) << c.in;
  }
  EXPECT_FALSE(tts::exceptions_load("/nonexistent/portug.exc"));
  EXPECT_EQ(tts::exceptions_count(), 0);
}

TEST(Exceptions, LongLinesAreCut) {
  std::string content = "abc=" + std::string(300, 'z') + "\n";
  ASSERT_TRUE(tts::exceptions_load(scratch_file("long.exc", content)));
  std::string w = "ABC";
  tts::apply_exception(w);
  EXPECT_EQ(w.size(), 251u);  // 255 characters of line less "ABC="
}

TEST(Stress, GoldenTable) {
  auto cases = read_golden("stress.txt");
  ASSERT_GE(cases.size(), 30u);
  for (const golden_case& c : cases) {
    EXPECT_EQ(tts::stressed_position(cp(c.input)), std::stoi(c.expected))
        << "stress.txt line " << c.line << ": " << c.input;
  }
}

TEST(Stress, UnstressedWords) {
  for (const char* w : {"DE", "UM", "POR", "DAS", "DOS", "COM", "SIM", "A", ""}) {
    EXPECT_TRUE(tts::is_unstressed_word(w)) << w;
  }
  EXPECT_TRUE(tts::is_unstressed_word(cp("NÃO")));
  for (const char* w : {"PRA", "POR ", "CASA", "por"})
    EXPECT_FALSE(tts::is_unstressed_word(w)) << w;
}

// Rules and exceptions of the word-loop cases.
void load_word_loop_fixture() {
  ASSERT_TRUE(tts::rules_load(
      scratch_file("loop.nrl",
                   "(A)=a\n(C)=k\n(S)%=s2\n(S)=s\n(M)=m\n(R)%=r2\n(R)=r\n(Z)=z\n(U)=u\n(L)=l\n"
                   "(O)=o\n(E)=e\n(D)=d\n(P)=p\n(K)=k\n")));
  ASSERT_TRUE(tts::exceptions_load(scratch_file("loop.exc", "casa=kasa\n")));
}

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& l : list) out += (out.empty() ? "" : " ") + (l.empty() ? "/" : u8(l));
  return out;
}

TEST(WordLoop, WordsToPhonemes) {
  load_word_loop_fixture();
  auto list = tts::words_to_phonemes({"555|", "555|Casas", "317|,", "555|mar", "555|azul", "555| ",
                                      "555|de", "555|mas", "555|os", "555|?"});
  EXPECT_EQ(joined(list),
            ";555| __ / ;555|Casas k >a s a s2 / ;317|, _, ;555|mar m >a r / ;555|azul a z >u l / "
            ";555|  ;555|de d e / ;555|mas m >a z / ;555|os o s2 / ;555|? _? __");
}

TEST(WordLoop, JoinWords) {
  // The first phoneme of the list is never rewritten; a vowel behind "¨", ">"
  // or both counts; a consonant does not.
  std::vector<std::string> list = {"r2", "", ";555|a", "a",       "", ";555|ir2", "i",
                                   "s2", "", ";555|e", cp("¨e"),  "", ";555|bs2", "b",
                                   "s2", "", ";555|e", ">e",      "", ";555|ar2", "a",
                                   "r2", "", ";555|u", cp(">¨u"), "", ";555|as2", "a",
                                   "s2", "", ";555|t", ">t",      ""};
  tts::join_words(list);
  EXPECT_EQ(list[0], "r2");
  EXPECT_EQ(list[7], "z");
  EXPECT_EQ(list[14], "z");
  EXPECT_EQ(list[21], "r");
  EXPECT_EQ(list[28], "s2");
}

}  // namespace
