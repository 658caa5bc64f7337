// Key scripts: parsing into keyboard events, the player's timing, the screen
// dump text, and script files that are no plain files or too large.
#include "platform/keyscript.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A compact picture of events: D<key>/<mods> C<byte>/<mods> U<key>/<mods>.
std::string describe(const std::vector<platform::display_event>& events) {
  std::string s;
  for (const platform::display_event& e : events) {
    if (!s.empty()) s += ' ';
    switch (e.type) {
      case platform::display_event_type::key_down:
        s += "D" + std::to_string(e.key);
        break;
      case platform::display_event_type::key_up:
        s += "U" + std::to_string(e.key);
        break;
      case platform::display_event_type::char_typed:
        s += "C" + std::to_string(e.ch);
        break;
      default:
        s += "?";
        break;
    }
    if (e.mods) s += "/" + std::to_string(e.mods);
  }
  return s;
}

std::vector<std::string> parse(const std::string& text) {
  std::vector<platform::key_step> steps;
  std::string error;
  EXPECT_TRUE(platform::parse_key_script(text, steps, error)) << error;
  std::vector<std::string> out;
  for (const platform::key_step& s : steps) {
    if (s.what == platform::key_step::kind::wait) {
      out.push_back("wait " + std::to_string(s.wait_ms));
    } else if (s.what == platform::key_step::kind::dump) {
      out.push_back("dump");
    } else {
      out.push_back(describe(s.events));
    }
  }
  return out;
}

TEST(CoreKeyScript, CharactersAndNamedKeys) {
  const struct {
    const char* script;
    std::vector<std::string> expected;
  } rows[] = {
      {"a", {"D65 C97 U65"}},
      {"A", {"D65/1 C65/1 U65/1"}},
      {"7", {"D55 C55 U55"}},
      {"-", {"D0 C45 U0"}},
      {"<<", {"D0 C60 U0"}},
      {"<Enter>", {"D13 C13 U13"}},
      {"<esc><TAB><Backspace><Space>", {"D27 C27 U27", "D9 C9 U9", "D8 C8 U8", "D32 C32 U32"}},
      {"<Up><PgDn><F9><F12>", {"D38 U38", "D34 U34", "D120 U120", "D123 U123"}},
      {"<Ctrl+F8>", {"D119/2 U119/2"}},
      {"<Shift+Insert>", {"D45/1 U45/1"}},
      {"<Ctrl+Alt+F11>", {"D122/6 U122/6"}},
      {"<Ctrl+C>", {"D67/2 C3/2 U67/2"}},
      {"<Ctrl+Enter>", {"D13/2 C10/2 U13/2"}},
      {"<Ctrl+Backspace>", {"D8/2 C127/2 U8/2"}},
      {"<Alt+Left>", {"D37/4 U37/4"}},
      {"<Alt+x>", {"D88/4 U88/4"}},
      {"<Ctrl+Alt+0>", {"D48/6 U48/6"}},
      {"<Break>", {"D3/2 U3/2"}},
      {"<Chord:fd_>", {"D70 D68 D32 U70 U68 U32"}},
      {"x\r\ny", {"D88 C120 U88", "D89 C121 U89"}},
      {"<Wait:250><Dump>", {"wait 250", "dump"}},
      {"\xC3\xA9", {"D0 C233 U0"}},  // UTF-8 script text, Windows-1252 byte
  };
  for (const auto& r : rows) EXPECT_EQ(parse(r.script), r.expected) << r.script;
}

TEST(CoreKeyScript, ErrorsNameTheBadItem) {
  const char* bad[] = {"<Foo>",     "<Ctrl+Foo>", "<Hyper+A>",  "<Wait:x>", "<Wait:>",
                       "abc<Enter", "<Chord:>",   "<Chord:f1>", "<F13>"};
  for (const char* script : bad) {
    std::vector<platform::key_step> steps;
    std::string error;
    EXPECT_FALSE(platform::parse_key_script(script, steps, error)) << script;
    EXPECT_NE(error.find("key script"), std::string::npos) << script;
  }
}

