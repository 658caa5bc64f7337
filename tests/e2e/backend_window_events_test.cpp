// The window backend driven directly on a private Xvfb display: what it draws
// for spans, the colour map, the caret and the right-button magnifier (read
// back from its frame pictures), how SDL events become display events, the
// caption and the clipboard.
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/display_window.h"
#include "tests/e2e/e2e_support.h"

// Libraries under SDL keep some memory to the end of the process (fontconfig's
// caches, D-Bus's connection); the leak checker is told to let them be.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

#ifdef TORVELIN_HAVE_DISPLAY_WINDOW

constexpr int cell_w = 8, cell_h = 16;

class WindowEvents : public ::testing::Test {
 protected:
  // One X server for the suite. SDL's video stays initialised until the
  // program ends: the X libraries SDL loads would otherwise be unloaded with
  // memory of theirs still held, which the leak checker cannot tell apart.
  static void SetUpTestSuite() {
    if (x_ != nullptr) return;
    x_ = new e2e::Xvfb;
    std::atexit([] { delete x_; });
    if (x_->display().empty()) return;
    setenv("DISPLAY", x_->display().c_str(), 1);
    // SDL's own software renderer: no GL driver is loaded into the test.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
  }

  void SetUp() override {
    if (x_->display().empty()) GTEST_SKIP() << x_->why();
    ASSERT_FALSE(dir_.path().empty());
    frame_ = dir_.path() + "/frame.bmp";
    setenv("TORVELIN_WINDOW_SNAPSHOT", frame_.c_str(), 1);
    std::string why;
    backend_ = platform::display_window_create(&why);
    ASSERT_NE(backend_, nullptr) << why;
    platform::display_settings s;
    s.font_name = "";
    s.font_width = cell_w;
    s.font_height = cell_h;
    s.start_maximised = false;
    s.magnifier_factor = 2;
    s.caption = "Xadrez \xe9";
    ASSERT_TRUE(backend_->open(s, &why)) << why;
    // Left half blue background, right half red, no text.
    std::vector<std::uint8_t> chars(40, ' '), blue(40, 0x10), red(40, 0x40);
    for (int r = 0; r < platform::display_rows; ++r) {
      backend_->draw_span(r, 0, 40, chars.data(), blue.data());
      backend_->draw_span(r, 40, 80, chars.data(), red.data());
    }
    backend_->present();
  }
  void TearDown() override {
    if (backend_) backend_->close();
    backend_.reset();
    unsetenv("TORVELIN_WINDOW_SNAPSHOT");
  }

  // The pixel at (x, y) of the frame shown last, as 0xRRGGBB.
  std::uint32_t shown(int x, int y) {
    SDL_Surface* s = SDL_LoadBMP(frame_.c_str());
    if (s == nullptr) return 0xDEAD;
    std::uint32_t p = e2e::pixel(s, x, y);
    SDL_FreeSurface(s);
    return p;
  }

  // The backend's window: the one made last.
  static SDL_Window* backend_window() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 1000; ++id) {
      if (SDL_Window* w = SDL_GetWindowFromID(id)) window = w;
    }
    return window;
  }

  std::vector<platform::display_event> drain() {
    std::vector<platform::display_event> out;
    platform::display_event e;
    while (backend_->poll_event(e)) {
      if (e.type != platform::display_event_type::focus_gained &&
          e.type != platform::display_event_type::focus_lost) {
        out.push_back(e);
      }
    }
    return out;
  }

  static inline e2e::Xvfb* x_ = nullptr;  // the suite's X server
  e2e::temp_folder dir_;
  std::string frame_;
  std::unique_ptr<platform::display_backend> backend_;
};

