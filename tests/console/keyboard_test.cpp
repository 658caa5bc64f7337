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
#include "tests/support/special_keys.h"

namespace {

class Keys : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    create();
    tones().clear();
    platform::set_tone_observer(&record_tone);
  }
  static std::vector<std::pair<int, int64_t>>& tones() {
    static std::vector<std::pair<int, int64_t>> t;
    return t;
  }
  static void record_tone(int hz, int64_t ms) { tones().push_back({hz, ms}); }

  // Presses a key as a keyboard does (down, typed character, up).
  void press(int key, unsigned mods) {
    for (const platform::display_event& e : platform::key_events_for_key(key, mods))
      console::dispatch_display_event(e);
  }
  void type(const std::string& text) {
    for (unsigned char c : text) {
      for (const platform::display_event& e : platform::key_events_for_char(c))
        console::dispatch_display_event(e);
    }
  }
  // A braille chord: the keys go down in order and come up in order.
  void chord(const std::string& keys) {
    std::vector<platform::key_step> steps;
    std::string error;
    ASSERT_TRUE(platform::parse_key_script("<Chord:" + keys + ">", steps, error)) << error;
    for (const platform::display_event& e : steps.at(0).events) console::dispatch_display_event(e);
  }
};

struct key_case {
  int key;                    // virtual key
  unsigned mods;              // modifiers held
  std::vector<int> expected;  // bytes queued
};

std::vector<key_case> special_key_cases() {
  std::vector<key_case> cases;
  for (const special_key_codes& r : special_key_rows) {
    cases.push_back({r.key, 0, {0, r.plain}});
    cases.push_back({r.key,
                     platform::mod_shift,
                     {0, r.key == platform::vk_insert ? console::key::shift_insert : r.plain}});
    cases.push_back({r.key, platform::mod_ctrl, {0, r.ctrl}});
    cases.push_back({r.key, platform::mod_ctrl | platform::mod_shift, {0, r.ctrl}});
  }
  return cases;
}

// Every named key code against its number, written out: renumbering a name
// (or reading a name for another key) fails here.
TEST(KeyCodes, EveryNameHoldsItsNumber) {
  const struct {
    const char* name;  // the constant's name
    uint8_t code;      // the constant
    int number;        // the byte queued
  } codes[] = {
      {"ctrl_c", console::key::ctrl_c, 3},
      {"ctrl_d", console::key::ctrl_d, 4},
      {"ctrl_f", console::key::ctrl_f, 6},
      {"backspace", console::key::backspace, 8},
      {"tab", console::key::tab, 9},
      {"ctrl_enter", console::key::ctrl_enter, 10},
      {"ctrl_k", console::key::ctrl_k, 11},
      {"ctrl_l", console::key::ctrl_l, 12},
      {"enter", console::key::enter, 13},
      {"ctrl_s", console::key::ctrl_s, 19},
      {"ctrl_u", console::key::ctrl_u, 21},
      {"ctrl_v", console::key::ctrl_v, 22},
      {"ctrl_y", console::key::ctrl_y, 25},
      {"esc", console::key::esc, 27},
      {"ctrl_backslash", console::key::ctrl_backslash, 28},
      {"space", console::key::space, 32},
      {"ctrl_backspace", console::key::ctrl_backspace, 127},
      {"say_field", console::key::say_field, 222},
      {"await_key", console::key::await_key, 223},
      {"shift_tab", console::key::shift_tab, 15},
      {"ctrl_alt_q", console::key::ctrl_alt_q, 16},
      {"ctrl_alt_w", console::key::ctrl_alt_w, 17},
      {"ctrl_alt_e", console::key::ctrl_alt_e, 18},
      {"f1", console::key::f1, 59},
      {"f2", console::key::f2, 60},
      {"f3", console::key::f3, 61},
      {"f4", console::key::f4, 62},
      {"f5", console::key::f5, 63},
      {"f6", console::key::f6, 64},
      {"f7", console::key::f7, 65},
      {"f8", console::key::f8, 66},
      {"f9", console::key::f9, 67},
      {"f10", console::key::f10, 68},
      {"f11", console::key::f11, 69},
      {"f12", console::key::f12, 70},
      {"home", console::key::home, 71},
      {"up", console::key::up, 72},
      {"page_up", console::key::page_up, 73},
      {"left", console::key::left, 75},
      {"right", console::key::right, 77},
      {"end", console::key::end, 79},
      {"down", console::key::down, 80},
      {"page_down", console::key::page_down, 81},
      {"insert", console::key::insert, 82},
      {"del", console::key::del, 83},
      {"ctrl_f1", console::key::ctrl_f1, 94},
      {"ctrl_f2", console::key::ctrl_f2, 95},
      {"ctrl_f3", console::key::ctrl_f3, 96},
      {"ctrl_f4", console::key::ctrl_f4, 97},
      {"ctrl_f5", console::key::ctrl_f5, 98},
      {"ctrl_f6", console::key::ctrl_f6, 99},
      {"ctrl_f7", console::key::ctrl_f7, 100},
      {"ctrl_f8", console::key::ctrl_f8, 101},
      {"ctrl_f9", console::key::ctrl_f9, 102},
      {"ctrl_f10", console::key::ctrl_f10, 103},
      {"ctrl_f11", console::key::ctrl_f11, 104},
      {"ctrl_f12", console::key::ctrl_f12, 105},
      {"ctrl_up", console::key::ctrl_up, 113},
      {"ctrl_down", console::key::ctrl_down, 114},
      {"ctrl_left", console::key::ctrl_left, 115},
      {"ctrl_right", console::key::ctrl_right, 116},
      {"ctrl_end", console::key::ctrl_end, 117},
      {"ctrl_page_down", console::key::ctrl_page_down, 118},
      {"ctrl_home", console::key::ctrl_home, 119},
      {"ctrl_alt_1", console::key::ctrl_alt_1, 120},
      {"ctrl_alt_2", console::key::ctrl_alt_2, 121},
      {"ctrl_alt_3", console::key::ctrl_alt_3, 122},
      {"ctrl_alt_4", console::key::ctrl_alt_4, 123},
      {"ctrl_alt_5", console::key::ctrl_alt_5, 124},
      {"ctrl_alt_6", console::key::ctrl_alt_6, 125},
      {"ctrl_alt_7", console::key::ctrl_alt_7, 126},
      {"ctrl_alt_8", console::key::ctrl_alt_8, 127},
      {"ctrl_alt_9", console::key::ctrl_alt_9, 128},
      {"ctrl_alt_0", console::key::ctrl_alt_0, 129},
      {"ctrl_page_up", console::key::ctrl_page_up, 132},
      {"shift_insert", console::key::shift_insert, 254},
      {"ctrl_insert", console::key::ctrl_insert, 255},
  };
  for (const auto& c : codes) EXPECT_EQ(c.code, c.number) << "key::" << c.name;
}

