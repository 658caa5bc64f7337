// End to end: the keyboard tester (torvelin-tool keys) in the window backend
// on a private Xvfb display. The keys come from a key script; the window
// writes every frame it shows as a picture (TORVELIN_WINDOW_SNAPSHOT), and the
// pixels must show the configured palette colours and the caret, while the
// screen dump must equal the headless run's.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace {

const std::string tool = std::string(TORVELIN_BINARY_DIR) + "/torvelin-tool";

constexpr int cell_w = 8, cell_h = 16;
constexpr std::uint32_t blue = 0x0000FF;       // palette 1: the background
constexpr std::uint32_t light_red = 0xFF8080;  // palette 12: the text
constexpr std::uint32_t caret = 0xFFFF00;      // the inverse of the blue background

// Whether a picture shows the caret on cell (column, row): two full rows of
// the cell in the caret colour, with the row above in the background colour.
bool caret_on_cell(SDL_Surface* s, int column, int row) {
  for (int y = row * cell_h + 1; y + 1 < (row + 1) * cell_h; ++y) {
    bool bar = true;
    for (int x = column * cell_w; x < (column + 1) * cell_w && bar; ++x) {
      bar = e2e::pixel(s, x, y) == caret && e2e::pixel(s, x, y + 1) == caret &&
            e2e::pixel(s, x, y - 1) != caret;
    }
    if (bar) return true;
  }
  return false;
}

// A scratch folder: the user's configuration folder holding a TALVEK.INI,
// and a folder for the window's frames.
struct run_folder {
  explicit run_folder(const std::string& ini)
      : config(dir.path() + "/config"), frames(dir.path() + "/frames") {
    mkdir(config.c_str(), 0700);
    mkdir((config + "/talvek").c_str(), 0700);
    mkdir(frames.c_str(), 0700);
    e2e::write_file(config + "/talvek/TALVEK.INI", ini);
  }
  e2e::temp_folder dir;  // removed at the end
  std::string config;    // XDG_CONFIG_HOME
  std::string frames;    // TORVELIN_WINDOW_SNAPSHOT
};

// Every frame the window showed, in order (the caller frees them).
std::vector<SDL_Surface*> frames_shown(const std::string& folder) {
  std::vector<SDL_Surface*> shots;
  for (int i = 1;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05d.bmp", i);
    SDL_Surface* s = SDL_LoadBMP((folder + name).c_str());
    if (s == nullptr) break;
    shots.push_back(s);
  }
  return shots;
}

int count_colour(SDL_Surface* s, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += e2e::close_to(e2e::pixel(s, x, y), colour);
  }
  return n;
}

