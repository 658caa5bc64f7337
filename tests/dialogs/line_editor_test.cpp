// Line editor with speech: the keys of its table driven by key scripts, with
// the resulting text, the ending code and what was heard (the speech log).
#include "dialogs/line_editor.h"

#include <gtest/gtest.h>

#include <cctype>

#include "console/braille_display.h"
#include "console/clipboard.h"
#include "console/keyboard.h"
#include "platform/braille.h"
#include "platform/config.h"
#include "speech/speaker.h"
#include "tests/support/speaker_fixture.h"

using namespace speech_test;
using lines = std::vector<std::string>;

namespace {

// Modifiers the editor sees held (the tests' keyboard state).
unsigned held = 0;
// Passed to dialogs::set_key_modifiers_query in SetUp, so the editor takes its modifiers from
// `held` and not from the console; a case sets held before edit_field runs, and the value stays
// for every key of its script.
unsigned test_held_modifiers() {
  return held;
}

// Reads the clipboard into a 512-byte buffer and returns it as a string; the clipboard texts in
// these tests are only a few characters long.
std::string clipboard_text() {
  char buffer[512];
  console::clipboard_get(buffer, sizeof buffer);
  return buffer;
}

}  // namespace

// Fixture for the editor tests: each test starts with no modifiers held, the query hooked to
// `held` and typed echo on; TearDown unhooks the query and turns echo back on, so a test that
// turns echo off does not leave it off for the next one.
class EditorTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    // Reset on every test because held is a file-level global, and an earlier case may have left
    // it set to Shift or Alt.
    held = 0;
    dialogs::set_key_modifiers_query(test_held_modifiers);
    speech::set_echo_typed(true);
  }
  void TearDown() override {
    dialogs::set_key_modifiers_query(nullptr);
    speech::set_echo_typed(true);
    SpeechTest::TearDown();
  }
};

// One row of the key table: the field's starting text and limits, the modifiers and key script fed
// to it, and the three things checked once edit_field returns.
struct edit_case {
  const char* name;  // what the case shows
  const char* text;  // the field at entry
  int max_len;       // capacity
  bool editable;     // whether it may be changed
  unsigned mods;     // modifiers held throughout
  const char* keys;  // key script
  const char* out;   // the text returned
  int result;        // the code returned
  lines heard;       // the speech log
};

class EditKeysTest : public EditorTest, public ::testing::WithParamInterface<edit_case> {};

// The keys are queued before edit_field because the editor reads them while it runs. The field is
// edited on a copy of the starting text at column 1, row 1, with a width of 80, and then the
// returned code, the final text and the speech log are compared in turn.
TEST_P(EditKeysTest, TextResultAndSpeech) {
  const edit_case& c = GetParam();
  held = c.mods;
  script(c.keys);
  std::string text = c.text;
  EXPECT_EQ(dialogs::edit_field(text, 1, 1, c.max_len, 80, c.editable), c.result);
  EXPECT_EQ(text, c.out);
  EXPECT_EQ(log_lines(), c.heard);
}

// Short name for the Shift bit, used by the selection row of the table.
constexpr unsigned shift = platform::mod_shift;