TEST_F(Keys, SpecialKeyTable) {
  // The handler itself (the system-key rule for F10 is tested below).
  for (const key_case& c : special_key_cases()) {
    EXPECT_TRUE(console::on_key_down(c.key, c.mods));
    EXPECT_EQ(drain_keys(), c.expected) << "key " << c.key << " mods " << c.mods;
  }
}

TEST_F(Keys, CtrlAltLettersAndDigits) {
  const int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    press(platform::vk_a + i, platform::mod_ctrl | platform::mod_alt);
    // Z is the magnifier's key, taken by the keyboard (below).
    const std::vector<int> queued =
        i == 'Z' - 'A' ? std::vector<int>{} : std::vector<int>{0, letters[i]};
    EXPECT_EQ(drain_keys(), queued) << char('A' + i);
  }
  for (int d = 0; d <= 9; ++d) {
    press(platform::vk_0 + d, platform::mod_ctrl | platform::mod_alt);
    EXPECT_EQ(drain_keys(), (std::vector<int>{0, d == 0 ? console::key::ctrl_alt_0
                                                        : console::key::ctrl_alt_1 + d - 1}))
        << d;
  }
  press(platform::vk_a + ('Q' - 'A'), platform::mod_ctrl | platform::mod_alt | platform::mod_shift);
  EXPECT_EQ(drain_keys(), (std::vector<int>{0, console::key::ctrl_alt_q}));
}

