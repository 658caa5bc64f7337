// Shared fixture of the console tests: a fresh console on a recording
// display, a private configuration folder, and an exit hook that throws
// instead of ending the test program.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/display.h"

// Thrown by the test exit hook in place of ending the program.
struct program_ended {
  int code;  // the exit code asked for
};

inline void throwing_exit(int code) {
  throw program_ended{code};
}

// A display that records what the console asks of it and hands out events
// queued by the test. With no event left, a wait raises a quit request so
// that no test can hang.
class recording_display : public platform::display_backend {
 public:
  struct span {
    int row, first, end;  // what draw_span was given
  };
  const char* name() const override { return "recording"; }
  bool work_area(int& w, int& h) override {
    w = work_w;
    h = work_h;
    return true;
  }
  bool open(const platform::display_settings& s, std::string* why) override {
    opened = s;
    open_count++;
    if (!open_ok && why) *why = "refused by the test";
    return open_ok;
  }
  void close() override { close_count++; }
  void set_colour_map(const uint8_t* map) override {
    for (int i = 0; i < 16; ++i) colour_map[i] = map[i];
  }
  void draw_span(int row, int first, int end, const uint8_t*, const uint8_t*) override {
    spans.push_back({row, first, end});
  }
  void present() override { presents++; }
  void set_caret(bool visible, int column, int row) override {
    caret = visible;
    caret_col = column;
    caret_row = row;
  }
  void set_caption(const std::string& c) override { caption = c; }
  bool set_cursor_magnifier(bool on, int column, int row) override {
    magnifier = on;
    magnifier_col = column;
    magnifier_row = row;
    return has_magnifier;
  }
  bool has_focus() override { return focus; }
  bool is_active_window() override { return true; }
  bool can_report_key_up() override { return key_up; }
  void beep() override { beeps++; }
  bool clipboard_put(const std::string&) override { return false; }
  bool clipboard_get(std::string&, bool&) override { return false; }
  bool message_box(const std::string&, const std::string&) override { return false; }
  // An event of type none in the list is a gap: the poll that meets it
  // answers "nothing pending".
  bool poll_event(platform::display_event& e) override {
    if (events.empty()) return false;
    if (events.front().type == platform::display_event_type::none) {
      events.pop_front();
      return false;
    }
    e = events.front();
    events.pop_front();
    return true;
  }
  bool wait_event(platform::display_event& e, int) override {
    if (!events.empty() && poll_event(e)) return true;
    if (!events.empty()) return false;
    e = platform::display_event{};
    e.type = platform::display_event_type::quit_requested;
    return true;
  }
  void wake() override {}

  int work_w = 1024, work_h = 734;    // work area answered
  platform::display_settings opened;  // settings given to open
  int open_count = 0, close_count = 0, presents = 0, beeps = 0;
  uint8_t colour_map[16] = {};
  std::vector<span> spans;  // every draw_span
  bool caret = false;       // caret shown
  int caret_col = -1, caret_row = -1;
  std::string caption;
  bool magnifier = false;                      // the keyboard's magnifier asked for on
  int magnifier_col = -1, magnifier_row = -1;  // ... around this cell
  bool has_magnifier = true;                   // set_cursor_magnifier answer
  bool focus = true;                           // has_focus answer
  bool key_up = true;                          // can_report_key_up answer
  bool open_ok = true;                         // open answer
  std::deque<platform::display_event> events;  // events handed out
};

// A private configuration: XDG_CONFIG_HOME points at a fresh folder whose
// talvek/TALVEK.INI holds the given text.
class config_folder {
 public:
  config_folder() {
    dir_ = std::filesystem::temp_directory_path() /
           ("torvelin-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(dir_ / "talvek");
    std::filesystem::create_directories(dir_ / "data");
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    // A data root of its own without a shipped TALVEK.INI: keys the test's
    // file lacks take their defaults, not the shipped values.
    platform::config_set_data_root((dir_ / "data").string());
  }
  ~config_folder() {
    platform::config_set_data_root("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void write_ini(const std::string& text) const {
    std::ofstream(dir_ / "talvek" / "TALVEK.INI", std::ios::binary) << text;
  }
  void remove_ini() const { std::filesystem::remove(dir_ / "talvek" / "TALVEK.INI"); }
  std::filesystem::path path() const { return dir_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dir_;
};

// Row (1-based, absolute) of the grid as text, trailing blanks removed.
inline std::string grid_row_text(int row) {
  std::string s(
      reinterpret_cast<const char*>(console::console_chars() + (row - 1) * console::screen_columns),
      console::screen_columns);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Everything queued, drained.
inline std::vector<int> drain_keys() {
  std::vector<int> out;
  while (console::key_queue_count() > 0) out.push_back(console::wait_key());
  return out;
}

// A created console on a recording display, with an empty user TALVEK.INI
// (so every screen setting takes its default) unless the test writes one.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::console_shutdown();
    console::set_console_exit_hook(&throwing_exit);
    platform::clock_set_virtual(true);
    config.write_ini("");
    auto d = std::make_unique<recording_display>();
    display = d.get();
    console::console_use_backend(std::move(d));
  }
  void TearDown() override { console::console_shutdown(); }

  // Creates the console (reads the settings of the user file).
  void create() { console::ensure_console(); }

  void write(const std::string& s) { console::console_write(s.data(), s.size()); }

  config_folder config;
  recording_display* display = nullptr;
};
