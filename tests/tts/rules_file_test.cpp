// Tests of the two formats of the rules and exceptions files: the Portuguese
// voice's and the built-in voice's, read by the same parsers.
#include "tts/rules_file.h"

#include <gtest/gtest.h>

#include "tests/tts/tts_test_util.h"
#include "tts/exceptions.h"

using namespace tts_test;

namespace {

// One line parsed under each format. The built-in format keeps the blank before "|", reads ";x" as
// left context, and rejects the lower-case match "(a)". It cuts the output to 11 characters
// instead of 20, and cuts the left context and the match to five.
TEST(RuleFormats, WhereTheTwoFilesDiffer) {
  struct {
    const char* line;
    const tts::rule_format& format;
    bool is_rule;
    const char* left;
    const char* match;
    const char* output;
  } cases[] = {
      {"(A~O)=A~w |a~o", tts::voice_rule_format, true, "", "A~O", "A~w"},
      {"(A~O)=A~w |a~o", tts::builtin_rule_format, true, "", "A~O", "A~w "},
      {";x(A)=a", tts::voice_rule_format, false, "", "", ""},
      {";x(A)=a", tts::builtin_rule_format, true, ";x", "A", "a"},
      {"(a)=x", tts::voice_rule_format, true, "", "a", "x"},
      {"(a)=x", tts::builtin_rule_format, false, "", "", ""},
      {"(_)=x", tts::builtin_rule_format, true, "", "_", "x"},
      {"(A)=123456789012345678901234", tts::voice_rule_format, true, "", "A",
       "12345678901234567890"},
      {"(A)=123456789012345678901234", tts::builtin_rule_format, true, "", "A", "12345678901"},
      {"abcdefg(ABCDEFG)=1", tts::builtin_rule_format, true, "abcde", "ABCDE", "1"},
  };
  for (const auto& c : cases) {
    tts::rule r;
    // ASSERT rather than EXPECT, because the fields of a refused line are never compared.
    ASSERT_EQ(tts::parse_rule(c.line, r, c.format), c.is_rule) << c.line;
    if (!c.is_rule) continue;
    EXPECT_EQ(r.left, c.left) << c.line;
    EXPECT_EQ(r.match, c.match) << c.line;
    EXPECT_EQ(r.output, c.output) << c.line;
  }
}

// The built-in table keeps all three lines, ";(C)=c" included, and loading the voice's rules
// afterwards leaves it alone: 'A' still finds only "a " with its trailing blank. A byte with no
// rules gives an empty chain, freeing empties the table, and a missing file makes the load answer
// false.
TEST(RuleFormats, TablesAreKeptApart) {
  tts::rule_table builtin;
  ASSERT_TRUE(tts::rule_table_load(scratch_file("t.rgr", "(A)=a \n(B)=b\n;(C)=c\n"),
                                   tts::builtin_rule_format, builtin));
  ASSERT_TRUE(tts::rules_load(scratch_file("t.nrl", "(A)=x\n")));
  EXPECT_EQ(tts::rule_table_size(builtin), 3);
  ASSERT_EQ(tts::rule_chain(builtin, 'A').size(), 1u);
  EXPECT_EQ(tts::rule_chain(builtin, 'A')[0].output, "a ");
  ASSERT_EQ(tts::rules_for('A').size(), 1u);
  EXPECT_EQ(tts::rules_for('A')[0].output, "x");
  EXPECT_TRUE(tts::rule_chain(builtin, '\x01').empty());
  tts::rule_table_free(builtin);
  EXPECT_EQ(tts::rule_table_size(builtin), 0);
  EXPECT_FALSE(tts::rule_table_load("/nonexistent/r.rgr", tts::builtin_rule_format, builtin));
}

// One file is loaded into two tables. The small table matches words as the file writes them:
// "Mesam" becomes "MEZAm", keeping the unmatched tail "m", and "CASAS" stays as it is. The
// capitals table matches only capital words, so "casas" passes unchanged.
TEST(ExceptionFormats, SmallLettersAreReadAsWritten) {
  const std::string file = scratch_file("t.exc", "casa=kaza\nMesa=MEZA\n");
  tts::exception_table small, capitals;
  ASSERT_TRUE(tts::exception_table_load(file, tts::exception_case::small, small));
  ASSERT_TRUE(tts::exception_table_load(file, tts::exception_case::capitals, capitals));
  struct {
    const tts::exception_table& table;
    const char* in;
    const char* out;
  } cases[] = {
      {small, "casas", "kazas"},
      {small, "CASAS", "CASAS"},
      {small, "Mesam", "MEZAm"},
      {capitals, "CASAS", "KAZAS"},
      {capitals, "casas", "casas"},
      {capitals, "MESAM", "MEZAM"},
      {small, "", ""},
  };
  for (const auto& c : cases) {
    // The copy is needed because apply_exception rewrites the word in place.
    std::string w = c.in;
    tts::apply_exception(c.table, w);
    EXPECT_EQ(w, c.out) << c.in;
  }
}

}  // namespace
