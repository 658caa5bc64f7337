// Tests of the prosody: loading the prosody and diphone files with their error
// messages, tokens and pitch patterns, and the arithmetic of durations, pitch
// points and diphone bridges.
#include "tts/prosody.h"

#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "tests/tts/tts_test_util.h"

using namespace tts_test;

namespace {

// A small prosody file (UTF-8 here, as the data files may be).
const std::string prosody_file_text =
    "; test prosody\n"
    "[DURAÇÃO]\n"
    "a = 100\n"
    "k = 80\n"
    "s = 60\n"
    "_, = 200\n"
    "* comment\n"
    "\n"
    "[CHAVES]\n"
    "um = aa\n"
    "dois = BB\n"
    "Você = pn\n"
    "[PROSÓDIA]\n"
    "HERTZ=230\n"
    "TABHERTZ=0,70,80,90,100,100,105,110,120,130\n"
    "|AA|=317\n"
    "|BB|=?45\n"
    "XX||?\?=999\n"
    "|XX|?\?=528\n";

// Loads prosody_file_text with the given text appended, and whether it loaded.
bool load_prosody(const std::string& extra = "") {
  return tts::prosody_load(scratch_file("test.pro", prosody_file_text + extra));
}

bool load_diphones(const std::string& content) {
  return tts::diphones_load(scratch_file("test.dfn", content));
}

TEST(ProsodyLoad, ReadsTheThreeSections) {
  ASSERT_TRUE(load_prosody());
  EXPECT_EQ(tts::duration_of("a"), 100);
  EXPECT_EQ(tts::duration_of("_,"), 200);
  EXPECT_EQ(tts::duration_of("A"), 100);  // names compare exactly; no entry is 100
  EXPECT_EQ(tts::duration_of("z"), 100);
  EXPECT_EQ(tts::key_class_of("UM"), "AA");
  EXPECT_EQ(tts::key_class_of("dois"), "BB");
  EXPECT_EQ(tts::key_class_of(cp("você")), "PN");
  EXPECT_EQ(tts::key_class_of("tres"), "");
  EXPECT_EQ(tts::base_pitch(), 230);
  EXPECT_EQ(tts::pitch_step(7), 110);
}

TEST(ProsodyLoad, ErrorsAreReportedWithTheirMessages) {
  struct {
    std::string content;  // the whole file
    bool loads;
    const char* message;  // expected on standard error (UTF-8), "" for none
  } cases[] = {
      {"[CHAVES]\n[PROSÓDIA]\n", false, "Duração dos difones errada ou ausente"},
      {"[DURAÇÃO]\na 100\n[CHAVES]\n[PROSÓDIA]\n", false,
       "Configuração da prosódia: fonema errado: a 100"},
      {"[DURAÇÃO]\na = x\n[CHAVES]\n[PROSÓDIA]\n", true,
       "Configuração da prosódia: fonema errado: a = x"},
      {"[DURAÇÃO]\n[PROSÓDIA]\n", false, "Prosódia: palavras chaves ausentes"},
      {"[DURAÇÃO]\n[CHAVES]\num AA\n[PROSÓDIA]\n", false,
       "Configuração da prosódia: chave errada: um AA"},
      {"[DURAÇÃO]\n[CHAVES]\num = A\n[PROSÓDIA]\n", false,
       "Configuração da prosódia: chave errada: um = A"},
      {"[DURAÇÃO]\n[CHAVES]\n", false, "Prosódia: especificações ausentes"},
      {"[DURAÇÃO]\n[CHAVES]\n[PROSÓDIA]\n|AA| 317\n", false,
       "Configuração da prosódia: chave errada: |AA| 317"},
      {"[DURAÇÃO]\n[CHAVES]\n[PROSÓDIA]\n|AA|=31\n", false,
       "Configuração da prosódia: chave errada: |AA|=31"},
      {"[DURAÇÃO]\n[CHAVES]\n[PROSÓDIA]\nHERTZ=abc\n", false,
       "Configuração da prosódia: chave errada: HERTZ=abc"},
      {"[DURAÇÃO]\n[CHAVES]\n[PROSÓDIA]\nTABHERTZ=1,2,3,4,5,6,7,8,9\n", false,
       "Configuração da prosódia: chave errada: TABHERTZ=1,2,3,4,5,6,7,8,9"},
      {"[PROSÓDIA]\n[DURAÇÃO]\n[CHAVES]\n", true, ""},  // sections in any order
  };
  // Each message goes to a message box of its own (recorded here as
  // "caption|text" lines, the text converted back to UTF-8).
  static std::string boxes;
  platform::msgbox_set_handler([](const std::string& caption, const std::string& text) {
    boxes += caption + "|" + platform::w1252_to_utf8(text) + "\n";
  });
  for (const auto& c : cases) {
    boxes.clear();
    bool loaded = tts::prosody_load(scratch_file("err.pro", c.content));
    EXPECT_EQ(loaded, c.loads) << c.content;
    if (*c.message) {
      EXPECT_EQ(boxes, "Torvelin|" + std::string(c.message) + "\n") << c.content;
    } else {
      EXPECT_EQ(boxes, "") << c.content;
    }
  }
  boxes.clear();
  EXPECT_FALSE(tts::prosody_load("/nonexistent/portug.pro"));
  EXPECT_EQ(boxes, "Torvelin|Configuração da prosódia não foi achada\n");
  platform::msgbox_set_handler(nullptr);
}

TEST(ProsodyLoad, PitchStepsSurviveAFileWithoutThem) {
  ASSERT_TRUE(load_prosody());
  ASSERT_TRUE(tts::prosody_load(scratch_file("nosteps.pro", "[DURAÇÃO]\n[CHAVES]\n[PROSÓDIA]\n")));
  EXPECT_EQ(tts::pitch_step(7), 110);
  EXPECT_EQ(tts::base_pitch(), 230);
}

TEST(Diphones, LoadAndLookup) {
  EXPECT_TRUE(
      load_diphones("; comment\n! other\n* more\n\n a - k  rest\nr2\ts2\n@-_\nK-O\nlone\n"));
  EXPECT_TRUE(tts::has_diphone("a-k"));
  EXPECT_TRUE(tts::has_diphone("A-K"));
  EXPECT_TRUE(tts::has_diphone("r2-s2"));
  EXPECT_TRUE(tts::has_diphone("@-_"));
  EXPECT_TRUE(tts::has_diphone("k-o"));
  EXPECT_FALSE(tts::has_diphone("k-a"));
  EXPECT_FALSE(tts::has_diphone("lone-"));
  EXPECT_FALSE(tts::diphones_load("/nonexistent/portug.dfn"));
  EXPECT_FALSE(tts::has_diphone("a-k"));
}

TEST(Tokens, TokenizeClassesAndBoundaries) {
  ASSERT_TRUE(load_prosody());
  auto tokens = tts::tokenize(cp("Um dois, três... Você? fim!"));
  std::vector<std::string> expected = {
      "[--]",         "[AA]Um", "[BB]dois", "[,,],",   cp("[XX]três"), "[.-].", "[--]",
      cp("[PN]Você"), "[?\?]?", "[--]",     "[XX]fim", "[!!]!",        "[--]"};
  EXPECT_EQ(tokens, expected);
  EXPECT_EQ(tts::tokenize("   "), std::vector<std::string>{"[--]"});
}

TEST(Tokens, AssignPatternsWithTheCarriedDigit) {
  ASSERT_TRUE(load_prosody());
  auto tokens = tts::tokenize("um dois casa? um");
  EXPECT_EQ(tts::assign_patterns(tokens, true),
            (std::vector<std::string>{"555|", "317|um", "745|dois", "528|casa", "555|?", "555|",
                                      "317|um"}));
  // "?45" after a "555" token takes the 5; empty lines are skipped.
  EXPECT_EQ(tts::assign_patterns({"[--]", "", "[BB]dois"}, true),
            (std::vector<std::string>{"555|", "545|dois"}));
  EXPECT_EQ(tts::assign_patterns(tokens, false)[1], "555|um");
  EXPECT_TRUE(tts::assign_patterns({}, true).empty());
}

// The current phoneme carries across calls of apply_prosody: each test starts
// after an empty line, which ends whatever word an earlier test left open.
class ProsodyArithmetic : public ::testing::Test {
 protected:
  void SetUp() override { tts::apply_prosody({""}, 1.0, 1.0); }
};

TEST_F(ProsodyArithmetic, DurationsFactorsAndPitch) {
  ASSERT_TRUE(load_prosody());
  ASSERT_TRUE(load_diphones("_-k\nk-a\na-s\ns-_\n_-_\na-_\n_-a\n"));
  // "555": steps of 5 are 100 % of 230 Hz; "7" is 110 % = 253 Hz.
  // No vowel follows the stressed one: it takes the end's pitch too.
  auto out = tts::apply_prosody({";575|casa", "k", ">a", "s", "__"}, 1.0, 1.0);
  EXPECT_EQ(out, (std::vector<std::string>{";casa", "k 80 50 230", "a 145 30 253 90 230", "s 87",
                                           "_ 145 50 230"}));
  // D = 0.8 with the 145 % factor: trunc(100 * 145 * 0.8) div 100 = 116.
  out = tts::apply_prosody({";555|a", ">a", ""}, 0.8, 1.0);
  EXPECT_EQ(out[1], "a 116 30 230 90 230");
  // F scales the pitch: trunc(100 * 0.5 * 230) div 100 = 115.
  out = tts::apply_prosody({";555|a", "a", ""}, 1.0, 0.5);
  EXPECT_EQ(out[1], "a 100 50 115");
  // A pause given in the rules keeps its duration; "_" alone is 100 ms;
  // a phoneme without an entry lasts 100 ms.
  out = tts::apply_prosody({";555|x", "_ 300", "_", "z", ""}, 1.0, 1.0);
  EXPECT_EQ(out[1], "_ 300 50 230");
  EXPECT_EQ(out[2], "_ 100");
  EXPECT_EQ(out[4], "z 100");
}

// The stressed vowel carries the stress's pitch early and, when no vowel or
// glide follows it in the word, the end's pitch late: a last stressed
// syllable rises or falls on its own vowel.
TEST_F(ProsodyArithmetic, ALastStressedSyllableTakesTheEndsPitch) {
  ASSERT_TRUE(load_prosody());
  ASSERT_TRUE(load_diphones("_-f\nf-in\nin-_\nin-a\n_-k\nk-a\na-r2\nr2-_\na-z\nz-a\na-_\n"));
  // Steps 1, 5 and 9 are 70, 100 and 130 % of 230 Hz.
  const struct {
    std::vector<std::string> lines;  // one word
    std::vector<std::string> said;
  } cases[] = {
      {{";519|fim", "f", ">in", ""}, {";fim", "f 100 50 230", "in 145 30 161 90 299", ""}},
      {{";591|fim", "f", ">in", ""}, {";fim", "f 100 50 230", "in 145 30 299 90 161", ""}},
      {{";519|car", "k", ">a", "r2", ""},
       {";car", "k 80 50 230", "a 145 30 161 90 299", "r2 145 50 299", ""}},
      {{";519|casa", "k", ">a", "z", "a", ""},
       {";casa", "k 80 50 230", "a 145 80 161", "z 145", "a 145 50 299", ""}},
      {{";519|fina", "f", ">in", "a", ""},
       {";fina", "f 100 50 230", "in 145 80 161", "a 145 50 299", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tts::apply_prosody(c.lines, 1.0, 1.0), c.said) << c.lines[0];
}

// A text's opening pause is cut to the silence allowed; before an initial p
// or t, whose closure is silent for half its duration, it is cut further.
TEST(LeadingSilence, TheOpeningPauseIsCutToTheSilenceAllowed) {
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> cut;
  } cases[] = {
      {{";", "_ 96 50 185", ";Cavalo", "k 67 50 185"},
       {";", "_ 20 50 185", ";Cavalo", "k 67 50 185"}},
      {{"_ 12", "a 60"}, {"_ 12", "a 60"}},
      // Pauses after the first share what is left; one that gets nothing goes.
      {{"_ 12", ";(", "_ 160", "a 60", "_ 300"}, {"_ 12", ";(", "_ 8", "a 60", "_ 300"}},
      {{"_ 96", "_ 160 50 185", "a 60"}, {"_ 20", "a 60"}},
      // p and t: 20 - 64 / 2 leaves the shortest pause, 1 ms; 20 - 20 / 2 = 10.
      {{"_ 96 50 185", "p 64 50 185", "e 44"}, {"_ 1 50 185", "p 64 50 185", "e 44"}},
      {{"_ 96", "t 20", "a 60"}, {"_ 10", "t 20", "a 60"}},
      // Silence after the first sound is not touched.
      {{"a 60", "_ 420"}, {"a 60", "_ 420"}},
      {{}, {}},
  };
  for (auto c : cases) {
    tts::shorten_leading_silence(c.lines, 20);
    EXPECT_EQ(c.lines, c.cut);
  }
}

TEST_F(ProsodyArithmetic, HugeDurationsDoNotOverflow) {
  ASSERT_TRUE(load_prosody("TABHERTZ=0,0,0,0,0,0,0,0,0,0\n"));
  ASSERT_TRUE(load_diphones("_-_\n"));
  auto out = tts::apply_prosody({";555|abcdefghijklmn", ">_ 2000000000", ""}, 1.0, 1.0);
  EXPECT_EQ(out[1], "_ 2147483647");
  out = tts::apply_prosody({";555|abcdefghijklmn", "_ 2000000000", ""}, 1.0, 1.0);
  EXPECT_EQ(out[1], "_ 2000000000");
}

TEST_F(ProsodyArithmetic, LongWordsAreShortenedBeforeTheStress) {
  ASSERT_TRUE(load_prosody("TABHERTZ=0,0,0,0,0,0,0,0,0,0\n"));
  ASSERT_TRUE(load_diphones("_-a\na-a\n"));
  auto run = [](const std::string& word) {
    return tts::apply_prosody({";555|" + word, "a", ">a", "a", ""}, 1.0, 1.0);
  };
  // Word length counts the ";": 9 letters give 10 > 9.
  EXPECT_EQ(run("abcdefgh"),
            (std::vector<std::string>{";abcdefgh", "a 100", "a 145", "a 145", ""}));
  EXPECT_EQ(run("abcdefghi"),
            (std::vector<std::string>{";abcdefghi", "a 90", "a 145", "a 145", ""}));
  EXPECT_EQ(run("abcdefghijklm"),
            (std::vector<std::string>{";abcdefghijklm", "a 80", "a 145", "a 145", ""}));
}

TEST_F(ProsodyArithmetic, AllZeroStepsGiveNoPitchPoints) {
  ASSERT_TRUE(load_prosody("TABHERTZ=0,0,0,0,0,0,0,0,0,0\n"));
  ASSERT_TRUE(load_diphones("_-k\nk-a\n"));
  auto out = tts::apply_prosody({";555|ka", "k", ">a", ""}, 1.0, 1.0);
  EXPECT_EQ(out, (std::vector<std::string>{";ka", "k 80", "a 145", ""}));
}

TEST_F(ProsodyArithmetic, DiphoneBridges) {
  ASSERT_TRUE(load_prosody("TABHERTZ=0,0,0,0,0,0,0,0,0,0\n"));
  // a-k is missing: with a-y known the bridge is "y 50", otherwise "_ 50".
  ASSERT_TRUE(load_diphones("_-a\nk-a\na-y\nr2-_\n_-r2\n"));
  auto out = tts::apply_prosody({";555|aka", "a", "k", "a", ""}, 1.0, 1.0);
  EXPECT_EQ(out, (std::vector<std::string>{";aka", "a 100", "y 50", "k 80", "a 100", ""}));
  ASSERT_TRUE(load_diphones("_-a\nk-a\n"));
  out = tts::apply_prosody({";555|aka", "a", "k", "a", ""}, 1.0, 1.0);
  EXPECT_EQ(out[2], "_ 50");
  // After r2 a missing diphone is bridged by a pause when r2-_ exists.
  ASSERT_TRUE(load_diphones("_-r2\nr2-_\nr2-y\n_-k\n"));
  out = tts::apply_prosody({";555|rk", "r2", "k", ""}, 1.0, 1.0);
  EXPECT_EQ(out[2], "_ 50");
}

TEST_F(ProsodyArithmetic, MarksAndTheCurrentPhonemeAcrossCalls) {
  ASSERT_TRUE(load_prosody("TABHERTZ=0,0,0,0,0,0,0,0,0,0\n"));
  ASSERT_TRUE(load_diphones("_-a\na-a\na-k\nk-a\n"));
  // "¨" after the stress mark is dropped and keeps the 145 % factor; alone it
  // ends the lengthening.
  auto out = tts::apply_prosody({";555|aaa", cp(">¨a"), "a", cp("¨a"), "k", ""}, 1.0, 1.0);
  EXPECT_EQ(out, (std::vector<std::string>{";aaa", "a 145", "a 145", "a 100", "k 80", ""}));
  // A list that ends on a phoneme leaves it as the current phoneme: the next
  // call compares "_" with the marker's phoneme "k" ("_-k" is missing).
  tts::apply_prosody({";555|k", "k"}, 1.0, 1.0);
  out = tts::apply_prosody({";555|a", "a", ""}, 1.0, 1.0);
  EXPECT_EQ(out.front(), "_ 50");
}

}  // namespace