TEST_F(Keys, CtrlAltZTurnsTheMagnifierOverAroundTheCursorAndQueuesNothing) {
  std::vector<console::magnifier_news> told;
  static std::vector<console::magnifier_news>* heard = nullptr;
  heard = &told;
  console::set_magnifier_announcer([](console::magnifier_news news) { heard->push_back(news); });
  // The program waits for a key: nothing comes at first, then "k".
  auto await_key = [&] {
    display->events.push_back(platform::display_event{});
    display->events.push_back(platform::make_display_event(platform::display_event_type::char_typed,
                                                           platform::vk_none, 'k', 0));
    EXPECT_EQ(console::wait_key(), 'k');
  };
  write("abc");
  const int z = platform::vk_a + ('Z' - 'A');
  press(z, platform::mod_ctrl | platform::mod_alt);
  EXPECT_TRUE(console::cursor_magnifier_on());
  EXPECT_TRUE(display->magnifier);
  EXPECT_EQ(display->magnifier_col, 3);  // the text cursor's cell, 0-based
  EXPECT_EQ(display->magnifier_row, 0);
  // It follows the cursor as what is written moves it.
  write("\r\nxy");
  EXPECT_EQ(display->magnifier_col, 2);
  EXPECT_EQ(display->magnifier_row, 1);
  // Alt alone, or Z alone, is no magnifier key.
  press(z, platform::mod_alt);
  type("z");
  EXPECT_TRUE(console::cursor_magnifier_on());
  EXPECT_EQ(drain_keys(), (std::vector<int>{'z'}));
  // Told when the program next waits for a key: once, the latest news.
  EXPECT_TRUE(told.empty());
  await_key();
  EXPECT_EQ(told, (std::vector<console::magnifier_news>{console::magnifier_news::on}));
  press(z, platform::mod_ctrl | platform::mod_alt | platform::mod_shift);
  EXPECT_FALSE(console::cursor_magnifier_on());
  EXPECT_FALSE(display->magnifier);
  await_key();
  EXPECT_EQ(told.back(), console::magnifier_news::off);
  // A display without a magnifier: it stays off, and that is told.
  display->has_magnifier = false;
  press(z, platform::mod_ctrl | platform::mod_alt);
  EXPECT_FALSE(console::cursor_magnifier_on());
  await_key();
  EXPECT_EQ(told, (std::vector<console::magnifier_news>{console::magnifier_news::on,
                                                        console::magnifier_news::off,
                                                        console::magnifier_news::unavailable}));
  EXPECT_EQ(console::key_queue_count(), 0);
  console::set_magnifier_announcer(nullptr);
}

TEST_F(Keys, SystemKeysWithAltAloneAndF10) {
  const std::vector<key_case> cases = {
      {platform::vk_left, platform::mod_alt, {0, console::key::left}},
      {platform::vk_right, platform::mod_alt, {0, console::key::right}},
      {platform::vk_up, platform::mod_alt, {}},
      {platform::vk_a + ('Q' - 'A'), platform::mod_alt, {}},
      {platform::vk_0 + 5, platform::mod_alt, {}},
      {platform::vk_f10, 0, {}},
      {platform::vk_f10, platform::mod_shift, {}},
      {platform::vk_f10, platform::mod_ctrl, {0, console::key::ctrl_f10}},
      {platform::vk_f1 + 3, platform::mod_alt, {}},
      {platform::vk_return, platform::mod_alt, {}},
  };
  for (const key_case& c : cases) {
    press(c.key, c.mods);
    EXPECT_EQ(drain_keys(), c.expected) << "key " << c.key << " mods " << c.mods;
  }
}

TEST_F(Keys, TypedCharactersWithCtrl) {
  const std::vector<key_case> cases = {
      {platform::vk_back, 0, {console::key::backspace}},
      {platform::vk_back, platform::mod_ctrl, {console::key::ctrl_backspace}},
      {platform::vk_return, 0, {console::key::enter}},
      {platform::vk_return, platform::mod_ctrl, {console::key::ctrl_enter}},
      {platform::vk_tab, 0, {console::key::tab}},
      {platform::vk_escape, 0, {console::key::esc}},
      {platform::vk_a + 2, platform::mod_ctrl, {console::key::ctrl_c}},
      {platform::vk_a + 25, platform::mod_ctrl, {26}},
      {platform::vk_space, 0, {console::key::space}},
  };
  for (const key_case& c : cases) {
    press(c.key, c.mods);
    EXPECT_EQ(drain_keys(), c.expected) << "key " << c.key << " mods " << c.mods;
  }
  // The handler itself turns Backspace and Enter typed with Ctrl into their Ctrl codes.
  console::on_char_typed(console::key::backspace, platform::mod_ctrl);
  console::on_char_typed(console::key::enter, platform::mod_ctrl);
  console::on_char_typed(0xE7, 0);
  EXPECT_EQ(drain_keys(),
            (std::vector<int>{console::key::ctrl_backspace, console::key::ctrl_enter, 0xE7}));
}

