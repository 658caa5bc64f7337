// The keyboard handlers: special-key table, Ctrl / Shift / Alt variants,
// system keys, full queue, braille chords in both modes with the sign rules,
// the braille mode tones and the echoed line.
#include "console/keyboard.h"

#include <vector>

#include "console/screen.h"
#include "console/text_streams.h"
#include "platform/keyscript.h"
#include "platform/tone.h"
#include "tests/support/console_fixture.h"

namespace {

class Keys : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    create();
    tones().clear();
    set_tone_observer(&record_tone);
  }
  static std::vector<std::pair<int, int64_t>>& tones() {
    static std::vector<std::pair<int, int64_t>> t;
    return t;
  }
  static void record_tone(int hz, int64_t ms) { tones().push_back({hz, ms}); }

  // Presses a key as a keyboard does (down, typed character, up).
  void press(int key, unsigned mods) {
    for (const display_event& e : key_events_for_key(key, mods)) dispatch_display_event(e);
  }
  void type(const std::string& text) {
    for (unsigned char c : text) {
      for (const display_event& e : key_events_for_char(c)) dispatch_display_event(e);
    }
  }
  // A braille chord: the keys go down in order and come up in order.
  void chord(const std::string& keys) {
    std::vector<key_step> steps;
    std::string error;
    ASSERT_TRUE(parse_key_script("<Chord:" + keys + ">", steps, error)) << error;
    for (const display_event& e : steps.at(0).events) dispatch_display_event(e);
  }
};

struct key_case {
  int key;                    // virtual key
  unsigned mods;              // modifiers held
  std::vector<int> expected;  // bytes queued
};

std::vector<key_case> special_key_cases() {
  std::vector<key_case> cases;
  for (int n = 0; n < 12; ++n) {
    cases.push_back({vk_f1 + n, 0, {0, 59 + n}});
    cases.push_back({vk_f1 + n, mod_shift, {0, 59 + n}});
    cases.push_back({vk_f1 + n, mod_ctrl, {0, 94 + n}});
  }
  const struct {
    int key, code, ctrl;
  } rows[] = {{vk_delete, 83, 83}, {vk_home, 71, 119}, {vk_end, 79, 117},
              {vk_prior, 73, 132}, {vk_next, 81, 118}, {vk_up, 72, 113},
              {vk_down, 80, 114},  {vk_left, 75, 115}, {vk_right, 77, 116}};
  for (const auto& r : rows) {
    cases.push_back({r.key, 0, {0, r.code}});
    cases.push_back({r.key, mod_shift, {0, r.code}});
    cases.push_back({r.key, mod_ctrl, {0, r.ctrl}});
    cases.push_back({r.key, mod_ctrl | mod_shift, {0, r.ctrl}});
  }
  cases.push_back({vk_insert, 0, {0, 82}});
  cases.push_back({vk_insert, mod_shift, {0, 254}});
  cases.push_back({vk_insert, mod_ctrl, {0, 255}});
  cases.push_back({vk_insert, mod_ctrl | mod_shift, {0, 255}});
  return cases;
}

TEST_F(Keys, SpecialKeyTable) {
  // The handler itself (the system-key rule for F10 is tested below).
  for (const key_case& c : special_key_cases()) {
    EXPECT_TRUE(on_key_down(c.key, c.mods));
    EXPECT_EQ(drain_keys(), c.expected) << "key " << c.key << " mods " << c.mods;
  }
}

TEST_F(Keys, CtrlAltLettersAndDigits) {
  const int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    press(vk_a + i, mod_ctrl | mod_alt);
    EXPECT_EQ(drain_keys(), (std::vector<int>{0, letters[i]})) << char('A' + i);
  }
  for (int d = 0; d <= 9; ++d) {
    press(vk_0 + d, mod_ctrl | mod_alt);
    EXPECT_EQ(drain_keys(), (std::vector<int>{0, d == 0 ? 129 : 119 + d})) << d;
  }
  press(vk_a + ('Q' - 'A'), mod_ctrl | mod_alt | mod_shift);
  EXPECT_EQ(drain_keys(), (std::vector<int>{0, 16}));
}

