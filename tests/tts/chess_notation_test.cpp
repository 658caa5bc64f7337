// Squares and moves in coordinate notation found in text: what is taken as a
// square or a move and what stays words, and how the normaliser reads them.
#include "tts/chess_notation.h"

#include <gtest/gtest.h>

#include "tests/tts/tts_test_util.h"
#include "tts/normalise.h"

using namespace tts_test;

namespace {

struct notation_case {
  const char* text;   // the text
  size_t pos;         // where to look
  const char* parts;  // the square or move found ("" for none)
  size_t length;      // characters it takes
};

TEST(ChessNotation, SquaresMovesAndPromotionsStandingAlone) {
  const notation_case cases[] = {
      {"e4", 0, "e4", 2},
      {"e2e4", 0, "e2e4", 4},
      {"e2-e4", 0, "e2e4", 5},
      {"e7e8d", 0, "e7e8d", 5},
      {"f7f8Q", 0, "f7f8q", 5},
      {"a2a1T.", 0, "a2a1t", 5},
      {"Meu lance: e7e5", 11, "e7e5", 4},
      {"x e2, y", 2, "e2", 2},
      {"h8!", 0, "h8", 2},
      {"e2 e4", 3, "e4", 2},
      {"e2-x", 0, "e2", 2},
      {"e9", 0, "", 0},
      {"e0", 0, "", 0},
      {"i4", 0, "", 0},
      {"E4", 0, "", 0},
      {"e 4", 0, "", 0},
      {"e", 0, "", 0},
      {"e44", 0, "", 0},
      {"be4", 1, "", 0},
      {"h2o", 0, "", 0},
      {"2e4", 1, "", 0},
      {"e2e4x", 0, "", 0},
      {"e2e4dd", 0, "", 0},
      {"e7e8z", 0, "", 0},
      {"d2d4,", 0, "d2d4", 4},
      {"\xE9"
       "e4",
       1, "", 0},
  };
  for (const notation_case& c : cases) {
    size_t length = 99;
    EXPECT_EQ(tts::chess_notation_at(c.text, c.pos, length), c.parts) << c.text << " @" << c.pos;
    EXPECT_EQ(length, c.length) << c.text << " @" << c.pos;
  }
}

// The normaliser reads squares and moves as letter names and numbers and
// keeps "e" as the conjunction.
TEST(ChessNotation, NormaliserReadsLetterNamesAndNumbers) {
  const struct {
    const char* text;
    const char* words;
  } cases[] = {
      {"e4", " é quatro "},
      {"e7e5", " é séte é cinco "},
      {"f3", " éfe três "},
      {"e7e8d", " é séte é oito  dê "},
      {"Peão e2 e4", "Peão  é dois   é quatro "},
      {"a1 h8", " a um   agá oito "},
      {"1 e 4", "um  e quatro "},
      {"branco e preto", "branco e preto"},
  };
  for (const auto& c : cases) EXPECT_EQ(u8(tts::normalise_text(cp(c.text))), c.words) << c.text;
}

}  // namespace