TEST_F(Keys, FullQueueDropsInput) {
  for (int i = 0; i < 64; ++i) console::on_char_typed('a', 0);
  console::on_char_typed('b', 0);
  EXPECT_EQ(console::key_queue_count(), 64);
  console::queue_key('c');
  EXPECT_EQ(console::key_queue_count(), 64);
  drain_keys();
  // A special key needs two free places: with 63 queued it is dropped.
  for (int i = 0; i < 63; ++i) console::queue_key('a');
  press(platform::vk_up, 0);
  press(platform::vk_a, platform::mod_ctrl | platform::mod_alt);
  EXPECT_EQ(console::key_queue_count(), 63);
  console::on_char_typed('z', 0);
  const std::vector<int> all = drain_keys();
  ASSERT_EQ(all.size(), 64u);
  EXPECT_EQ(all.back(), 'z');
  // With 62 queued it goes in.
  for (int i = 0; i < 62; ++i) console::queue_key('a');
  press(platform::vk_up, 0);
  EXPECT_EQ(console::key_queue_count(), 64);
}

TEST_F(Keys, BrailleModeOneChords) {
  console::set_braille_mode(1);
  chord("fd");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'b'}));
  chord("_fdjk");  // space with dots 1 2 4 5: 'g' AND 0x1F
  EXPECT_EQ(drain_keys(), (std::vector<int>{7}));
  chord("_fsj");  // space with dots 1 3 4: Enter
  EXPECT_EQ(drain_keys(), (std::vector<int>{console::key::enter}));
  chord("_fdk");  // space with dots 1 2 5: Backspace
  EXPECT_EQ(drain_keys(), (std::vector<int>{console::key::backspace}));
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
  press(platform::vk_up, 0);
  EXPECT_EQ(drain_keys(), (std::vector<int>{0, console::key::up}));
}

TEST_F(Keys, ChordCompletesOnlyWhenAllKeysAreUp) {
  console::set_braille_mode(1);
  console::on_key_down(platform::vk_a + ('F' - 'A'), 0);
  console::on_key_down(platform::vk_a + ('D' - 'A'), 0);
  EXPECT_TRUE(console::on_key_up(platform::vk_a + ('F' - 'A'), 0));
  EXPECT_EQ(console::key_queue_count(), 0);
  console::on_key_down(platform::vk_a + ('J' - 'A'), 0);
  EXPECT_TRUE(console::on_key_up(platform::vk_a + ('D' - 'A'), 0));
  EXPECT_TRUE(console::on_key_up(platform::vk_a + ('J' - 'A'), 0));
  EXPECT_EQ(drain_keys(), (std::vector<int>{'f'}));  // dots 1 2 4
  // A braille key let go with Ctrl held: that chord is dropped, and the next
  // chord still ends when its keys are up.
  console::on_key_down(platform::vk_a + ('F' - 'A'), 0);
  EXPECT_FALSE(console::on_key_up(platform::vk_a + ('F' - 'A'), platform::mod_ctrl));
  chord("d");
  EXPECT_EQ(drain_keys(), (std::vector<int>{','}));
}

TEST_F(Keys, BrailleModeTwoSigns) {
  console::set_braille_mode(2);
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
  console::on_key_up(platform::vk_a, platform::mod_ctrl);
  chord("f");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'a'}));
}