TEST_F(Keys, SystemKeysWithAltAloneAndF10) {
  const std::vector<key_case> cases = {
      {vk_left, mod_alt, {0, 75}},       {vk_right, mod_alt, {0, 77}}, {vk_up, mod_alt, {}},
      {vk_a + ('Q' - 'A'), mod_alt, {}}, {vk_0 + 5, mod_alt, {}},      {vk_f10, 0, {}},
      {vk_f10, mod_shift, {}},           {vk_f10, mod_ctrl, {0, 103}}, {vk_f1 + 3, mod_alt, {}},
      {vk_return, mod_alt, {}},
  };
  for (const key_case& c : cases) {
    press(c.key, c.mods);
    EXPECT_EQ(drain_keys(), c.expected) << "key " << c.key << " mods " << c.mods;
  }
}

TEST_F(Keys, TypedCharactersWithCtrl) {
  const std::vector<key_case> cases = {
      {vk_back, 0, {8}},         {vk_back, mod_ctrl, {127}},
      {vk_return, 0, {13}},      {vk_return, mod_ctrl, {10}},
      {vk_tab, 0, {9}},          {vk_escape, 0, {27}},
      {vk_a + 2, mod_ctrl, {3}}, {vk_a + 25, mod_ctrl, {26}},
      {vk_space, 0, {32}},
  };
  for (const key_case& c : cases) {
    press(c.key, c.mods);
    EXPECT_EQ(drain_keys(), c.expected) << "key " << c.key << " mods " << c.mods;
  }
  // The handler itself turns 8 and 13 typed with Ctrl into 127 and 10.
  on_char_typed(8, mod_ctrl);
  on_char_typed(13, mod_ctrl);
  on_char_typed(0xE7, 0);
  EXPECT_EQ(drain_keys(), (std::vector<int>{127, 10, 0xE7}));
}

TEST_F(Keys, FullQueueDropsInput) {
  for (int i = 0; i < 64; ++i) on_char_typed('a', 0);
  on_char_typed('b', 0);
  EXPECT_EQ(key_queue_count(), 64);
  queue_key('c');
  EXPECT_EQ(key_queue_count(), 64);
  drain_keys();
  // A special key needs two free places: with 63 queued it is dropped.
  for (int i = 0; i < 63; ++i) queue_key('a');
  press(vk_up, 0);
  press(vk_a, mod_ctrl | mod_alt);
  EXPECT_EQ(key_queue_count(), 63);
  on_char_typed('z', 0);
  const std::vector<int> all = drain_keys();
  ASSERT_EQ(all.size(), 64u);
  EXPECT_EQ(all.back(), 'z');
  // With 62 queued it goes in.
  for (int i = 0; i < 62; ++i) queue_key('a');
  press(vk_up, 0);
  EXPECT_EQ(key_queue_count(), 64);
}

TEST_F(Keys, BrailleModeOneChords) {
  set_braille_mode(1);
  chord("fd");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'b'}));
  chord("_fdjk");  // space with dots 1 2 4 5: 'g' AND 0x1F
  EXPECT_EQ(drain_keys(), (std::vector<int>{7}));
  chord("_fsj");  // space with dots 1 3 4: Enter
  EXPECT_EQ(drain_keys(), (std::vector<int>{13}));
  chord("_fdk");  // space with dots 1 2 5: Backspace
  EXPECT_EQ(drain_keys(), (std::vector<int>{8}));
  chord("_");
  EXPECT_EQ(drain_keys(), (std::vector<int>{' '}));
  chord("fdsjkl");
  EXPECT_EQ(drain_keys(), (std::vector<int>{0xE9}));
  // Letters and the space typed as characters are dropped; a key that is not
  // a braille key gives a space when released; digits pass.
  type("q");
  EXPECT_EQ(drain_keys(), (std::vector<int>{' '}));
  type("5");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'5'}));
  // Ctrl letters still type their control codes and special keys still work.
  press(vk_up, 0);
  EXPECT_EQ(drain_keys(), (std::vector<int>{0, 72}));
}