TEST_F(WindowEvents, SpansColourMapAndCaret) {
  EXPECT_EQ(shown(100, 100), 0x0000FFu);
  EXPECT_EQ(shown(500, 100), 0xFF0000u);
  EXPECT_EQ(shown(639, 399), 0xFF0000u);

  // Text in yellow on blue in row 2: ink of the glyph, background around it.
  std::uint8_t text[2] = {'H', 'H'}, attrs[2] = {0x1E, 0x1E};
  backend_->draw_span(2, 4, 6, text, attrs);
  backend_->present();
  int ink = 0;
  for (int y = 2 * cell_h; y < 3 * cell_h; ++y) {
    for (int x = 4 * cell_w; x < 6 * cell_w; ++x) ink += e2e::close_to(shown(x, y), 0xFFFF00u);
  }
  EXPECT_GT(ink, 8);
  EXPECT_EQ(shown(4 * cell_w, 2 * cell_h), 0x0000FFu);

  // The caret: two pixel rows across the cell, in the inverse of blue.
  backend_->set_caret(true, 10, 5);
  int bar_rows = 0;
  for (int y = 5 * cell_h; y < 6 * cell_h; ++y) {
    bool full = true;
    for (int x = 10 * cell_w; x < 11 * cell_w; ++x) full = full && shown(x, y) == 0xFFFF00u;
    bar_rows += full;
  }
  EXPECT_EQ(bar_rows, 2);
  backend_->set_caret(false, 10, 5);
  for (int y = 5 * cell_h; y < 6 * cell_h; ++y) EXPECT_EQ(shown(10 * cell_w + 3, y), 0x0000FFu);

  // The colour map: code 1 shown as palette 2 (green), code 4 as an index
  // above 15 (black).
  std::uint8_t map[16] = {0, 2, 2, 3, 200, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  backend_->set_colour_map(map);
  backend_->present();
  EXPECT_EQ(shown(100, 100), 0x00FF00u);
  EXPECT_EQ(shown(500, 100), 0x000000u);
}

TEST_F(WindowEvents, RightButtonMagnifies) {
  // The magnifier follows the pointer: the X server's pointer is moved
  // (SDL waits for the server, so its motion event is already there).
  SDL_Window* window = backend_window();
  ASSERT_NE(window, nullptr);
  SDL_WarpMouseInWindow(window, 0, 0);
  drain();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&e);
  drain();
  // Factor 2 at the top-left corner: the left quarter fills the view (blue).
  EXPECT_EQ(shown(500, 100), 0x0000FFu);
  EXPECT_EQ(shown(639, 399), 0x0000FFu);

  SDL_WarpMouseInWindow(window, 639, 399);
  drain();
  // At the bottom-right corner: the right half's corner fills the view (red).
  EXPECT_EQ(shown(100, 100), 0xFF0000u);

  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  drain();
  EXPECT_EQ(shown(100, 100), 0x0000FFu);
  EXPECT_EQ(shown(500, 100), 0xFF0000u);
}

TEST_F(WindowEvents, TheKeyboardsMagnifierFollowsTheCursorCell) {
  // Factor 2: a quarter of the grid, centred on the cursor cell as far as
  // the grid allows, fills the view.
  ASSERT_TRUE(backend_->set_cursor_magnifier(true, 0, 0));
  backend_->present();
  EXPECT_EQ(shown(500, 100), 0x0000FFu);  // the left quarter: blue
  EXPECT_EQ(shown(639, 399), 0x0000FFu);
  backend_->set_cursor_magnifier(true, 79, 24);
  backend_->present();
  EXPECT_EQ(shown(100, 100), 0xFF0000u);  // the right quarter: red
  // In the middle: the blue half ends (cell 40 starts at x 320) at
  // (320 - (40 * 8 + 4 - 160)) * 2 = 312 of the view.
  backend_->set_cursor_magnifier(true, 40, 12);
  backend_->present();
  EXPECT_EQ(shown(300, 200), 0x0000FFu);
  EXPECT_EQ(shown(324, 200), 0xFF0000u);
  // The caret is magnified with the grid: on cell (38, 12), its bar lies
  // at view x (38 * 8 - 164) * 2 = 280 ... 296, two rows high twice.
  backend_->set_caret(true, 38, 12);
  int bar_rows = 0;
  for (int y = 0; y < 400; ++y) bar_rows += shown(288, y) == 0xFFFF00u;
  EXPECT_EQ(bar_rows, 4);
  backend_->set_caret(false, 38, 12);
  ASSERT_TRUE(backend_->set_cursor_magnifier(false, 40, 12));
  backend_->present();
  EXPECT_EQ(shown(100, 100), 0x0000FFu);
  EXPECT_EQ(shown(500, 100), 0xFF0000u);
}

