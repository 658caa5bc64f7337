// Screen settings from sections VIDEO and BRAILLE of TALVEK.INI, with their
// parsing quirks.
#include "console/screen_settings.h"

#include <cmath>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "tests/support/console_fixture.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  // The INI must be written before load_screen_settings runs, since the loader reads it then; w
  // and h are the work area the default cell size scales with.
  console::screen_settings read(const std::string& ini, int w = 1024, int h = 734) {
    config.write_ini(ini);
    return console::load_screen_settings(w, h);
  }
  // Copies the 16 colour_map entries into a vector so a whole table compares in one EXPECT_EQ and
  // prints on failure.
  std::vector<int> map(const console::screen_settings& s) {
    return {s.colour_map, s.colour_map + 16};
  }
  // Folder the INI text is written into for each read.
  config_folder config;
};

// Starts from the identity table 0..15 and overwrites the given indexes: {{0, 15}, {1, 14}} gives
// 15, 14, 2, 3, ... 15.
std::vector<int> identity_with(std::initializer_list<std::pair<int, int>> changes) {
  std::vector<int> m;
  for (int i = 0; i < 16; ++i) m.push_back(i);
  for (auto [i, v] : changes) m[i] = v;
  return m;
}

TEST_F(Settings, DefaultsWhenEveryKeyIsMissing) {
  const console::screen_settings s = read("[VIDEO]\n");
  EXPECT_EQ(map(s), identity_with({}));
  EXPECT_FALSE(s.colours_fixed);
  EXPECT_FALSE(s.scroll_by_pixel_copy);
  EXPECT_EQ(s.first_attribute, 0x0F);  // CORFUNDO "0", CORLETRA "15"
  EXPECT_EQ(s.braille_mode, 0);
  EXPECT_EQ(s.magnifier_factor, 2);
  EXPECT_EQ(s.font_name, "Lucida Console");
  EXPECT_EQ(s.font_width, 13);
  EXPECT_EQ(s.font_height, 28);
  EXPECT_TRUE(s.start_maximised);  // "SIM": second letter is not S
}