TEST_F(Keys, ChordCompletesOnlyWhenAllKeysAreUp) {
  set_braille_mode(1);
  on_key_down(vk_a + ('F' - 'A'), 0);
  on_key_down(vk_a + ('D' - 'A'), 0);
  EXPECT_TRUE(on_key_up(vk_a + ('F' - 'A'), 0));
  EXPECT_EQ(key_queue_count(), 0);
  on_key_down(vk_a + ('J' - 'A'), 0);
  EXPECT_TRUE(on_key_up(vk_a + ('D' - 'A'), 0));
  EXPECT_TRUE(on_key_up(vk_a + ('J' - 'A'), 0));
  EXPECT_EQ(drain_keys(), (std::vector<int>{'f'}));  // dots 1 2 4
  // A braille key let go with Ctrl held: that chord is dropped, and the next
  // chord still ends when its keys are up.
  on_key_down(vk_a + ('F' - 'A'), 0);
  EXPECT_FALSE(on_key_up(vk_a + ('F' - 'A'), mod_ctrl));
  chord("d");
  EXPECT_EQ(drain_keys(), (std::vector<int>{','}));
}

TEST_F(Keys, BrailleModeTwoSigns) {
  set_braille_mode(2);
  chord("sjkl");  // number sign '#'
  chord("f");
  chord("fd");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'1', '2'}));
  chord("dk");  // dots 2 5 (":") are not a digit
  EXPECT_EQ(drain_keys(), (std::vector<int>{':'}));
  chord("s");  // apostrophe -> '.'
  EXPECT_EQ(drain_keys(), (std::vector<int>{'.'}));
  chord("k");  // '~' ends number mode and is queued
  chord("f");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'~', 'a'}));

  chord("jl");  // capital sign
  chord("f");
  chord("fd");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'A', 'b'}));

  chord("jl");
  chord("jl");
  chord("f");
  chord("fd");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'A', 'B'}));
  chord("_");  // the space chord clears the lock
  chord("f");
  EXPECT_EQ(drain_keys(), (std::vector<int>{' ', 'a'}));

  // A non-letter key released clears the signs.
  chord("jl");
  chord("jl");
  type("5");
  chord("f");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'5', 'a'}));
  // So does a key released with Ctrl.
  chord("sjkl");
  on_key_up(vk_a, mod_ctrl);
  chord("f");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'a'}));
}

