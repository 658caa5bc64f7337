// The terminal display backend (see display_terminal.h).
//
// Input: ncurses in raw mode without its own key decoding (keypad off), so
// getch hands over the bytes the terminal sends (and KEY_RESIZE); the bytes
// collect in a buffer that keymap_term_decode turns into events. A lone ESC
// waits up to esc_wait_ms for the rest of a sequence. Waits use poll() on the
// terminal and on a pipe that wake() and the quit signals write to.
#include "platform/display_terminal.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "platform/keymap_term.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr int esc_wait_ms = 30;

// The note shown below the grid (UTF-8), when the terminal has a 26th row.
constexpr const char* key_up_note =
    "Terminal: sem aviso de tecla solta; acordes braille n\xc3\xa3o funcionam aqui.";

// ANSI colours of the palette on 16- and 8-colour terminals: the palette is in
// the PC order (blue before red), ANSI has red first; dark and light stay apart.
constexpr int ansi16_of_palette[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Signal handling state, shared with the handlers (async-signal-safe only).
std::atomic<int> wake_write_fd{-1};       // write end of the wake pipe
std::atomic<bool> quit_signalled{false};  // SIGTERM, SIGHUP or SIGINT arrived

void on_quit_signal(int) {
  quit_signalled = true;
  int fd = wake_write_fd.load();
  if (fd >= 0) {
    char c = 'q';
    ssize_t ignored = write(fd, &c, 1);
    (void)ignored;
  }
}

class terminal_display;
terminal_display* open_display = nullptr;  // the open backend, for the exit hook
void restore_at_exit();

class terminal_display final : public display_backend {
 public:
  ~terminal_display() override { close(); }

  const char* name() const override { return "terminal"; }
  bool work_area(int&, int&) override { return false; }

  bool open(const display_settings& settings, std::string* why) override {
    if (screen_ != nullptr) return true;
    ensure_utf8_locale();
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      if (why) *why = "the terminal cannot be used (TERM=" + env("TERM") + ")";
      return false;
    }
    set_term(screen_);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    if (has_colors()) {
      start_color();
      colours_ = COLORS;
    }
    curs_set(0);
    int fds[2];
    if (pipe(fds) == 0) {
      fcntl(fds[0], F_SETFL, O_NONBLOCK);
      fcntl(fds[1], F_SETFL, O_NONBLOCK);
      wake_read_ = fds[0];
      wake_write_fd = fds[1];
    }
    quit_signalled = false;
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, &old_term_);
    sigaction(SIGHUP, &sa, &old_hup_);
    sigaction(SIGINT, &sa, &old_int_);
    open_display = this;
    static bool hooked = false;
    if (!hooked) hooked = std::atexit(restore_at_exit) == 0;
    std::fputs("\033[?1004h", stdout);  // focus reports, where the terminal has them
    if (has_title()) std::fputs("\033[22;0t", stdout);  // keep the user's title
    std::fflush(stdout);
    set_caption(settings.caption);
    repaint_all();
    return true;
  }

  void close() override {
    if (screen_ == nullptr) return;
    std::fputs("\033[?1004l", stdout);
    if (has_title()) std::fputs("\033[23;0t", stdout);  // and give it back
    std::fflush(stdout);
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGHUP, &old_hup_, nullptr);
    sigaction(SIGINT, &old_int_, nullptr);
    int w = wake_write_fd.exchange(-1);
    if (w >= 0) ::close(w);
    if (wake_read_ >= 0) ::close(wake_read_);
    wake_read_ = -1;
    if (open_display == this) open_display = nullptr;
  }

  void set_colour_map(const uint8_t palette_index[16]) override {
    std::memcpy(colour_map_, palette_index, sizeof colour_map_);
    if (screen_ != nullptr) repaint_all();
  }

  void draw_span(int row, int first, int end, const uint8_t* chars, const uint8_t* attrs) override {
    if (row < 0 || row >= display_rows || first < 0 || end > display_columns) return;
    for (int c = first; c < end; ++c) {
      chars_[row][c] = chars[c - first];
      attrs_[row][c] = attrs[c - first];
      if (screen_ != nullptr) draw_cell(row, c);
    }
  }

  void present() override {
    if (screen_ == nullptr) return;
    // A terminal of fewer than 25 rows shows the part of the grid that holds
    // the caret.
    int shown = visible_rows();
    int top = top_;
    if (caret_visible_ && caret_row_ < top) top = caret_row_;
    if (caret_visible_ && caret_row_ >= top + shown) top = caret_row_ - shown + 1;
    top = std::clamp(top, 0, display_rows - shown);
    if (top != top_) {
      top_ = top;
      draw_all();
    }
    if (caret_visible_ && caret_row_ - top_ < LINES && caret_column_ < COLS) {
      curs_set(1);
      move(caret_row_ - top_, caret_column_);
    } else {
      curs_set(0);
    }
    refresh();
  }

  void set_caret(bool visible, int column, int row) override {
    caret_visible_ = visible;
    caret_column_ = column;
    caret_row_ = row;
    present();
  }

  void set_caption(const std::string& caption) override {
    if (screen_ == nullptr || !has_title()) return;
    std::string title = w1252_to_utf8(caption);
    for (char& c : title) {
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    std::fprintf(stdout, "\033]0;%s\007", title.c_str());
    std::fflush(stdout);
  }

  // A terminal's text is as large as the terminal makes it.
  bool set_cursor_magnifier(bool, int, int) override { return false; }

  bool has_focus() override { return focus_; }
  bool is_active_window() override { return focus_; }
  bool can_report_key_up() override { return false; }
  void beep() override {
    if (screen_ != nullptr) ::beep();
  }
  bool clipboard_put(const std::string&) override { return false; }
  bool clipboard_get(std::string&, bool&) override { return false; }
  bool message_box(const std::string&, const std::string&) override { return false; }

  bool poll_event(display_event& event) override { return wait_event(event, 0); }

  bool wait_event(display_event& event, int timeout_ms) override {
    if (take(event)) return true;
    if (screen_ == nullptr) return false;
    read_input();
    decode(false);
    if (take(event)) return true;
    if (!input_.empty()) {
      // The start of a sequence: give the terminal a moment for the rest.
      wait_readable(esc_wait_ms);
      read_input();
      decode(true);
      return take(event);
    }
    if (timeout_ms > 0 && wait_readable(timeout_ms)) {
      read_input();
      decode(false);
      if (!input_.empty()) {
        wait_readable(esc_wait_ms);
        read_input();
        decode(true);
      }
    }
    return take(event);
  }

  void wake() override {
    int fd = wake_write_fd.load();
    if (fd >= 0) {
      char c = 'w';
      ssize_t ignored = write(fd, &c, 1);
      (void)ignored;
    }
  }

 private:
  static std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
  }

  static void ensure_utf8_locale() {
    // Only the character type: numbers keep being read and written the C way.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
      std::setlocale(LC_CTYPE, "C.UTF-8");
    }
  }

  static bool has_title() {
    std::string term = env("TERM");
    for (const char* prefix : {"xterm", "rxvt", "screen", "tmux", "alacritty", "foot", "kitty"}) {
      if (term.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  // Takes a decoded event, or the quit request of a signal.
  bool take(display_event& event) {
    if (quit_signalled.exchange(false)) {
      event = display_event{};
      event.type = display_event_type::quit_requested;
      return true;
    }
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
  }

  // Waits until the terminal or the wake pipe has something; true if it has.
  bool wait_readable(int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    int n = ::poll(fds, wake_read_ >= 0 ? 2 : 1, timeout_ms);
    // A terminal that went away without a hang-up signal (it was not this
    // program's controlling terminal) would answer every poll at once, and
    // no key could ever come: a quit request.
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) quit_signalled = true;
    return n > 0;
  }

  void read_input() {
    if (wake_read_ >= 0) {
      char buf[64];
      bool woken = false;
      while (read(wake_read_, buf, sizeof buf) > 0) woken = true;
      if (woken && !quit_signalled) {
        display_event e;
        e.type = display_event_type::wake;
        events_.push_back(e);
      }
    }
    for (int c = getch(); c != ERR; c = getch()) {
      if (c == KEY_RESIZE) {
        repaint_all();
      } else if (c >= 0 && c <= 255) {
        input_.push_back(static_cast<std::uint8_t>(c));
      }
    }
  }

  void decode(bool final) {
    std::vector<display_event> out;
    std::size_t at = 0;
    while (at < input_.size()) {
      std::size_t used = keymap_term_decode(input_.data() + at, input_.size() - at, !final, out);
      if (used == 0) break;
      at += used;
    }
    input_.erase(input_.begin(), input_.begin() + static_cast<long>(at));
    for (const display_event& e : out) {
      if (e.type == display_event_type::focus_gained) focus_ = true;
      if (e.type == display_event_type::focus_lost) focus_ = false;
      events_.push_back(e);
    }
  }

  // The colour pair of terminal colours (fg, bg), made on first use.
  int pair_of(int fg, int bg) {
    auto found = pairs_.find({fg, bg});
    if (found != pairs_.end()) return found->second;
    int pair = static_cast<int>(pairs_.size()) + 1;
    if (pair >= COLOR_PAIRS || init_pair(static_cast<short>(pair), static_cast<short>(fg),
                                         static_cast<short>(bg)) == ERR) {
      pair = 0;
    }
    pairs_[{fg, bg}] = pair;
    return pair;
  }

  int palette_of(int code) const {
    int m = colour_map_[code & 0x0F];
    return m <= 15 ? m : 0;
  }

  int visible_rows() const { return std::clamp(LINES, 1, display_rows); }

  void draw_cell(int row, int column) {
    if (row < top_ || row - top_ >= LINES || column >= COLS) return;
    std::uint8_t ch = chars_[row][column];
    std::uint32_t cp = ch < 32 ? ' ' : w1252_to_codepoint(ch);
    if (cp >= 0x80 && cp < 0xA0) cp = ' ';
    wchar_t text[2] = {static_cast<wchar_t>(cp), 0};
    std::uint8_t attr = attrs_[row][column];
    attr_t look = A_NORMAL;
    int pair = 0;
    if (colours_ >= 8) {
      bool bold_fg = false, bold_bg = false;
      int fg = terminal_colour_of(palette_of(attr & 0x0F), colours_, bold_fg);
      int bg = terminal_colour_of(palette_of(attr >> 4), colours_, bold_bg);
      if (bold_fg) look |= A_BOLD;
      pair = pair_of(fg, bg);
    } else if (palette_of(attr >> 4) > palette_of(attr & 0x0F)) {
      look |= A_REVERSE;
    }
    cchar_t cell;
    setcchar(&cell, text, look, static_cast<short>(pair), nullptr);
    mvadd_wch(row - top_, column, &cell);
  }

  void draw_all() {
    erase();
    for (int r = 0; r < display_rows; ++r) {
      for (int c = 0; c < display_columns; ++c) draw_cell(r, c);
    }
    if (LINES > display_rows) mvaddstr(display_rows, 0, key_up_note);
  }

  void repaint_all() {
    if (screen_ == nullptr) return;
    top_ = std::clamp(top_, 0, display_rows - visible_rows());
    draw_all();
    present();
  }

  SCREEN* screen_ = nullptr;                  // the ncurses screen while open
  int colours_ = 0;                           // colours of the terminal (0: none)
  std::map<std::pair<int, int>, int> pairs_;  // colour pairs made so far
  std::uint8_t colour_map_[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                  8, 9, 10, 11, 12, 13, 14, 15};  // code -> palette index
  std::uint8_t chars_[display_rows][display_columns] = {};        // the grid's characters
  std::uint8_t attrs_[display_rows][display_columns] = {};        // ... and attributes
  int top_ = 0;                 // grid row on the terminal's first row (fewer than 25 rows)
  bool caret_visible_ = false;  // caret shown
  int caret_column_ = 0, caret_row_ = 0;  // caret cell
  bool focus_ = true;                     // the terminal has the focus
  std::vector<std::uint8_t> input_;       // bytes read, not yet decoded
  std::deque<display_event> events_;      // events decoded, not yet taken
  int wake_read_ = -1;                    // read end of the wake pipe
  struct sigaction old_term_ {};          // SIGTERM handling before open
  struct sigaction old_hup_ {};           // SIGHUP handling before open
  struct sigaction old_int_ {};           // SIGINT handling before open
};

void restore_at_exit() {
  if (open_display != nullptr) open_display->close();
}

}  // namespace