TEST_F(WindowEvents, CellsThatFollowTheWindowGrowWithIt) {
  backend_->close();
  std::string why;
  backend_ = platform::display_window_create(&why);
  ASSERT_NE(backend_, nullptr) << why;
  platform::display_settings s;
  s.font_width = cell_w;
  s.font_height = cell_h;
  s.width_follows_window = true;
  s.height_follows_window = true;
  s.start_maximised = false;
  ASSERT_TRUE(backend_->open(s, &why)) << why;
  // A capital H in yellow on blue in cell (4, 2).
  std::vector<std::uint8_t> text(80, ' '), attrs(80, 0x1E);
  text[4] = 'H';
  for (int r = 0; r < platform::display_rows; ++r)
    backend_->draw_span(r, 0, 80, text.data(), attrs.data());
  backend_->present();
  auto picture_size = [&](int& w, int& h) {
    SDL_Surface* p = SDL_LoadBMP(frame_.c_str());
    w = p != nullptr ? p->w : 0;
    h = p != nullptr ? p->h : 0;
    if (p != nullptr) SDL_FreeSurface(p);
  };
  // The ink of the H in row 2: how many pixel rows hold yellow.
  auto ink_rows = [&](int cw, int ch) {
    int rows = 0;
    for (int y = 2 * ch; y < 3 * ch; ++y) {
      bool any = false;
      for (int x = 4 * cw; x < 5 * cw && !any; ++x) any = e2e::close_to(shown(x, y), 0xFFFF00u);
      rows += any;
    }
    return rows;
  };
  int w = 0, h = 0;
  picture_size(w, h);
  EXPECT_EQ(w, 80 * cell_w);
  EXPECT_EQ(h, 25 * cell_h);
  const int small_ink = ink_rows(cell_w, cell_h);
  EXPECT_GT(small_ink, 4);

  // The window is made 1200 x 750: cells of 15 x 30, the letters larger.
  SDL_Window* window = backend_window();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 1200, 750);
  for (int i = 0; i < 200 && w != 1200; ++i) {
    drain();
    picture_size(w, h);
    if (w != 1200) SDL_Delay(10);
  }
  EXPECT_EQ(w, 1200);
  EXPECT_EQ(h, 750);
  EXPECT_GT(ink_rows(15, 30), small_ink + 4);
  EXPECT_EQ(shown(1199, 749), 0x0000FFu);
}

TEST_F(WindowEvents, SdlEventsBecomeDisplayEvents) {
  drain();
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_c;
  k.key.keysym.scancode = SDL_SCANCODE_C;
  k.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&k);
  k.type = SDL_KEYUP;
  SDL_PushEvent(&k);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "\xc3\xa9");  // é
  SDL_PushEvent(&t);
  backend_->wake();
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&w);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);

  std::vector<platform::display_event> ev = drain();
  ASSERT_EQ(ev.size(), 7u);
  EXPECT_EQ(ev[0].type, platform::display_event_type::key_down);
  EXPECT_EQ(ev[0].key, platform::vk_a + 2);
  EXPECT_EQ(ev[0].mods, unsigned{platform::mod_ctrl});
  EXPECT_EQ(ev[1].type, platform::display_event_type::char_typed);
  EXPECT_EQ(ev[1].ch, 3);
  EXPECT_EQ(ev[2].type, platform::display_event_type::key_up);
  EXPECT_EQ(ev[3].type, platform::display_event_type::char_typed);
  EXPECT_EQ(ev[3].ch, 0xE9);
  EXPECT_EQ(ev[4].type, platform::display_event_type::wake);
  EXPECT_EQ(ev[5].type, platform::display_event_type::close_requested);
  EXPECT_EQ(ev[6].type, platform::display_event_type::quit_requested);

  // A wait with nothing to come ends at its time limit.
  platform::display_event none;
  EXPECT_FALSE(backend_->wait_event(none, 10));
}

TEST_F(WindowEvents, CaptionClipboardAndWorkArea) {
  SDL_Window* window = backend_window();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Xadrez \xc3\xa9");
  backend_->set_caption("Programa terminado");
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Programa terminado");

  ASSERT_TRUE(backend_->clipboard_put("Ol\xe1, mundo"));
  std::string text;
  bool has_text = false;
  ASSERT_TRUE(backend_->clipboard_get(text, has_text));
  EXPECT_TRUE(has_text);
  EXPECT_EQ(text, "Ol\xe1, mundo");

  int w = 0, h = 0;
  ASSERT_TRUE(backend_->work_area(w, h));
  EXPECT_EQ(w, 800);
  EXPECT_GT(h, 0);
  EXPECT_TRUE(backend_->can_report_key_up());
  EXPECT_STREQ(backend_->name(), "window");
}

#endif

TEST(WindowFont, FaceOrMonospaceFallback) {
#ifndef TORVELIN_HAVE_DISPLAY_WINDOW
  GTEST_SKIP() << "the window display is not part of this build";
#else
  std::string dejavu = platform::window_font_file("DejaVu Sans Mono");
  EXPECT_NE(dejavu.find("DejaVuSansMono"), std::string::npos) << dejavu;
  // No face, or one that is not installed, gives DejaVu Sans Mono whatever
  // other face fontconfig calls monospace (it stays crisp in small cells).
  EXPECT_EQ(platform::window_font_file(""), dejavu);
  EXPECT_EQ(platform::window_font_file("Lucida Console"), dejavu);
  EXPECT_FALSE(platform::window_font_file("monospace").empty());
#endif
}

}  // namespace