TEST_F(Keys, NumberModeDigitsAToJ) {
  console::set_braille_mode(2);
  chord("sjkl");
  const char* cells[] = {"f", "fd", "fj", "fjk", "fk", "fdj", "fdjk", "fdk", "dj", "djk"};
  for (const char* c : cells) chord(c);
  EXPECT_EQ(drain_keys(), (std::vector<int>{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'}));
}

TEST_F(Keys, BrailleModeTones) {
  press(platform::vk_f11, platform::mod_ctrl | platform::mod_alt);
  EXPECT_EQ(console::braille_mode(), 1);
  press(platform::vk_f11, platform::mod_ctrl | platform::mod_alt);
  EXPECT_EQ(console::braille_mode(), 2);
  press(platform::vk_f11, platform::mod_ctrl | platform::mod_alt);
  EXPECT_EQ(console::braille_mode(), 1);
  press(platform::vk_f12, platform::mod_ctrl | platform::mod_alt);
  EXPECT_EQ(console::braille_mode(), 0);
  press(platform::vk_f12, platform::mod_ctrl | platform::mod_alt);  // already off: no tone
  // With Shift as well (X11 and Wayland keep Ctrl+Alt+F1 ... F12 for
  // switching consoles; Shift+Ctrl+Alt+F11 / F12 reach the program).
  press(platform::vk_f11, platform::mod_ctrl | platform::mod_alt | platform::mod_shift);
  EXPECT_EQ(console::braille_mode(), 1);
  press(platform::vk_f12, platform::mod_ctrl | platform::mod_alt | platform::mod_shift);
  EXPECT_EQ(console::braille_mode(), 0);
  const std::vector<std::pair<int, int64_t>> expected = {
      {800, 200},  {1600, 200}, {800, 200}, {400, 200},  {800, 200},
      {1600, 200}, {100, 200},  {800, 200}, {1600, 200}, {100, 200}};
  EXPECT_EQ(tones(), expected);
  EXPECT_EQ(console::key_queue_count(), 0);
}

TEST_F(Keys, ConfiguredBrailleModeSoundsAtCreation) {
  console::console_shutdown();
  config.write_ini("[BRAILLE]\nMODO=3\n");
  console::console_use_backend(std::make_unique<recording_display>());
  tones().clear();
  platform::set_tone_observer(&record_tone);
  create();
  EXPECT_EQ(console::braille_mode(), 1);
  EXPECT_EQ(tones(), (std::vector<std::pair<int, int64_t>>{{800, 200}, {1600, 200}}));
}

TEST_F(Keys, WithoutKeyReleasesBrailleStaysOffAndTheConsoleSaysWhyOnce) {
  // A terminal: no key-up events, so a chord would never end and letters
  // would be lost. A configured mode is refused at creation, with the note.
  console::console_shutdown();
  console::set_console_exit_hook(&throwing_exit);
  config.write_ini("[BRAILLE]\nMODO=1\n");
  auto d = std::make_unique<recording_display>();
  d->key_up = false;
  display = d.get();
  console::console_use_backend(std::move(d));
  tones().clear();
  platform::set_tone_observer(&record_tone);
  create();
  EXPECT_EQ(console::braille_mode(), 0);
  EXPECT_EQ(tones(), (std::vector<std::pair<int, int64_t>>{{100, 200}}));
  EXPECT_EQ(grid_row_text(1),
            "Terminal sem aviso de tecla solta: o modo braille (acordes) fica desligado.");
  EXPECT_EQ(console::cursor_row(), 2);
  EXPECT_EQ(console::cursor_column(), 1);
  // Letters keep typing; Ctrl+Alt+F11 is refused again without a second note.
  type("e");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'e'}));
  write("x");
  press(platform::vk_f11, platform::mod_ctrl | platform::mod_alt);
  EXPECT_EQ(console::braille_mode(), 0);
  EXPECT_EQ(grid_row_text(2), "x");
  EXPECT_EQ(grid_row_text(3), "");
  type("f");
  EXPECT_EQ(drain_keys(), (std::vector<int>{'f'}));
}

TEST_F(Keys, ReadLineCapacityEditingAndSpecialKeys) {
  // The keys arrive one at a time, as the line is read.
  auto feed = [&](platform::display_event e) {
    display->events.push_back(e);
    display->events.push_back(platform::display_event{});
  };
  auto feed_char = [&](uint8_t ch) {
    platform::display_event e;
    e.type = platform::display_event_type::char_typed;
    e.ch = ch;
    feed(e);
  };
  for (int i = 0; i < 127; ++i) feed_char('x');
  feed_char(console::key::enter);
  char buf[128];
  EXPECT_EQ(console::console_read_line(buf, 128), 128);
  EXPECT_EQ(std::string(buf, 126), std::string(126, 'x'));
  EXPECT_EQ(buf[126], 13);
  EXPECT_EQ(buf[127], 10);

  platform::display_event up;
  up.type = platform::display_event_type::key_down;
  up.key = platform::vk_up;
  feed(up);  // 0 is ignored, key::up stored as 'H'
  for (int c :
       {int('a'), int('b'), int(console::key::backspace), 26, int('c'), int(console::key::enter)})
    feed_char(static_cast<uint8_t>(c));  // 26: Ctrl+Z, no meaning
  EXPECT_EQ(console::console_read_line(buf, 128), 5);
  EXPECT_EQ(std::string(buf, 5), "Hac\r\n");
  EXPECT_EQ(grid_row_text(3), "Hac");  // 126 x on rows 1-2
}

TEST_F(Keys, ReadLineNeverOverrunsATinyBuffer) {
  type("abc\r");
  char buf[3] = {'k', 'k', 'k'};
  EXPECT_EQ(console::console_read_line(buf, 2), 2);
  EXPECT_EQ(buf[0], 13);
  EXPECT_EQ(buf[1], 10);
  EXPECT_EQ(buf[2], 'k');
}

}  // namespace
