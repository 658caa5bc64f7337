// The headless display backend (see display_headless.h).
#include "platform/display_headless.h"

#include <atomic>

#include "platform/clock.h"

namespace platform {

namespace {
class headless_display final : public display_backend {
 public:
  const char* name() const override { return "headless"; }
  bool work_area(int&, int&) override { return false; }
  bool open(const display_settings&, std::string*) override {
    clock_set_virtual(true);
    return true;
  }
  void close() override {}
  void set_colour_map(const uint8_t*) override {}
  void draw_span(int, int, int, const uint8_t*, const uint8_t*) override {}
  void present() override {}
  void set_caret(bool, int, int) override {}
  void set_caption(const std::string&) override {}
  // It has no screen to magnify, but answers as the window does, so that a
  // script hears what a player at the window hears.
  bool set_cursor_magnifier(bool, int, int) override { return true; }
  bool has_focus() override { return true; }
  bool is_active_window() override { return true; }
  bool can_report_key_up() override { return true; }
  void beep() override {}
  bool clipboard_put(const std::string&) override { return false; }
  bool clipboard_get(std::string&, bool&) override { return false; }
  bool message_box(const std::string&, const std::string&) override { return false; }
  bool poll_event(display_event& event) override { return take_wake(event); }
  bool wait_event(display_event& event, int timeout_ms) override {
    if (take_wake(event)) return true;
    // Nothing can arrive: the time simply passes.
    clock_sleep_ms(timeout_ms);
    return false;
  }
  void wake() override { woken = true; }

 private:
  bool take_wake(display_event& event) {
    if (!woken.exchange(false)) return false;
    event = display_event{};
    event.type = display_event_type::wake;
    return true;
  }
  std::atomic<bool> woken{false};  // wake() was called since the last event
};
}  // namespace

std::unique_ptr<display_backend> display_headless_create() {
  return std::make_unique<headless_display>();
}

}  // namespace platform
