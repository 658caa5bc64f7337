// End to end: the game's board in the window backend on a private Xvfb
// display, with the board colours of the shipped TALVEK.INI. Measured from
// the last frame the window showed: the contrast between light and dark
// squares, between each side's letters and the background under them and
// between the two sides' letters, and the board cursor drawn as a whole cell
// in its own colours.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/game_run.h"
#include "tests/support/contrast.h"

namespace {

constexpr int cell_w = 8, cell_h = 16;

using contrast::ratio;

// The [VIDEO] lines of the shipped TALVEK.INI that set the board's colours.
std::string shipped_board_settings() {
  const std::string shipped =
      e2e::read_file(std::string(TORVELIN_BINARY_DIR) + "/share/torvelin/TALVEK.INI");
  std::string out;
  std::istringstream in(shipped);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const char* key : {"CORCASA", "CORPECA", "FUNDOPECA", "CURSOR"}) {
      if (line.rfind(key, 0) == 0) out += line + "\r\n";
    }
  }
  return out;
}

// The screen cell (0-based column, row) of a board square seen from White.
struct cell {
  int column, row;
};
cell cell_of(char file, int rank) {
  return {53 + 3 * (file - 'a'), 2 + (8 - rank)};
}

// The colour in the middle of a cell's left blank, and the letter's ink:
// the pixel of the letter cell that stands out most from that background.
std::uint32_t background(SDL_Surface* s, cell c) {
  return e2e::pixel(s, c.column * cell_w + cell_w / 2, c.row * cell_h + cell_h / 2);
}
std::uint32_t under_letter(SDL_Surface* s, cell c) {
  return e2e::pixel(s, (c.column + 1) * cell_w, c.row * cell_h + 1);
}
std::uint32_t ink(SDL_Surface* s, cell c) {
  const std::uint32_t back = under_letter(s, c);
  std::uint32_t best = back;
  for (int y = c.row * cell_h; y < (c.row + 1) * cell_h; ++y) {
    for (int x = (c.column + 1) * cell_w; x < (c.column + 2) * cell_w; ++x) {
      const std::uint32_t p = e2e::pixel(s, x, y);
      if (ratio(p, back) > ratio(best, back)) best = p;
    }
  }
  return best;
}

TEST(GameBoardWindow, ShippedColoursAndTheWholeCellCursor) {
#ifndef TORVELIN_HAVE_DISPLAY_WINDOW
  GTEST_SKIP() << "the window display is not part of this build";
#endif
  const std::string settings = shipped_board_settings();
  ASSERT_NE(settings.find("CORCASACLARA="), std::string::npos) << settings;
  e2e::Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << x.why();
  game_e2e::game_folder folder;
  const std::string frames = folder.path("frames").string();
  mkdir(frames.c_str(), 0700);
  // The settings in the user's folder (the run starts in the test's folder).
  std::filesystem::create_directories(folder.path("cfg") / "talvek");
  game_e2e::write_file(folder.path("cfg") / "talvek" / "TALVEK.INI",
                       std::string(game_e2e::talvek_ini) +
                           "[VIDEO]\r\nLARGURALETRA=8\r\nALTURALETRA=16\r\n" + settings);
  // The board cursor goes up from a1 to a2, then Esc leaves it.
  game_e2e::write_file(folder.path("keys.txt"), "<Up><Up><Esc>");
  const e2e::run_result r =
      e2e::run({std::string(TORVELIN_BINARY_DIR) + "/torvelin", "--window", "--no-sound", "--keys",
                folder.path("keys.txt").string(), "--data",
                std::string(TORVELIN_BINARY_DIR) + "/share/torvelin"},
               {"XDG_CONFIG_HOME=" + folder.path("cfg").string(), "ASAN_OPTIONS=detect_leaks=0",
                "DISPLAY=" + x.display(), "TORVELIN_WINDOW_SNAPSHOT=" + frames,
                "HOME=" + folder.dir().string()},
               150000);
  // The window speaks in real time: the run may be cut at the time limit
  // once the frames wanted are written.
  // The last frame that shows the cursor on a2: a2's cell one colour from
  // blank to blank, unlike a2 before and after the cursor was there.
  SDL_Surface* last = nullptr;
  int frames_seen = 0;
  for (int i = 1;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05d.bmp", i);
    SDL_Surface* s = SDL_LoadBMP((frames + name).c_str());
    if (s == nullptr) break;
    ++frames_seen;
    const cell a2 = cell_of('a', 2);
    const bool cursor_there = s->w == 80 * cell_w && background(s, a2) == under_letter(s, a2) &&
                              background(s, a2) != background(s, cell_of('a', 3)) &&
                              background(s, a2) != background(s, cell_of('b', 2)) &&
                              background(s, cell_of('a', 3)) == background(s, cell_of('a', 5));
    if (!cursor_there) {
      SDL_FreeSurface(s);
      continue;
    }
    if (last != nullptr) SDL_FreeSurface(last);
    last = s;
  }
  ASSERT_NE(last, nullptr) << frames_seen << " frames, none with the cursor on a2\n" << r.output;
  // Squares: a8 and e4 are light, b8 and d4 dark.
  const std::uint32_t light = background(last, cell_of('a', 8));
  const std::uint32_t dark = background(last, cell_of('b', 8));
  EXPECT_EQ(background(last, cell_of('e', 4)), light);
  EXPECT_EQ(background(last, cell_of('d', 4)), dark);
  EXPECT_GE(ratio(light, dark), 3.0) << std::hex << light << " " << dark;
  // Letters against what lies under them, for both sides on both colours:
  // at least the 4.5:1 of ordinary text.
  for (const cell c : {cell_of('a', 8), cell_of('b', 8), cell_of('b', 1), cell_of('e', 1),
                       cell_of('a', 7), cell_of('h', 2)}) {
    EXPECT_GE(ratio(ink(last, c), under_letter(last, c)), 4.5)
        << c.column << "," << c.row << " " << std::hex << ink(last, c) << " on "
        << under_letter(last, c);
  }
  // The two sides' letters apart: White's rook on a1 and Black's on a8.
  EXPECT_GE(ratio(ink(last, cell_of('a', 1)), ink(last, cell_of('a', 8))), 3.0)
      << std::hex << ink(last, cell_of('a', 1)) << " and " << ink(last, cell_of('a', 8));
  // The cursor on a2: its whole cell, both blanks included, in the cursor's
  // background (the settings' CURSORFUNDO, yellow), unlike a3 above it and b2
  // beside it; the letter stands out.
  const cell cursor = cell_of('a', 2);
  const std::uint32_t cursor_back = background(last, cursor);
  EXPECT_EQ(e2e::pixel(last, (cursor.column + 2) * cell_w + cell_w / 2, cursor.row * cell_h + 2),
            cursor_back);
  EXPECT_EQ(under_letter(last, cursor), cursor_back);
  EXPECT_EQ(cursor_back, 0xFFFF00u);
  EXPECT_NE(cursor_back, background(last, cell_of('a', 3)));
  EXPECT_NE(cursor_back, background(last, cell_of('b', 2)));
  EXPECT_GE(ratio(ink(last, cursor), cursor_back), 7.0);
  SDL_FreeSurface(last);
}

}  // namespace