TEST(WindowBackend, PaletteCaretAndKeysOnAnXDisplay) {
#ifndef TORVELIN_HAVE_DISPLAY_WINDOW
  GTEST_SKIP() << "the window display is not part of this build";
#endif
  e2e::Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << x.why();
  // Small cells, light red on blue.
  run_folder folder(
      "[VIDEO]\r\nLARGURALETRA=8\r\nALTURALETRA=16\r\nCORFUNDO=1\r\nCORLETRA=12\r\n"
      "[BRAILLE]\r\nMODO=0\r\n");
  ASSERT_FALSE(folder.dir.path().empty());
  const e2e::temp_folder& dir = folder.dir;
  const std::string& config = folder.config;
  const std::string& frames = folder.frames;
  e2e::write_file(dir.path() + "/keys.txt", "a<F9><Ctrl+Alt+Q>");
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config, "ASAN_OPTIONS=detect_leaks=0"};

  e2e::run_result headless =
      e2e::run({tool, "keys", "--headless", "--no-sound", "--keys", dir.path() + "/keys.txt",
                "--screen-dump", dir.path() + "/headless.txt"},
               env, 20000);
  ASSERT_FALSE(headless.timed_out);

  env.push_back("DISPLAY=" + x.display());
  env.push_back("TORVELIN_WINDOW_SNAPSHOT=" + frames);
  e2e::run_result window =
      e2e::run({tool, "keys", "--window", "--no-sound", "--keys", dir.path() + "/keys.txt",
                "--screen-dump", dir.path() + "/window.txt"},
               env, 30000);
  ASSERT_FALSE(window.timed_out) << window.output;
  // The script ran out while a key was awaited: a quit request, as headless.
  EXPECT_EQ(window.exit_code, 255) << window.output;
  EXPECT_EQ(window.exit_code, headless.exit_code);
  std::string dump = e2e::read_file(dir.path() + "/window.txt");
  EXPECT_EQ(dump, e2e::read_file(dir.path() + "/headless.txt"));
  EXPECT_EQ(e2e::first_screen(dump)[2], "0 16");

  // Every frame the window showed, in order.
  std::vector<SDL_Surface*> shots = frames_shown(frames);
  ASSERT_FALSE(shots.empty()) << window.output;
  SDL_Surface* last = shots.back();
  ASSERT_EQ(last->w, 80 * cell_w);
  ASSERT_EQ(last->h, 25 * cell_h);

  // Palette: blank cells are blue, the text "97" of row 1 has light red ink.
  EXPECT_EQ(e2e::pixel(last, 70 * cell_w + 3, 20 * cell_h + 5), blue);
  EXPECT_EQ(count_colour(last, 40 * cell_w, 10 * cell_h, 80 * cell_w, 25 * cell_h, blue),
            40 * cell_w * 15 * cell_h);
  EXPECT_GT(count_colour(last, 0, 0, 2 * cell_w, cell_h, light_red), 4);
  EXPECT_EQ(count_colour(last, 3 * cell_w, 0, 80 * cell_w, cell_h, light_red), 0);

  // The caret: on the first cell while the first key was awaited, on row 4
  // while the fourth was, and off again when the program ended.
  bool first_wait = false, last_wait = false;
  for (SDL_Surface* s : shots) {
    first_wait = first_wait || caret_on_cell(s, 0, 0);
    last_wait = last_wait || caret_on_cell(s, 0, 3);
  }
  EXPECT_TRUE(first_wait);
  EXPECT_TRUE(last_wait);
  EXPECT_FALSE(caret_on_cell(shots.front(), 0, 3));
  for (SDL_Surface* s : shots) SDL_FreeSurface(s);
}

// The rows of a picture that hold a colour, from the first to the last.
int rows_holding(SDL_Surface* s, std::uint32_t colour) {
  int first = -1, last = -1;
  for (int y = 0; y < s->h; ++y) {
    if (count_colour(s, 0, y, s->w, y + 1, colour) == 0) continue;
    if (first < 0) first = y;
    last = y;
  }
  return first < 0 ? 0 : last - first + 1;
}

TEST(WindowBackend, TheGridFillsALargeWindowAndCtrlAltZMagnifiesAroundTheCursor) {
#ifndef TORVELIN_HAVE_DISPLAY_WINDOW
  GTEST_SKIP() << "the window display is not part of this build";
#endif
  e2e::Xvfb x("1280x800x24");
  if (x.display().empty()) GTEST_SKIP() << x.why();
  // No cell size given: the cells follow the window, which opens maximised.
  run_folder folder("[VIDEO]\r\nCORFUNDO=1\r\nCORLETRA=12\r\n[BRAILLE]\r\nMODO=0\r\n");
  ASSERT_FALSE(folder.dir.path().empty());
  const std::string keys = folder.dir.path() + "/keys.txt";
  e2e::write_file(keys, "a<Ctrl+Alt+Z>");
  e2e::run_result window =
      e2e::run({tool, "keys", "--window", "--no-sound", "--keys", keys},
               {"XDG_CONFIG_HOME=" + folder.config, "ASAN_OPTIONS=detect_leaks=0",
                "DISPLAY=" + x.display(), "TORVELIN_WINDOW_SNAPSHOT=" + folder.frames},
               30000);
  ASSERT_FALSE(window.timed_out) << window.output;
  std::vector<SDL_Surface*> shots = frames_shown(folder.frames);
  ASSERT_GE(shots.size(), 2u) << window.output;
  // The 80 x 25 cells fill the 1280 x 800 screen: 16 x 32 pixels each.
  for (SDL_Surface* s : shots) {
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 800);
  }
  // Before the key, the line "97" is at most one cell high; after it, the
  // part around the cursor (the next line's start) is shown twice as large
  // (AMPLIF 2), the line above it too.
  const int big_cell_h = 32;
  bool plain = false;
  for (SDL_Surface* s : shots) {
    const int rows = rows_holding(s, light_red);
    plain = plain || (rows > 0 && rows <= big_cell_h);
  }
  EXPECT_TRUE(plain);
  EXPECT_GT(rows_holding(shots.back(), light_red), big_cell_h);
  for (SDL_Surface* s : shots) SDL_FreeSurface(s);
}

}  // namespace