int terminal_colour_of(int palette_index, int colours, bool& bold) {
  bold = false;
  if (palette_index < 0 || palette_index > 15) palette_index = 0;
  if (colours >= 256) {
    const rgb_colour& want = display_palette[palette_index];
    static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    int best = 16;
    long best_distance = -1;
    auto consider = [&](int index, int r, int g, int b) {
      long d =
          (r - want.r) * (r - want.r) + (g - want.g) * (g - want.g) + (b - want.b) * (b - want.b);
      if (best_distance < 0 || d < best_distance) {
        best = index;
        best_distance = d;
      }
    };
    for (int i = 0; i < 216; ++i)
      consider(16 + i, levels[i / 36], levels[(i / 6) % 6], levels[i % 6]);
    for (int i = 0; i < 24; ++i) consider(232 + i, 8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
    return best;
  }
  int ansi = ansi16_of_palette[palette_index];
  if (colours >= 16) return ansi;
  bold = ansi >= 8;
  return ansi & 7;
}

bool terminal_display_size(int& columns, int& rows) {
  if (open_display == nullptr) return false;
  columns = COLS;
  rows = LINES;
  return true;
}

std::unique_ptr<display_backend> display_terminal_create(std::string* why) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (why) *why = "the standard input and output are not a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    if (why) *why = "the terminal type (TERM) is not set or cannot draw";
    return nullptr;
  }
  return std::make_unique<terminal_display>();
}

}  // namespace platform