TEST_F(Settings, ColourTable) {
  struct row {
    const char* value;
    std::vector<int> expected;
  };
  // The rows show the parse: numbers are taken from index 0 in order, a bad entry stores 0 and
  // stops, a trailing blank stops after its entry, each value keeps its low 8 bits (300 gives 44),
  // and entries past the sixteenth are dropped.
  const row rows[] = {
      {"15,14", identity_with({{0, 15}, {1, 14}})},
      {"1,x,3", identity_with({{0, 1}, {1, 0}})},
      {"1, 2,3", identity_with({{0, 1}, {1, 2}})},  // ends at the entry with a blank
      {"1 ,2", identity_with({{0, 1}})},
      {"300,7", identity_with({{0, 300 & 0xFF}, {1, 7}})},
      {"15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0,9",
       {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"  4,5", identity_with({{0, 4}, {1, 5}})},  // the profile reader trims the value
  };
  // The streamed value names the failing row.
  for (const row& r : rows) {
    EXPECT_EQ(map(read(std::string("[VIDEO]\nTABCORES=") + r.value + "\n")), r.expected) << r.value;
  }
  // Present but empty: not given, identity.
  EXPECT_EQ(map(read("[VIDEO]\nTABCORES=\n")), identity_with({}));
}

// Only the first character counts. S or s means yes, and an empty value means no.
TEST_F(Settings, YesNoKeysLookAtTheirFirstCharacter) {
  EXPECT_TRUE(read("[VIDEO]\nCORESFIXAS=sim\n").colours_fixed);
  EXPECT_FALSE(read("[VIDEO]\nCORESFIXAS=nao\n").colours_fixed);
  EXPECT_TRUE(read("[VIDEO]\nLENTO=S\n").scroll_by_pixel_copy);
  EXPECT_FALSE(read("[VIDEO]\nLENTO=\n").scroll_by_pixel_copy);
}

TEST_F(Settings, AttributeFromBackgroundAndLetterColours) {
  struct row {
    const char* ini;
    int attribute;
  };
  // The attribute is background times 16 plus letter, with the background cut to 4 bits. For
  // example, 18 and 3 give 2 * 16 + 3 = 0x23. An empty background gives 0, an empty letter gives
  // 7, and text that is not a number gives 0.
  const row rows[] = {
      {"CORFUNDO=1\nCORLETRA=14", 0x1E},
      {"CORFUNDO=0\nCORLETRA=20", 0x14},  // letter above 15 spills into the background
      {"CORFUNDO=18\nCORLETRA=3", 0x23},  // background keeps its low 4 bits
      {"CORLETRA=", 0x07},                // present but empty: 7
      {"CORFUNDO=", 0x0F},
      {"CORFUNDO= 4x\nCORLETRA=+9", 0x49},  // leading blanks, stops at a bad character
      {"CORLETRA=abc", 0x00},
  };
  for (const row& r : rows) {
    EXPECT_EQ(read(std::string("[VIDEO]\n") + r.ini + "\n").first_attribute, r.attribute) << r.ini;
  }
}

// MODO is read only from BRAILLE, and above 3 it becomes 3. AMPLIF keeps 1 to 7, while 0, 8 and
// empty give 2, and 9 and 10 give 1.
TEST_F(Settings, BrailleModeAndMagnifier) {
  const struct {
    const char* ini;
    int mode, factor;
  } rows[] = {
      {"[BRAILLE]\nMODO=1\n", 1, 2}, {"[BRAILLE]\nMODO=2\n", 2, 2}, {"[BRAILLE]\nMODO=3\n", 3, 2},
      {"[BRAILLE]\nMODO=7\n", 3, 2}, {"[VIDEO]\nMODO=2\n", 0, 2},   {"[VIDEO]\nAMPLIF=10\n", 0, 1},
      {"[VIDEO]\nAMPLIF=0\n", 0, 2}, {"[VIDEO]\nAMPLIF=8\n", 0, 2}, {"[VIDEO]\nAMPLIF=9\n", 0, 1},
      {"[VIDEO]\nAMPLIF=7\n", 0, 7}, {"[VIDEO]\nAMPLIF=\n", 0, 2},
  };
  for (const auto& r : rows) {
    const console::screen_settings s = read(r.ini);
    EXPECT_EQ(s.braille_mode, r.mode) << r.ini;
    EXPECT_EQ(s.magnifier_factor, r.factor) << r.ini;
  }
}

TEST_F(Settings, FontFaceAndSize) {
  console::screen_settings s =
      read("[VIDEO]\nFONTE=DejaVu Sans Mono\nLARGURALETRA=10\nALTURALETRA=22\n");
  EXPECT_EQ(s.font_name, "DejaVu Sans Mono");
  EXPECT_EQ(s.font_width, 10);
  EXPECT_EQ(s.font_height, 22);
  // An empty FONTE stays empty rather than taking the default face. A 1280 width scales only the
  // default cell width.
  s = read("[VIDEO]\nFONTE=\n", 1280, 734);
  EXPECT_EQ(s.font_name, "");
  EXPECT_EQ(s.font_width, 16);  // 1280 / 1024 * 13 = 16.25
  EXPECT_EQ(s.font_height, 28);
  // Exactly halfway goes to the even neighbour: 6.5 -> 6, 19.5 -> 20.
  EXPECT_EQ(read("[VIDEO]\n", 512, 734).font_width, 6);
  EXPECT_EQ(read("[VIDEO]\n", 1536, 734).font_width, 20);
  // 367 / 734 * 28 = 14.
  EXPECT_EQ(read("[VIDEO]\n", 1024, 367).font_height, 14);
  EXPECT_EQ(read("[VIDEO]\n", 1024, 1101).font_height, 42);  // 1101 / 734 * 28 = 42.0
  EXPECT_EQ(read("[VIDEO]\n", 1024, 1092).font_height, 42);  // 41.66 rounds up
}

// A given size below one pixel is replaced by the default scaled to the work area, as if the key
// were missing.
TEST_F(Settings, FontSizeBelowOnePixelFollowsTheWorkArea) {
  console::screen_settings s = read("[VIDEO]\nLARGURALETRA=0\nALTURALETRA=-4\n", 1280, 367);
  EXPECT_EQ(s.font_width, 16);
  EXPECT_EQ(s.font_height, 14);
  // At 10 by 10, 10 / 1024 * 13 is about 0.13 and rounds to 0, so the size is raised to one pixel.
  // The height behaves the same.
  s = read("[VIDEO]\nLARGURALETRA=abc\n", 10, 10);
  EXPECT_EQ(s.font_width, 1);
  EXPECT_EQ(s.font_height, 1);
}

// Each follows flag is true only when its size was not given: missing, empty or below one pixel.
TEST_F(Settings, ACellSizeNotGivenFollowsTheWindow) {
  const struct {
    const char* keys;
    bool width_follows, height_follows;
  } rows[] = {
      {"", true, true},
      {"LARGURALETRA=10\nALTURALETRA=22\n", false, false},
      {"LARGURALETRA=10\n", false, true},
      {"ALTURALETRA=22\n", true, false},
      {"LARGURALETRA=\nALTURALETRA=0\n", true, true},  // empty, below one pixel: not given
  };
  for (const auto& r : rows) {
    const console::screen_settings s = read(std::string("[VIDEO]\n") + r.keys);
    EXPECT_EQ(s.width_follows_window, r.width_follows) << r.keys;
    EXPECT_EQ(s.height_follows_window, r.height_follows) << r.keys;
  }
}

// One value fits an int and one overflows it, and both give max_font_pixels, while 255 is kept as
// given.
TEST_F(Settings, FontSizeBeyondItsRangeIsTheLargestSize) {
  const console::screen_settings s =
      read("[VIDEO]\nLARGURALETRA=2147483647\nALTURALETRA=99999999999999999999\n");
  EXPECT_EQ(s.font_width, console::max_font_pixels);
  EXPECT_EQ(s.font_height, console::max_font_pixels);
  EXPECT_EQ(read("[VIDEO]\nLARGURALETRA=255\n").font_width, 255);
}

// Only a second letter S or s turns maximising off. An empty value turns it off too.
TEST_F(Settings, MaximisedUnlessTheSecondLetterIsS) {
  const struct {
    const char* value;
    bool maximised;
  } rows[] = {{"SIM", true}, {"SS", false}, {"ns", false}, {"NAO", true}, {"S", true}, {"", false}};
  for (const auto& r : rows) {
    EXPECT_EQ(read(std::string("[VIDEO]\nCANTOTELA=") + r.value + "\n").start_maximised,
              r.maximised)
        << r.value;
  }
}

// The console is shut down first so ensure_console opens this recording display with this INI. At
// a work width of 2048 the default width doubles to 26, while the given ALTURALETRA keeps the
// height at 30, so only the width follows the window.
TEST_F(Settings, SettingsReachTheDisplayAtCreation) {
  console::console_shutdown();
  console::set_console_exit_hook(&throwing_exit);
  config.write_ini("[VIDEO]\nFONTE=Mono\nCANTOTELA=SS\nAMPLIF=4\nALTURALETRA=30\n");
  auto d = std::make_unique<recording_display>();
  // The raw pointer is taken before the move, since the console owns the display afterwards.
  recording_display* display = d.get();
  d->work_w = 2048;
  console::console_use_backend(std::move(d));
  console::ensure_console();
  EXPECT_EQ(display->opened.font_name, "Mono");
  EXPECT_FALSE(display->opened.start_maximised);
  EXPECT_EQ(display->opened.magnifier_factor, 4);
  EXPECT_EQ(display->opened.font_width, 26);
  EXPECT_EQ(display->opened.font_height, 30);
  EXPECT_TRUE(display->opened.width_follows_window);
  EXPECT_FALSE(display->opened.height_follows_window);
  // Shuts down so later tests do not reuse this backend.
  console::console_shutdown();
}

}  // namespace
