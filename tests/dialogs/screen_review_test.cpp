// Screen review: key scripts typed into the line editor (Alt+Ctrl+F9 opens
// the review, Esc leaves it, Enter ends the field) over a fixed screen, with
// what was heard (the speech log) and where the review stood (Ctrl+K says
// the row and the column).
#include "dialogs/screen_review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console/clipboard.h"
#include "console/keyboard.h"
#include "dialogs/line_editor.h"
#include "platform/text.h"
#include "speech/speaker.h"
#include "tests/support/speaker_fixture.h"

using namespace speech_test;
using lines = std::vector<std::string>;

namespace {

// The screen every case reviews (row, column, text).
struct screen_text {
  // Rows and columns count from 1, and draw_test_screen hands them to set_cursor column first.
  int row, column;
  std::string text;
};

// The list is built once, on the first call, and shared by every test. Row 3 holds two texts that
// do not overlap. Row 4 is a full 80-column line of dashes. Row 5 has a single Z in the last
// column. Rows 6 and 8 stay blank for the blank-line and search cases.
const std::vector<screen_text>& test_screen() {
  static const std::vector<screen_text> screen = {
      {1, 1, "Torvelin xadrez"},
      {2, 1, "casa CPF"},
      {3, 1, "Linha tres"},
      {3, 40, "meio da linha"},
      {4, 1, std::string(80, '-')},
      {5, 80, "Z"},
      {7, 1, "ab cd"},
      {9, 1, "=====  ====="},
      {10, 1, "alvo aqui"},
      {11, 1, "Nome: Ana Lima | Idade: 30"},
      {12, 1, "Peao e5"},
  };
  return screen;
}

// Called from SetUp, so every test reviews the same grid. Each text is written at its own
// position, so the order of entries only matters where texts share a row.
void draw_test_screen() {
  for (const screen_text& t : test_screen()) {
    console::set_cursor(t.column, t.row);
    console::console_write(t.text.data(), t.text.size());
  }
}

// The grid's row from column x to its end.
std::string rest_of_row(int x, int y) {
  std::string text;
  // Blank cells are read too, so the result is always 81 - x characters long; for example, x = 80
  // gives one character.
  for (int c = x; c <= 80; ++c) text += static_cast<char>(console::char_at(c, y));
  return text;
}

// Parts are appended in the order given, and an empty part adds nothing.
lines concat(std::initializer_list<lines> parts) {
  lines out;
  for (const lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The log holds one buzz when the review opens (enter) and two when Esc leaves it (leave); every
// expected log is wrapped in these.
const lines enter = {"buzz"};
const lines leave = {"buzz", "buzz"};

// Ctrl+K is logged as two numbers: the row first, then the column.
lines position(int row, int column) {
  return {"number " + std::to_string(row), "number " + std::to_string(column)};
}

}  // namespace

class ReviewTest : public SpeechTest {
 protected:
  // The base setup runs first, then the screen is drawn, so the speech log starts before the grid
  // exists.
  void SetUp() override {
    SpeechTest::SetUp();
    dialogs::set_key_modifiers_query(nullptr);
    draw_test_screen();
  }
  // The engine flag set by a parameterised case is cleared here so it cannot carry into the next
  // test.
  void TearDown() override {
    speech::force_engine_active(false);
    SpeechTest::TearDown();
  }
  // A field holding the rest of row y from column x (so that drawing it
  // changes nothing), the review opened on it with the keys, the field ended.
  void review_from_field(int x, int y, const std::string& keys) {
    // The review is opened inside the field, the case's keys are typed, Esc leaves the review, and
    // Enter ends the field, which must therefore return enter.
    script("<Ctrl+Alt+F9>" + keys + "<Esc><Enter>");
    // The field's text is the grid's own row, so drawing the field leaves the screen that the
    // review reads unchanged.
    std::string text = rest_of_row(x, y);
    // The text's length is passed for both size arguments; for example, x = 70 gives an
    // 11-character field.
    const int size = static_cast<int>(text.size());
    EXPECT_EQ(dialogs::edit_field(text, x, y, size, size, true), console::key::enter);
  }
};

struct review_case {
  const char* name;  // what the case shows
  int x, y;          // where the field (and so the review) starts
  bool engine;       // an installed engine is in use
  const char* keys;  // keys typed in the review
  lines heard;       // the speech log between entering and leaving
};

// A row as the engine is handed it: the square of "Peao e5" is given as its
// letter name and digit (espeak-ng would say the conjunction "e").
std::string engine_row(int row, int from) {
  std::string text;
  for (int c = from; c <= 80; ++c) text += static_cast<char>(console::char_at(c, row));
  // rfind with position 0 is a starts-with test. Only a row that begins with the chess square has
  // its first 7 characters replaced before the Windows-1252 text is converted to UTF-8.
  if (text.rfind("Peao e5", 0) == 0) text.replace(0, 7, "Peao \xE9 5");
  return "engine " + platform::w1252_to_utf8(text);
}

// FT from row 3, column 40 with an engine: row 3 from column 40, then the
// rows 4 ... 25 whole, a tick after each; the position ends on row 25.
lines engine_reading() {
  // Rows 3 to 25 give 23 engine lines, each followed by a click. Row 3 starts at column 40; every
  // other row starts at column 1.
  lines out;
  for (int row = 3; row <= 25; ++row) {
    out.push_back(engine_row(row, row == 3 ? 40 : 1));
    out.push_back("click");
  }
  // The final line is the Ctrl+K position in engine form, row 25 then column 1.
  out.push_back("engine 25 1");
  return out;
}

// What "---" sounds like through speak_text.
const lines three_dashes = {"char 45", "char 45", "char 45", "pause 150"};
// Unlike three_dashes, a run of equals signs is expected with no pause after it.
const lines three_equals = {"char 61", "char 61", "char 61"};

class ReviewKeysTest : public ReviewTest, public ::testing::WithParamInterface<review_case> {};

TEST_P(ReviewKeysTest, SpeechAndPosition) {
  // The engine flag must be set before the review opens so that the reading takes the engine path.
  const review_case& c = GetParam();
  speech::force_engine_active(c.engine);
  review_from_field(c.x, c.y, c.keys);
  // In engine mode the case's heard list is ignored and engine_reading is expected in its place,
  // which is why that case lists nothing.
  EXPECT_EQ(log_lines(), concat({enter, c.engine ? engine_reading() : c.heard, leave}));
}

// Each case becomes its own named test, so a failure names the key script it came from.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReviewKeysTest,
    ::testing::Values(
        review_case{"right edge: column 80, then 81, then the clamp", 80, 5, false,
                    "<Right><Right><Ctrl+K>",
                    concat({{"char 90", "char 32", "buzz"}, position(5, 80)})},
        review_case{"left edge: the key and the clamp", 1, 2, false, "<Left><Ctrl+K>",
                    concat({{"buzz", "buzz"}, position(2, 1)})},
        review_case{"a line of dashes reads as three, then three ticks", 1, 4, false,
                    "<Space><Ctrl+L>",
                    concat({three_dashes, {"click", "click", "click", "click"}, position(4, 1)})},
        review_case{"runs longer than three tick once per extra character", 1, 9, false,
                    "<F1><F1><Ctrl+K>",
                    concat({three_equals,
                            {"click", "click"},
                            three_equals,
                            {"click", "click"},
                            position(9, 13)})},
        review_case{"casa spoken, CPF spelled", 1, 2, false, "<F1><F1><Ctrl+K>",
                    concat({{"phrase casa", "char 67", "char 80", "char 70"}, position(2, 9)})},
        review_case{"a word that begins in column 80 is read", 70, 5, false, "<F1><Ctrl+K>",
                    concat({{"phrase Z", "click"}, position(5, 81)})},
        review_case{"TL on a blank line: a tick, the position stays", 1, 6, false, "tl<Ctrl+K>",
                    concat({{"click"}, position(6, 1)})},
        review_case{"I then X: the error pattern", 1, 2, false, "ix<Ctrl+K>",
                    concat({{"buzz", "click", "buzz"}, position(2, 1)})},
        review_case{"a first letter that is no command", 1, 2, false, "q<Ctrl+K>",
                    concat({{"buzz", "click", "buzz"}, position(2, 1)})},
        review_case{
            "F6 1 2 0 5", 1, 2, false, "<F6>1205<Ctrl+K>",
            concat({{"phrase Entre linha e coluna", "char 49", "char 50", "char 48", "char 53"},
                    position(12, 5)})},
        review_case{
            "F6 1 a", 1, 2, false, "<F6>1a<Ctrl+K>",
            concat({{"phrase Entre linha e coluna", "char 49", "buzz", "buzz"}, position(2, 1)})},
        review_case{"a search for a text above the review row fails", 1, 15, false,
                    "<F5>alvo<Enter><Ctrl+K>",
                    concat({{"phrase Qual texto", "char 97", "char 108", "char 118", "char 111",
                             "buzz", "buzz"},
                            position(15, 1)})},
        review_case{"a search below finds it; Ctrl+F5 looks after it", 1, 8, false,
                    "<F5>x<Backspace>a<Enter><Ctrl+K><Ctrl+F5><Ctrl+K><Ctrl+F5><Ctrl+K>",
                    concat({{"phrase Qual texto", "char 120", "sound _DEL.wav", "char 120",
                             "char 97", "click"},
                            position(10, 1),
                            {"click"},
                            position(10, 6),
                            {"click"},
                            position(11, 9)})},
        review_case{"FT in engine mode", 40, 3, true, "ft<Ctrl+K>", {}},
        review_case{"the field: TC with Ctrl+F1, Tab past the separator", 7, 11, false,
                    "<Ctrl+F1><Tab><Ctrl+K><Shift+Tab><Ctrl+K>",
                    concat({{"phrase Ana", "phrase Lima", "click", "click"},
                            position(11, 17),
                            {"click"},
                            position(11, 15)})},
        review_case{"IC and FC: up to and from the position, a word read whole",
                    11,
                    11,
                    false,
                    "icfc",
                    {"phrase Ana", "phrase Lima", "click", "phrase Lima", "click"}},
        review_case{
            "word movement and the end of the line", 1, 7, false,
            "<Ctrl+Right><Ctrl+K><Ctrl+Right><Ctrl+K><Home><End><Ctrl+K><Ctrl+Left><Ctrl+K>",
            concat({{"click"},
                    position(7, 4),
                    {"buzz"},
                    position(7, 6),
                    position(7, 6),
                    {"click"},
                    position(7, 4)})},
        review_case{"Up, Down, Enter and the row clamps", 1, 1, false,
                    "<Up><Ctrl+K><PgDn><Down><Ctrl+K><Enter><Ctrl+K>",
                    concat({{"buzz"},
                            position(1, 1),
                            {"click", "click", "buzz"},
                            position(25, 1),
                            {"click", "buzz"},
                            position(25, 1)})},
        review_case{"first and last letter on the screen", 1, 6, false,
                    "<Ctrl+PgUp><Ctrl+K><Ctrl+PgDn><Ctrl+K>",
                    concat({{"phrase Torvelin", "phrase xadrez", "click"},
                            position(1, 1),
                            {"phrase Peao", "phrase \xC3\xA9", "number 5", "click"},
                            position(12, 6)})},
        review_case{"any other key: the error pattern",
                    1,
                    2,
                    false,
                    "<F2>;",
                    {"buzz", "click", "buzz", "buzz", "click", "buzz"}}),
    [](const ::testing::TestParamInfo<review_case>& info) {
      std::string name;
      // The cast keeps isalnum defined for bytes above 127. Every other character becomes an
      // underscore; for example, "F6 1 a" becomes "F6_1_a".
      for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(ReviewTest, CopiesTheWholeScreenWithLineEnds) {
  review_from_field(1, 2, "<Ctrl+C>");
  std::vector<char> buffer(4096);
  // The buffer has room for the 2050 bytes expected, and copied stops at the first NUL byte.
  console::clipboard_get(buffer.data(), buffer.size());
  const std::string copied(buffer.data());
  // The size is 25 rows of 80 cells plus CR LF each: 25 * 82 = 2050.
  ASSERT_EQ(copied.size(), 25u * 82u);
  for (int row = 1; row <= 25; ++row) {
    const std::string line = copied.substr(static_cast<size_t>(row - 1) * 82, 82);
    EXPECT_EQ(line, rest_of_row(1, row) + "\r\n") << "row " << row;
  }
  // Blank cells are copied as spaces, not trimmed, so row 2 is followed by padding.
  EXPECT_EQ(copied.substr(82, 10), std::string("casa CPF  "));
}

TEST_F(ReviewTest, PutsTheCursorBackAndKeepsTheSearchText) {
  console::set_cursor(10, 12);
  // The search text typed with F5 is kept after Esc closes the review.
  script("<F5>Peao<Enter><Esc>");
  dialogs::screen_review();
  EXPECT_EQ(console::cursor_column(), 10);
  EXPECT_EQ(console::cursor_row(), 12);
  EXPECT_EQ(dialogs::review_search_text(), "Peao");
  // A second review from above finds it with Ctrl+F5 alone.
  console::set_cursor(1, 3);
  // Starting from row 3, Ctrl+F5 alone reuses the kept text and finds the row 12 match at column
  // 1.
  script("<Ctrl+F5><Ctrl+K><Esc>");
  dialogs::screen_review();
  const lines heard = log_lines();
  ASSERT_GE(heard.size(), 4u);
  // The last five lines are the click of the find, the position 12, 1, and the two leaving buzzes.
  EXPECT_EQ(lines(heard.end() - 5, heard.end()),
            concat({{"click"}, position(12, 1), {"buzz", "buzz"}}));
  // The review's movement to row 12 does not move the console cursor, which is back on row 3 once
  // the review closes.
  EXPECT_EQ(console::cursor_row(), 3);
}

TEST_F(ReviewTest, AKeyTypedAheadCutsAScreenReading) {
  console::set_cursor(1, 1);
  // The reading started by tt is interrupted by the key that follows it, so the lower rows are
  // never spoken.
  script("tt<Wait:1><Esc>");
  dialogs::screen_review();
  const lines heard = log_lines();
  ASSERT_GE(heard.size(), 3u);
  // The first entry is the opening buzz, and the reading has reached only row 1 before it is cut.
  EXPECT_EQ(heard.front(), "buzz");
  EXPECT_EQ(heard[1], "phrase Torvelin");
  // Row 12 would be spoken as phrase Peao, so its absence shows the reading stopped early.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "phrase Peao"), 0);
  // Leaving the review still gives both buzzes after the cut.
  EXPECT_EQ(lines(heard.end() - 2, heard.end()), leave);
  EXPECT_EQ(console::cursor_row(), 1);
}

TEST_F(ReviewTest, ShiftCtrlAltF9OpensTheReviewWhereTheDesktopTakesCtrlAltF9) {
  script("<Shift+Ctrl+Alt+F9><Ctrl+K><Esc><Enter>");
  // The field holds all 80 cells of row 12, trailing blanks included.
  std::string text = rest_of_row(1, 12);
  EXPECT_EQ(dialogs::edit_field(text, 1, 12, 80, 80, true), console::key::enter);
  // With Shift added, the same review opens, and Ctrl+K shows it starting at the field's position,
  // row 12, column 1.
  EXPECT_EQ(log_lines(), concat({enter, position(12, 1), leave}));
  // Ending the field returns the text without the trailing blanks it started with.
  EXPECT_EQ(text, "Peao e5");
}