// Worked rows: with capacity 3, typing "abcd" keeps "abc" and the fourth letter only buzzes. When
// a letter is the first key on "xyz", it replaces the whole field and is heard as two clicks and
// then the letter, while Home or Left as the first key keeps the text. Ctrl+K says the cursor
// position counting from 1: after End in "abc" it says 4, and in an empty field it says 1. Keys
// that leave the field, such as Tab, Esc, Up and F2, return their own code with nothing said.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeysTest,
    ::testing::Values(
        edit_case{
            "typing", "", 10, true, 0, "abc<Enter>", "abc", 13, {"char 97", "char 98", "char 99"}},
        edit_case{"first letter replaces",
                  "xyz",
                  10,
                  true,
                  0,
                  "a<Enter>",
                  "a",
                  13,
                  {"click", "click", "char 97"}},
        edit_case{
            "first Home keeps", "xyz", 10, true, 0, "<Home>b<Enter>", "bxyz", 13, {"char 98"}},
        edit_case{
            "first Left keeps", "xyz", 10, true, 0, "<End><Left><Enter>", "xyz", 13, {"char 122"}},
        edit_case{"first control key clicks",
                  "xyz",
                  10,
                  true,
                  0,
                  "<Ctrl+A><Enter>",
                  "xyz",
                  13,
                  {"click", "click"}},
        edit_case{"past max_len",
                  "",
                  3,
                  true,
                  0,
                  "abcd<Enter>",
                  "abc",
                  13,
                  {"char 97", "char 98", "char 99", "buzz"}},
        edit_case{"not editable",
                  "xyz",
                  10,
                  false,
                  0,
                  "a<End><Backspace><Home><Delete><Ctrl+D><Ctrl+S><Ctrl+U><Ctrl+Y>q<Enter>",
                  "xyz",
                  13,
                  {"click", "click"}},
        edit_case{"backspace",
                  "abc",
                  10,
                  true,
                  0,
                  "<End><Backspace><Enter>",
                  "ab",
                  13,
                  {"sound _DEL.wav", "char 99"}},
        edit_case{"backspace at 1", "abc", 10, true, 0, "<Backspace><Enter>", "abc", 13, {"buzz"}},
        edit_case{"delete",
                  "abc",
                  10,
                  true,
                  0,
                  "<Home><Delete><Enter>",
                  "bc",
                  13,
                  {"sound _DEL.wav", "char 97"}},
        edit_case{"ctrl+d",
                  "abcdef",
                  10,
                  true,
                  0,
                  "<Right><Right><Ctrl+D><Enter>",
                  "ab",
                  13,
                  {"char 97", "char 98", "sound _APFCPO.wav"}},
        edit_case{"ctrl+s",
                  "abcdef",
                  10,
                  true,
                  0,
                  "<Right><Right><Ctrl+S><Enter>",
                  "cdef",
                  13,
                  {"char 97", "char 98", "sound _APICPO.wav"}},
        edit_case{"ctrl+u",
                  "abc",
                  10,
                  true,
                  0,
                  "<End>x<Ctrl+U><Enter>",
                  "abc",
                  13,
                  {"char 120", "buzz", "buzz", "buzz"}},
        edit_case{"ctrl+y",
                  "abc",
                  10,
                  true,
                  0,
                  "<Ctrl+Y><Ctrl+K><Enter>",
                  "",
                  13,
                  {"sound _CPOAPA.wav", "number 1"}},
        edit_case{"ctrl+k", "abc", 10, true, 0, "<End><Ctrl+K><Enter>", "abc", 13, {"number 4"}},
        edit_case{
            "end of blank field", "", 10, true, 0, "<End><Ctrl+K><Enter>", "", 13, {"number 1"}},
        edit_case{"right past the end",
                  "ab",
                  2,
                  true,
                  0,
                  "<Right><Right><Right><Enter>",
                  "ab",
                  13,
                  {"char 97", "char 98", "buzz"}},
        edit_case{"alt+right says the letter's sound",
                  "A1",
                  5,
                  true,
                  platform::mod_alt,
                  "<Right><Right><Enter>",
                  "A1",
                  13,
                  {"sound _FON65.wav", "char 49"}},
        edit_case{"tab", "a", 10, true, 0, "<Tab>", "a", 9, {}},
        edit_case{"esc", "a", 10, true, 0, "<Esc>", "a", 27, {}},
        edit_case{"ctrl+enter", "a", 10, true, 0, "<Ctrl+Enter>", "a", 10, {}},
        edit_case{"up", "a", 10, true, 0, "<Up>", "a", 72, {}},
        edit_case{"f2", "a", 10, true, 0, "<F2>", "a", 60, {}},
        edit_case{"insert", "a", 10, true, 0, "<Insert>", "a", 82, {}},
        edit_case{"ctrl+f9", "a", 10, true, 0, "<Ctrl+F9>", "a", 102, {}},
        edit_case{"alt+f1", "a", 10, true, platform::mod_alt, "<F1>", "a", 104, {}},
        edit_case{"alt+ctrl+f9 reviews the screen and stays",
                  "a",
                  10,
                  true,
                  platform::mod_alt,
                  "<Ctrl+F9><Esc><Enter>",
                  "a",
                  13,
                  {"buzz", "buzz", "buzz"}},
        edit_case{"alt+digit ignored", "a", 10, true, 0, "<Ctrl+Alt+1><Enter>", "a", 13, {}},
        edit_case{
            "f1 walks word by word",
            "12 casa bcd",
            20,
            true,
            0,
            "<F1><F1><F1><F1><Ctrl+K><Enter>",
            "12 casa bcd",
            13,
            {"number 12", "phrase casa", "char 98", "char 99", "char 100", "buzz", "number 12"}},
        edit_case{"f1 on a mark and a minus",
                  "-5 ;",
                  10,
                  true,
                  0,
                  "<F1><F1><Enter>",
                  "-5 ;",
                  13,
                  {"sound _MENOS.wav", "number 5", "char 59"}},
        edit_case{"f4 toggles the echo",
                  "",
                  10,
                  true,
                  0,
                  "<F4>a<F4>b<Enter>",
                  "ab",
                  13,
                  {"sound _FALDLG.wav", "sound _FALACI.wav", "char 98"}},
        edit_case{"ctrl+f1 says the field",
                  "ab, c",
                  10,
                  true,
                  0,
                  "<Ctrl+F1><Enter>",
                  "ab, c",
                  13,
                  {"phrase ab", "char 44", "pause 150", "phrase c"}},
        edit_case{"word right",
                  "ab 12 cd",
                  10,
                  true,
                  0,
                  "<Ctrl+Right><Ctrl+K><Ctrl+Right><Ctrl+K><Ctrl+Right><Ctrl+K><Enter>",
                  "ab 12 cd",
                  13,
                  {"click", "number 4", "click", "number 7", "buzz", "number 9"}},
        edit_case{
            "word left",
            "ab 12 cd",
            10,
            true,
            0,
            "<End><Ctrl+Left><Ctrl+K><Ctrl+Left><Ctrl+K><Ctrl+Left><Ctrl+K><Ctrl+Left><Ctrl+K><"
            "Enter>",
            "ab 12 cd",
            13,
            {"click", "number 7", "click", "number 4", "click", "number 1", "buzz", "number 1"}},
        edit_case{"ctrl+backspace",
                  "ab cd",
                  10,
                  true,
                  0,
                  "<End><Ctrl+Backspace><Enter>",
                  "ab",
                  13,
                  {"click", "buzz", "click", "sound _DEL.wav", "char 99", "char 100"}},
        edit_case{"shift selection deleted",
                  "abcdef",
                  10,
                  true,
                  shift,
                  "<Right><Right><Delete><Enter>",
                  "cdef",
                  13,
                  {"char 97", "char 98", "sound _DEL.wav", "char 97", "char 98"}},
        edit_case{"f12 on blanks",
                  "a   ",
                  10,
                  true,
                  0,
                  "<End><Right><F12><Enter>",
                  "a",
                  13,
                  {"char 32", "buzz"}},
        edit_case{"f12 on marks only", "(-.<", 10, true, 0, "<F12><Enter>", "(-.<", 13, {"buzz"}}),
    [](const ::testing::TestParamInfo<edit_case>& info) {
      // Builds a test name gtest accepts: each character that is not a letter or digit becomes
      // '_', so "first Left keeps" becomes first_Left_keeps. The cast to unsigned char keeps
      // std::isalnum defined for bytes above 127.
      std::string name;
      for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// With no selection, Ctrl+C copies the whole field and appends "\r\n". Here the capacity of 3
// equals the text's length.
TEST_F(EditorTest, CopyWithoutSelectionOfAFullFieldAddsALineEnd) {
  script("<Ctrl+C><Enter>");
  std::string text = "abc";
  dialogs::edit_field(text, 1, 1, 3, 80, true);
  EXPECT_EQ(clipboard_text(), "abc\r\n");
}

// Shift is held for every key, so Right three times and then Left leave positions 1 and 2
// selected. The copy is "ab", and the text itself is unchanged.
TEST_F(EditorTest, CopyOfAShiftSelection) {
  held = platform::mod_shift;
  script("<Right><Right><Right><Left><Ctrl+C><Enter>");
  std::string text = "abcdef";
  dialogs::edit_field(text, 1, 1, 10, 80, true);
  EXPECT_EQ(clipboard_text(), "ab");
  EXPECT_EQ(text, "abcdef");
}

TEST_F(EditorTest, ShiftFromTheKeyboardSelectsWithTheConsoleQuery) {
  // The console's own record of the modifiers of each key, as a player types
  // them: Shift+Right twice selects "ab", a plain Right drops the selection.
  dialogs::set_key_modifiers_query(nullptr);
  script("<Shift+Right><Shift+Right><Ctrl+C><Enter>");
  std::string text = "abcdef";
  dialogs::edit_field(text, 1, 1, 10, 80, true);
  EXPECT_EQ(clipboard_text(), "ab");
  // The second call reuses "abcdef". The clipboard is emptied first so that the expected value can
  // only come from this call: a plain Right after Shift+Right drops the selection, so the whole
  // field plus "\r\n" is copied.
  script("<Shift+Right><Right><Ctrl+C><Enter>");
  console::clipboard_put("");
  dialogs::edit_field(text, 1, 1, 10, 80, true);
  EXPECT_EQ(clipboard_text(), "abcdef\r\n");
}

// A field that is not editable still takes a paste. Only the clipboard text before "\r\n" replaces
// "velho", heard as two clicks, and Enter returns console::key::enter.
TEST_F(EditorTest, PasteTakesTheFirstLineAndWorksInAFixedField) {
  console::clipboard_put("um\r\ndois");
  script("<Shift+Insert><Enter>");
  std::string text = "velho";
  EXPECT_EQ(dialogs::edit_field(text, 1, 1, 10, 80, false), console::key::enter);
  EXPECT_EQ(text, "um");
  EXPECT_EQ(log_lines(), (lines{"click", "click"}));
}

// Pasting after the first letter of "abcde" gives "aXYZbcde", and the capacity of 6 cuts that to
// "aXYZbc".
TEST_F(EditorTest, PasteInsertsAtTheCursorAndIsCutToCapacity) {
  console::clipboard_put("XYZ");
  script("<Right><Ctrl+V><Enter>");
  std::string text = "abcde";
  dialogs::edit_field(text, 1, 1, 6, 80, true);
  EXPECT_EQ(text, "aXYZbc");
}

// Shift+Right twice selects "ab", and Shift+Insert puts "Q" in its place, giving "Qcd".
TEST_F(EditorTest, PasteReplacesTheSelection) {
  console::clipboard_put("Q");
  held = platform::mod_shift;
  script("<Right><Right><Shift+Insert><Enter>");
  std::string text = "abcd";
  dialogs::edit_field(text, 1, 1, 10, 80, true);
  EXPECT_EQ(text, "Qcd");
}

// ctrl_backslash is queued ahead of the script, so it is the first key read. For "1a#" it plays
// one tone for "1" and one for "#", and nothing for the letter.
TEST_F(EditorTest, TelephoneTonesOfTheField) {
  console::queue_key(console::key::ctrl_backslash);
  script("<Enter>");
  std::string text = "1a#";
  dialogs::edit_field(text, 1, 1, 5, 80, true);
  EXPECT_EQ(log_lines(), (lines{"sound dtmf_1.wav", "sound dtmf_#.wav"}));
}

TEST_F(EditorTest, SayFieldAndAwaitKeyCodes) {
  console::queue_key(console::key::say_field);
  console::queue_key(console::key::await_key);
  script("<Enter>");
  std::string text = "oi";
  EXPECT_EQ(dialogs::edit_field(text, 1, 1, 5, 80, true), console::key::enter);
  // say_field is handled while await_key is still queued: a pending key cuts speech.
  EXPECT_EQ(text, "oi");
  // The order is reversed here: await_key comes first, then say_field. The log, not read since the
  // test began, holds only "phrase oi", so the first round said nothing of the field.
  console::queue_key(console::key::await_key);
  console::queue_key(console::key::say_field);
  script("<Enter>");
  dialogs::edit_field(text, 1, 1, 5, 80, true);
  EXPECT_EQ(log_lines(), lines{"phrase oi"});
}

// Ctrl+F4 followed by a digit sets the speech speed step. The step is saved under
// TRADUTOR/VELOCIDADE in the family settings and stays in force after edit_field returns.
TEST_F(EditorTest, SpeedKeyRestartsSpeechAtTheStepTypedAndKeepsIt) {
  script("<Ctrl+F4>4<Enter>");
  std::string text;
  dialogs::edit_field(text, 1, 1, 5, 80, true);
  EXPECT_EQ(speech::speech_speed(), 4);
  // The message sound folder is still the fixture's own `sounds` after the speed change.
  EXPECT_EQ(speech::message_sound_folder(), sounds);
  // The new speed is said in the new speed; the line stays as it was.
  EXPECT_EQ(log_lines(), (lines{"sound _VELOC.wav", "char 52", "phrase Velocidade", "number 4"}));
  // The typed digit goes to the speed prompt and is never written on the field's row.
  EXPECT_EQ(grid_row_text(1), "");
  EXPECT_EQ(platform::read_family_setting("TRADUTOR", "VELOCIDADE"), "4");
  // Esc after Ctrl+F4 cancels the change, and the step stays at 4.
  script("<Ctrl+F4><Esc><Enter>");
  dialogs::edit_field(text, 1, 1, 5, 80, true);
  EXPECT_EQ(speech::speech_speed(), 4);
  script("<Ctrl+F4>0<Enter>");
  dialogs::edit_field(text, 1, 1, 5, 80, true);
  EXPECT_EQ(speech::speech_speed(), 4);  // 0: the configured step, the one kept
  // Besides falling back to step 3, the out-of-range key also saves that step to the settings.
  script("<Ctrl+F4>9<Enter>");
  dialogs::edit_field(text, 1, 1, 5, 80, true);
  EXPECT_EQ(speech::speech_speed(), 3);  // a key beyond 5: step 3
  EXPECT_EQ(platform::read_family_setting("TRADUTOR", "VELOCIDADE"), "3");
}

// read_line_spoken edits at the current cursor, column 5 of row 3, and the typed move replaces
// "old". Enter leaves the move shown from column 5 and moves the cursor to column 1 of the next
// row.
TEST_F(EditorTest, ReadLineSpokenReadsAMoveAndEndsTheLine) {
  console::set_cursor(5, 3);
  script("e2e4<Enter>");
  std::string move = "old";
  dialogs::read_line_spoken(move);
  EXPECT_EQ(move, "e2e4");
  EXPECT_EQ(grid_row_text(3), "    e2e4");
  EXPECT_EQ(console::cursor_row(), 4);
  EXPECT_EQ(console::cursor_column(), 1);
}

// Esc empties the result and blanks what was typed on row 3; the cursor still moves down to row 4.
TEST_F(EditorTest, EscInReadLineSpokenLeavesBlanks) {
  console::set_cursor(5, 3);
  script("abc<Esc>");
  std::string line = "x";
  dialogs::read_line_spoken(line);
  EXPECT_EQ(line, "");
  EXPECT_EQ(grid_row_text(3), "");
  EXPECT_EQ(console::cursor_row(), 4);
}

// The field is on row 25 with a width of 80 and a capacity of 100. All 85 letters are kept, but
// the row shows only 79 of them and column 80 stays blank. Row 24 stays empty, so the screen never
// scrolled up.
TEST_F(EditorTest, FieldScrollsAndNeverWritesTheBottomRightCell) {
  script(std::string(85, 'w') + "<Enter>");
  std::string text;
  console::set_cursor(1, 25);
  EXPECT_EQ(dialogs::edit_field(text, 1, 25, 100, 80, true), console::key::enter);
  EXPECT_EQ(text, std::string(85, 'w'));
  EXPECT_EQ(console::char_at(80, 25), ' ');
  EXPECT_EQ(grid_row_text(25), std::string(79, 'w'));
  EXPECT_EQ(grid_row_text(24), "");
}

TEST_F(EditorTest, SelectionIsDrawnOnBackground8) {
  // The modifier query runs right after each key is read, while the field
  // drawn before that key is on the screen: it records the cells then.
  static std::vector<uint8_t> first_cell, third_cell;
  // The vectors are static so the captureless lambda can reach them, and they are cleared because
  // static values outlive a single test.
  first_cell.clear();
  third_cell.clear();
  // The query runs once for each key read: three keys give three samples. Index 0 is taken before
  // any key, and index 2 after the second Right.
  dialogs::set_key_modifiers_query([]() -> unsigned {
    first_cell.push_back(console::attr_at(2, 2));
    third_cell.push_back(console::attr_at(4, 2));
    return platform::mod_shift;
  });
  const uint8_t plain = console::current_attribute();
  script("<Right><Right><F2>");
  std::string text = "abcd";
  EXPECT_EQ(dialogs::edit_field(text, 2, 2, 10, 20, true), console::key::f2);
  ASSERT_EQ(first_cell.size(), 3u);
  EXPECT_EQ(first_cell[0], plain);   // nothing selected yet
  // The high nibble of the attribute is the background, which is 8 for selected cells; the
  // foreground nibble keeps its plain value.
  EXPECT_EQ(first_cell[2] >> 4, 8);  // positions 1 and 2 selected
  EXPECT_EQ(first_cell[2] & 0x0F, plain & 0x0F);
  // Column 4 is the third position, because the field starts at column 2.
  EXPECT_EQ(third_cell[2], plain);  // position 3 is not
  // Drawing the selection does not leave the console's current attribute changed.
  EXPECT_EQ(console::current_attribute(), plain);
  EXPECT_EQ(console::attr_at(2, 2), plain);  // the final drawing shows no selection
}

TEST_F(EditorTest, TheBrailleDisplayShowsTheFieldWithItsCaretAndARoutingKeyMovesIt) {
  struct route_case {
    int place;          // the routing key's place in the line shown
    const char* out;    // the text after a letter is typed there
    int caret;          // the caret shown after the letter
    const char* heard;  // what the routing key says
  };
  // Over "b": the cursor goes there and says it, and "x" goes in before it.
  // Past the text's end: the cursor goes to the end (a blank is said).
  const route_case cases[] = {{1, "axbc", 2, "char 98"}, {9, "abcx", 4, "char 32"}};
  for (const route_case& c : cases) {
    log_lines();  // what was said before is not this case's
    // The routing key is queued before the script, so it is read first. Places and carets count
    // from 0: place 1 on "abc" lands on "b", "x" goes in before it giving "axbc", and the caret is
    // shown at 2. Place 9 lies past the end, so "x" is appended and the caret is shown at 4.
    console::queue_braille_route(c.place);
    script("x<Enter>");
    std::string text = "abc";
    dialogs::edit_field(text, 1, 1, 10, 80, true);
    EXPECT_EQ(text, c.out);
    EXPECT_EQ(log_lines(), (lines{c.heard, "char 120"})) << c.place;
    // The display shows the field as it was before Enter, the caret after "x".
    EXPECT_EQ(platform::braille_shown_line().text, c.out);
    EXPECT_EQ(platform::braille_shown_line().caret, c.caret);
  }
}
