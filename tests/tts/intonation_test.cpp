// The intonation of the shipped Portuguese voice, read from the MBROLA lines
// of whole texts (what `torvelin-tool pho` prints): a question rises on its
// last stressed syllable and ends well above where the matching statement
// ends; a statement falls to the lowest pitch of its phrase. The pairs end on
// stressed, unstressed and one-syllable words.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tts/tts_test_util.h"
#include "tts/voice.h"

using namespace tts_test;

namespace {

// The pitch of a text: every pitch point of its sounding phonemes (pauses
// left out), and where the last vowel ends among them.
struct contour {
  std::vector<int> hertz;  // all pitch points, in order
  size_t last_vowel = 0;   // index of the last point of the last vowel or glide
};

bool is_vowel(const std::string& name) {
  static const std::vector<std::string> vowels = {"a",  "e",  "ee", "i",  "o", "oo", "u", "an",
                                                  "en", "in", "on", "un", "@", "w",  "y"};
  return std::find(vowels.begin(), vowels.end(), name) != vowels.end();
}

contour contour_of(const std::string& text) {
  contour c;
  for (const std::string& line : tts::tts_phoneme_lines(cp(text), 0.8, 1.0)) {
    if (line.empty() || line[0] == ';' || line[0] == '_') continue;
    std::istringstream fields(line);
    std::string name;
    int ms = 0, position = 0, hz = 0;
    fields >> name >> ms;
    std::vector<int> points;
    while (fields >> position >> hz) points.push_back(hz);
    c.hertz.insert(c.hertz.end(), points.begin(), points.end());
    if (is_vowel(name) && !points.empty()) c.last_vowel = c.hertz.size() - 1;
  }
  return c;
}

class Intonation : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(load_shipped_data(true)); }
};

TEST_F(Intonation, QuestionsRiseOnTheirLastStressAndStatementsFall) {
  const struct {
    const char* question;
    const char* statement;
  } pairs[] = {
      {"Confirma fim?", "Confirma fim."},    // ends on a stressed syllable
      {"Deseja gravar?", "Deseja gravar."},  // a stressed syllable closed by r
      {"Qual casa?", "Qual casa."},          // a syllable after the stress
      {"Xeque?", "Xeque."},
      {"É xeque?", "É xeque."},
      {"Sim?", "Sim."},  // one syllable
      {"Fim?", "Fim."},
  };
  for (const auto& p : pairs) {
    const contour q = contour_of(p.question), s = contour_of(p.statement);
    ASSERT_GE(q.hertz.size(), 2u) << p.question;
    ASSERT_GE(s.hertz.size(), 2u) << p.statement;
    const double mean =
        std::accumulate(q.hertz.begin(), q.hertz.end(), 0.0) / static_cast<double>(q.hertz.size());
    // The question's last vowel rises into its end, above the phrase's mean,
    // to the highest point and at least 20 % above the statement's end.
    ASSERT_GT(q.last_vowel, 0u) << p.question;
    const int rise = q.hertz[q.last_vowel];
    EXPECT_GT(rise, q.hertz[q.last_vowel - 1]) << p.question << ": no rise";
    EXPECT_GT(rise, mean) << p.question;
    EXPECT_EQ(rise, *std::max_element(q.hertz.begin(), q.hertz.end())) << p.question;
    EXPECT_GE(rise, 1.2 * s.hertz.back()) << p.question << " / " << p.statement;
    // The statement's last vowel falls into its end, the lowest point of the
    // phrase.
    ASSERT_GT(s.last_vowel, 0u) << p.statement;
    const int fall = s.hertz[s.last_vowel];
    EXPECT_LT(fall, s.hertz[s.last_vowel - 1]) << p.statement << ": no fall";
    EXPECT_EQ(s.hertz.back(), fall) << p.statement;
    EXPECT_EQ(fall, *std::min_element(s.hertz.begin(), s.hertz.end())) << p.statement;
  }
}

}  // namespace
