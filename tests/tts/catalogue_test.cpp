// The whole front end with the shipped Brazilian data: every message of the
// game's catalogue, the six pieces, the 64 squares, the moves of the fool's
// mate and promotions (written in coordinate notation, as the game hands them
// to speak_text) must come out as the reviewed phonemes of
// golden/catalogue.txt. The golden file is read by a
// person; regenerate it with TORVELIN_UPDATE_GOLDEN=1 and review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "game/messages.h"
#include "tests/support/chess_notation_texts.h"
#include "tests/support/stressed_vowels.h"
#include "tests/tts/tts_test_util.h"
#include "tts/chess_notation.h"
#include "tts/exceptions.h"
#include "tts/normalise.h"
#include "tts/prosody.h"
#include "tts/rules_file.h"
#include "tts/transcribe.h"

using namespace tts_test;

namespace {

// The words of the front end's phoneme list, stress marks kept: phonemes of
// a word joined by blanks, words by " | ".
std::string front_end(const std::string& text) {
  auto list =
      tts::words_to_phonemes(tts::assign_patterns(tts::tokenize(tts::normalise_text(text)), true));
  std::string out, word;
  for (const std::string& l : list) {
    if (!l.empty() && l[0] == ';') continue;
    if (l.empty() || l == "__") {
      if (!word.empty()) out += (out.empty() ? "" : " | ") + word;
      word.clear();
      continue;
    }
    word += (word.empty() ? "" : " ") + u8(l);
  }
  if (!word.empty()) out += (out.empty() ? "" : " | ") + word;
  return out;
}

// Every distinct text of the game's message catalogue (pieces and colour
// words included), then the squares and moves, in UTF-8.
std::vector<std::string> texts() {
  std::vector<std::string> all;
  for (const game::message_entry& m : game::messages) {
    const std::string t = u8(m.text);
    if (std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
  }
  for (const std::string& t : chess_texts::all()) all.push_back(t);
  return all;
}

TEST(Catalogue, MessagesPiecesAndSquaresSoundBrazilian) {
  ASSERT_TRUE(tts::rules_load(data_path("portug.nrl")));
  ASSERT_TRUE(tts::exceptions_load(data_path("portug.exc")));
  ASSERT_TRUE(tts::abbreviations_load(data_path("portug.abr")));
  ASSERT_TRUE(tts::prosody_load(data_path("portug.pro")));
  std::string golden = source_path("golden/catalogue.txt");
  if (std::getenv("TORVELIN_UPDATE_GOLDEN")) {
    std::ofstream out(golden);
    out << "# Phonemes of the game's messages, pieces and squares (br4 names; \">\" marks\n"
           "# the stressed phoneme, \"|\" separates words). Reviewed by reading.\n";
    for (const std::string& t : texts())
      out << "\"" << t << "\" => \"" << front_end(cp(t)) << "\"\n";
  }
  auto cases = read_golden("catalogue.txt");
  ASSERT_EQ(cases.size(), texts().size());
  for (const std::string& t : texts()) {
    auto c = std::find_if(cases.begin(), cases.end(),
                          [&](const golden_case& g) { return g.input == t; });
    ASSERT_NE(c, cases.end()) << "no reviewed phonemes for \"" << t << "\"";
    EXPECT_EQ(front_end(cp(c->input)), c->expected) << "catalogue.txt line " << c->line;
  }
}

// Words that pin down choices of the shipped rules: nasal a before m/n, the
// br4 codas r2 and s2 before a consonant and their joining before a vowel.
TEST(Catalogue, ShippedRulesOnChosenWords) {
  ASSERT_TRUE(tts::rules_load(data_path("portug.nrl")));
  ASSERT_TRUE(tts::exceptions_load(data_path("portug.exc")));
  ASSERT_TRUE(tts::abbreviations_load(data_path("portug.abr")));
  ASSERT_TRUE(tts::prosody_load(data_path("portug.pro")));
  struct {
    const char* text;
    const char* phonemes;
  } cases[] = {
      {"chamam", "x >an m @"},
      {"programem", "p r o g r >an m en in"},
      {"aplanam", "a p l >an n @"},
      {"ânimo", ">an n i m w"},
      {"espontâneo", "e s2 p on t >an n e w"},
      {"amém", "a m >en in"},
      {"manhã", "m a nh >an"},         // br4 has no an-nh diphone
      {"amiudar", "a m y u d >a r2"},  // an unstressed iu before a consonant
      {"partiu", "p a r2 t >i w"},
      {"opcional", "o p y s i o n >a w"},  // the short i between consonants
      {"ficção", "f i k y s >@"},
      {"vexar", "v e x >a r2"},
      {"relaxar", "rr e l a x >a r2"},
      {"reunir", "rr e u n >i r2"},
      {"sinuoso", "s i n w >o z w"},
      {"rua", "rr >u a"},
      {"svx", "ee s e v >e x i s2"},  // letter names run together
      {"cama", "k >an m a"},
      {"porta", "p >oo r2 t a"},
      {"mesmo", "m >e s2 m w"},
      {"mar azul", "m >a r | a z >u w"},
      {"mais amigo", "m >a y z | a m >i g w"},
      // The nasal diphthongs as br4 can say them: ã + glide is its "@" (which
      // joins a glide), a final -em ends on the nasal glide "in".
      {"mãe", "m >@ y"},
      {"mães", "m >@ y s2"},
      {"cãibra", "k >@ y b r a"},
      {"homem", ">o m en in"},
      {"bens", "b >en in s2"},
      {"também", "t an b >en in"},
      {"em casa", "en in | k >a z a"},
      {"têm", "t >en in"},
  };
  for (const auto& c : cases) EXPECT_EQ(front_end(cp(c.text)), c.phonemes) << c.text;
}

// No catalogue text needs a silent bridge ("_ 50") over a diphone that the
// br4 voice lacks: such a bridge is an audible gap inside the sentence.
TEST(Catalogue, NoSilentBridgeInsideMessages) {
  ASSERT_TRUE(tts::rules_load(data_path("portug.nrl")));
  ASSERT_TRUE(tts::exceptions_load(data_path("portug.exc")));
  ASSERT_TRUE(tts::abbreviations_load(data_path("portug.abr")));
  ASSERT_TRUE(tts::prosody_load(data_path("portug.pro")));
  ASSERT_TRUE(tts::diphones_load(data_path("portug.dfn")));
  for (const std::string& t : texts()) {
    auto lines = tts::apply_prosody(tts::words_to_phonemes(tts::assign_patterns(
                                        tts::tokenize(tts::normalise_text(cp(t))), true)),
                                    1.0, 1.0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "_ 50"), 0) << t;
  }
}

}  // namespace