TEST_F(Keys, NumberModeDigitsAToJ) {
  set_braille_mode(2);
  chord("sjkl");
  const char* cells[] = {"f", "fd", "fj", "fjk", "fk", "fdj", "fdjk", "fdk", "dj", "djk"};
  for (const char* c : cells) chord(c);
  EXPECT_EQ(drain_keys(), (std::vector<int>{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'}));
}

TEST_F(Keys, BrailleModeTones) {
  press(vk_f11, mod_ctrl | mod_alt);
  EXPECT_EQ(braille_mode(), 1);
  press(vk_f11, mod_ctrl | mod_alt);
  EXPECT_EQ(braille_mode(), 2);
  press(vk_f11, mod_ctrl | mod_alt);
  EXPECT_EQ(braille_mode(), 1);
  press(vk_f12, mod_ctrl | mod_alt);
  EXPECT_EQ(braille_mode(), 0);
  press(vk_f12, mod_ctrl | mod_alt);  // already off: no tone
  // With Shift as well (X11 and Wayland keep Ctrl+Alt+F1 ... F12 for
  // switching consoles; Shift+Ctrl+Alt+F11 / F12 reach the program).
  press(vk_f11, mod_ctrl | mod_alt | mod_shift);
  EXPECT_EQ(braille_mode(), 1);
  press(vk_f12, mod_ctrl | mod_alt | mod_shift);
  EXPECT_EQ(braille_mode(), 0);
  const std::vector<std::pair<int, int64_t>> expected = {
      {800, 200},  {1600, 200}, {800, 200}, {400, 200},  {800, 200},
      {1600, 200}, {100, 200},  {800, 200}, {1600, 200}, {100, 200}};
  EXPECT_EQ(tones(), expected);
  EXPECT_EQ(key_queue_count(), 0);
}

TEST_F(Keys, ConfiguredBrailleModeSoundsAtCreation) {
  console_shutdown();
  config.write_ini("[BRAILLE]\nMODO=3\n");
  console_use_backend(std::make_unique<recording_display>());
  tones().clear();
  set_tone_observer(&record_tone);
  create();
  EXPECT_EQ(braille_mode(), 1);
  EXPECT_EQ(tones(), (std::vector<std::pair<int, int64_t>>{{800, 200}, {1600, 200}}));
}

TEST_F(Keys, WithoutKeyReleasesBrailleStaysOffAndTheConsoleSaysWhyOnce) {
  // A terminal: no key-up events, so a chord would never end and letters
  // would be lost. A configured mode is refused at creation, with the note.
  console_shutdown();
  set_console_exit_hook(&throwing_exit);
  config.write_ini("[BRAILLE]\nMODO=1\n");
  auto d = std::make_unique<recording_display>();
  d->key_up = false;
  display = d.get();
  console_use_backend(std::move(d));
  tones().clear();
  set_tone_observer(&record_tone);
  create();
  EXPECT_EQ(braille_mode(), 0);
  EXPECT_EQ(tones(), (std::vector<std::pair<int, int64_t>>{{100, 200}}));
  EXPECT_EQ(grid_row_text(1),
            "Terminal sem aviso de tecla solta: o modo braille (acordes) fica desligado.");
  EXPECT_EQ(cursor_row(), 2);
  EXPECT_EQ(cursor_column(), 1);
  // Letters keep typing; Ctrl+Alt+F11 is refused again without a second note.
  type("e");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'e'}));
  write("x");
  press(vk_f11, mod_ctrl | mod_alt);
  EXPECT_EQ(braille_mode(), 0);
  EXPECT_EQ(grid_row_text(2), "x");
  EXPECT_EQ(grid_row_text(3), "");
  type("f");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'f'}));
}

TEST_F(Keys, ReadLineCapacityEditingAndSpecialKeys) {
  // The keys arrive one at a time, as the line is read.
  auto feed = [&](display_event e) {
    display->events.push_back(e);
    display->events.push_back(display_event{});
  };
  auto feed_char = [&](uint8_t ch) {
    display_event e;
    e.type = display_event_type::char_typed;
    e.ch = ch;
    feed(e);
  };
  for (int i = 0; i < 127; ++i) feed_char('x');
  feed_char(13);
  char buf[128];
  EXPECT_EQ(console_read_line(buf, 128), 128);
  EXPECT_EQ(std::string(buf, 126), std::string(126, 'x'));
  EXPECT_EQ(buf[126], 13);
  EXPECT_EQ(buf[127], 10);

  display_event up;
  up.type = display_event_type::key_down;
  up.key = vk_up;
  feed(up);  // 0 is ignored, 72 stored as 'H'
  for (int c : {int('a'), int('b'), 8, 26, int('c'), 13})
    feed_char(static_cast<uint8_t>(c));  // 26: Ctrl+Z, no meaning
  EXPECT_EQ(console_read_line(buf, 128), 5);
  EXPECT_EQ(std::string(buf, 5), "Hac\r\n");
  EXPECT_EQ(grid_row_text(3), "Hac");  // 126 x on rows 1-2
}

TEST_F(Keys, ReadLineNeverOverrunsATinyBuffer) {
  type("abc\r");
  char buf[3] = {'k', 'k', 'k'};
  EXPECT_EQ(console_read_line(buf, 2), 2);
  EXPECT_EQ(buf[0], 13);
  EXPECT_EQ(buf[1], 10);
  EXPECT_EQ(buf[2], 'k');
}

}  // namespace