TEST(CoreKeyScript, OnlyAPlainFileOfBoundedSizeIsAScript) {
  // A device that never ends, a pipe nobody writes (opening it would block),
  // a folder, a file past the size limit: each refused with its reason.
  const std::string dir = testing::TempDir() + "torvelin-script-kinds";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/folder");
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  { std::ofstream(dir + "/huge") << "x"; }
  std::filesystem::resize_file(dir + "/huge", platform::key_script_max_bytes + 1);
  { std::ofstream(dir + "/good") << "ab<Enter>"; }
  struct file_case {
    std::string path;
    const char* reason;  // in the error, "" when the script is read
  };
  const file_case cases[] = {
      {"/dev/zero", "is not a plain file"},     {dir + "/pipe", "is not a plain file"},
      {dir + "/folder", "is not a plain file"}, {dir + "/huge", "is too large"},
      {dir + "/missing", "cannot be read"},     {dir + "/good", ""},
  };
  for (const file_case& c : cases) {
    std::vector<platform::key_step> steps;
    std::string error;
    EXPECT_EQ(platform::load_key_script(c.path, steps, error), *c.reason == '\0') << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    if (*c.reason != '\0') {
      EXPECT_NE(error.find(c.path), std::string::npos) << error;
    } else {
      EXPECT_EQ(steps.size(), 3u);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(CoreKeyScript, PlayerTypesWhenTheProgramWaitsAndAfterWaits) {
  std::vector<platform::key_step> steps;
  std::string error;
  ASSERT_TRUE(platform::parse_key_script("ab<Wait:100>c<Dump>", steps, error));
  platform::keyscript_start(steps);
  platform::key_step s;
  // Not waiting: untimed keys stay back.
  EXPECT_FALSE(platform::keyscript_next(0, false, s));
  ASSERT_TRUE(platform::keyscript_next(0, true, s));
  EXPECT_EQ(s.source, "a");
  ASSERT_TRUE(platform::keyscript_next(5, true, s));
  EXPECT_EQ(s.source, "b");
  // The wait after b counts from now (t = 5): c comes at 105, even typed ahead.
  EXPECT_EQ(platform::keyscript_due_ms(), 105);
  EXPECT_FALSE(platform::keyscript_next(104, true, s));
  ASSERT_TRUE(platform::keyscript_next(105, false, s));
  EXPECT_EQ(s.source, "c");
  // A dump is taken only while the program waits for a key.
  EXPECT_FALSE(platform::keyscript_next(200, false, s));
  ASSERT_TRUE(platform::keyscript_next(200, true, s));
  EXPECT_EQ(s.what, platform::key_step::kind::dump);
  EXPECT_TRUE(platform::keyscript_exhausted());
  EXPECT_FALSE(platform::keyscript_next(300, true, s));
  platform::keyscript_stop();
  EXPECT_FALSE(platform::keyscript_active());
}

TEST(CoreKeyScript, LeadingWaitCountsFromTheFirstLook) {
  std::vector<platform::key_step> steps;
  std::string error;
  ASSERT_TRUE(platform::parse_key_script("<Wait:50><Wait:25>x", steps, error));
  platform::keyscript_start(steps);
  platform::key_step s;
  EXPECT_FALSE(platform::keyscript_next(1000, true, s));
  EXPECT_EQ(platform::keyscript_due_ms(), 1075);
  EXPECT_TRUE(platform::keyscript_next(1075, false, s));
  platform::keyscript_stop();
}

// What a player gives, step by step, with the program always waiting and
// the clock going forward 10 ms a look.
std::vector<std::string> played_steps() {
  std::vector<std::string> got;
  platform::key_step s;
  for (int64_t now = 0; !platform::keyscript_exhausted() && now < 100000; now += 10) {
    if (!platform::keyscript_next(now, true, s)) continue;
    got.push_back(s.source + " " + std::to_string(s.events.size()) + " at " + std::to_string(now));
  }
  platform::keyscript_stop();
  return got;
}

// A script file is kept as its text and read a step at a time: it plays the
// very steps a parsed script plays, and a bad one is refused when loaded.
TEST(CoreKeyScript, ScriptFromAFilePlaysAsItsParsedSteps) {
  const std::string path = testing::TempDir() + "torvelin-script-text";
  const char* scripts[] = {
      "ab<Wait:100>c<Dump>",
      "<Wait:50><Wait:25>x",
      "\xC3\xA9<<\r\n<Ctrl+F8><Chord:fdj_>\n<Shift+Insert><Wait:30>",
      "",
  };
  for (const char* script : scripts) {
    { std::ofstream(path, std::ios::binary) << script; }
    std::vector<platform::key_step> steps;
    std::string error;
    ASSERT_TRUE(platform::parse_key_script(script, steps, error)) << error;
    platform::keyscript_start(steps);
    const std::vector<std::string> from_steps = played_steps();
    std::string text;
    ASSERT_TRUE(platform::load_key_script_text(path, text, error)) << error;
    platform::keyscript_start_text(text);
    EXPECT_EQ(played_steps(), from_steps) << script;
    EXPECT_EQ(from_steps.empty(), *script == '\0') << script;
  }
  { std::ofstream(path, std::ios::binary) << "ab<Nokey>"; }
  std::string text = "left over";
  std::string error;
  EXPECT_FALSE(platform::load_key_script_text(path, text, error));
  EXPECT_NE(error.find("unknown key <Nokey>"), std::string::npos) << error;
  EXPECT_TRUE(text.empty());
  std::filesystem::remove(path);
}

TEST(CoreKeyScript, ScreenDumpText) {
  uint8_t grid[80 * 25];
  std::memset(grid, ' ', sizeof grid);
  std::memcpy(grid, "Xadrez", 6);
  grid[80 + 79] = 0xE9;  // last column of row 2
  grid[160] = 0x80;
  const std::string text = platform::screen_dump_text(grid);
  std::string expected = "Xadrez\n" + std::string(79, ' ') + "\xC3\xA9\n\xE2\x82\xAC\n";
  for (int r = 3; r < 25; ++r) expected += "\n";
  expected += "--\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