namespace {

class ShippedData : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(load_shipped_data(false)); }
};

// Squares and moves are letter names and numbers: a square is two words, the
// first the name of its file (never the conjunction "i"), and a move four or
// five.
TEST_F(ShippedData, SquaresAndMovesAreLetterNamesAndNumbers) {
  const char* const names[8] = {"a", "b e", "s e", "d e", "ee", ">ee f y", "j e", "a g >a"};
  for (const std::string& t : chess_texts::all()) {
    const std::string said = front_end(cp(t));
    EXPECT_EQ(said.find("| i |"), std::string::npos) << t << ": " << said;
    if (t.size() == 2) {
      EXPECT_EQ(said.substr(0, said.find(" | ")), names[t[0] - 'a']) << t << ": " << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '|'), 1) << t << ": " << said;
    } else if (size_t length = 0; !tts::chess_notation_at(t, 0, length).empty()) {
      // A move alone: one word per letter and digit.
      const long parts = static_cast<long>(tts::chess_notation_at(t, 0, length).size());
      EXPECT_EQ(std::count(said.begin(), said.end(), '|'), parts - 1) << t << ": " << said;
    }
  }
}

// The stressed e and o of the checked word list are open or closed as listed.
TEST_F(ShippedData, StressedVowelsOpenOrClosedAsListed) {
  const auto words = stressed_vowels::all();
  ASSERT_GT(words.size(), 80u);
  for (const auto& [word, open] : words) {
    const std::string said = front_end(cp(word));
    const size_t mark = said.find('>');
    ASSERT_NE(mark, std::string::npos) << word << ": " << said;
    const std::string vowel = said.substr(mark + 1, said.find(' ', mark) - mark - 1);
    const bool is_open = vowel == "ee" || vowel == "oo";
    const bool is_closed = vowel == "e" || vowel == "o" || vowel == "en" || vowel == "on";
    EXPECT_TRUE(open ? is_open : is_closed)
        << word << " should be " << (open ? "open" : "closed") << ": " << said;
  }
}

// The stressed e and o by the form of the word: what follows the vowel tells
// a verb form or a noun ending, a strong past stem opens the e, and a vowel
// after a written accent is unstressed and closed.
TEST_F(ShippedData, StressedVowelsFollowTheWordForm) {
  const struct {
    const char* word;
    const char* said;
  } cases[] = {
      {"acontece", "a k on t >ee s y"},    // present of -ecer
      {"protege", "p r o t >ee j y"},      // present of -er
      {"aprovem", "a p r >oo v en in"},    // subjunctive of -ar
      {"proteste", "p r o t >ee s2 t y"},  // -estar
      {"bebeste", "b e b >e s2 t y"},      // the regular past stays closed
      {"fizesse", "f i z >ee s y"},        // strong past stem
      {"tiver", "t i v >ee r2"},
      {"fizemos", "f i z >e m w s2"},  // but -emos is closed
      {"este", ">e s2 t y"},           // the closed words
      {"ele", ">e l y"},
      {"projeto", "p r o j >ee t w"},  // -eto after j
      {"caneta", "k a n >e t a"},      // the closed diminutive
      {"cabeça", "k a b >e s a"},
      {"bota", "b >oo t a"},             // one consonant opens the o
      {"postos", "p >oo s2 t w s2"},     // the plural opens it
      {"bolo", "b >o l w"},              // a final -o keeps it closed
      {"jogadora", "j o g a d >o r a"},  // -dora
      {"corra", "k >o rr a"},            // subjunctive -orra
      {"folha", "f >o lh a"},
      {"anel", "a n >ee w"},     // final -el
      {"farol", "f a r >oo w"},  // final -ol
      {"época", ">ee p o k a"},  // after a written accent
      {"hóspede", ">oo s2 p e d y"},
      {"possível", "p o s >i v e w"},
      {"índice", ">in d i s y"},  // nasal before a consonant
  };
  for (const auto& c : cases) {
    EXPECT_EQ(front_end(cp(c.word)), c.said) << c.word;
  }
}

}  // namespace
