// screen_settings: the screen settings of the family configuration file
// (see screen_settings.h).
#include "console/screen_settings.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "console/console_state.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/keyscript.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace console {

namespace detail {

screen_settings default_screen_settings() {
  screen_settings s{};
  for (int i = 0; i < 16; ++i) s.colour_map[i] = static_cast<uint8_t>(i);
  s.first_attribute = 0x07;
  s.magnifier_factor = 2;
  s.font_width = 13;
  s.font_height = 28;
  s.width_follows_window = false;
  s.height_follows_window = false;
  return s;
}

}  // namespace detail

using namespace detail;

namespace {

// stops at the first other character. complete: the whole text was a number.
int leading_int(const std::string& s, bool& complete) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (v < 100000000000LL) v = v * 10 + (s[i] - '0');
    ++i;
    ++digits;
  }
  complete = digits > 0 && i == s.size();
  v = std::clamp(v, -2147483647LL, 2147483647LL);
  return static_cast<int>(negative ? -v : v);
}

int leading_int(const std::string& s) {
  bool complete;
  return leading_int(s, complete);
}

// A screen setting as GetPrivateProfileString returns it: the value when the
// key is present, else the default; cut to max characters.
std::string setting(const char* section, const char* key, const std::string& fallback,
                    size_t max = 80) {
  std::string v;
  if (!platform::find_family_setting(section, key, v)) v = fallback;
  if (v.size() > max) v.resize(max);
  return v;
}

uint8_t upper_first(const std::string& s) {
  if (s.empty()) return 0;
  return platform::upper_char(static_cast<uint8_t>(s[0]));
}

}  // namespace

// ---------------------------------------------------------------------------
// Screen settings.

screen_settings load_screen_settings(int work_width, int work_height) {
  screen_settings s{};
  for (int i = 0; i < 16; ++i) s.colour_map[i] = static_cast<uint8_t>(i);
  s.colours_fixed = false;
  s.scroll_by_pixel_copy = false;
  s.start_maximised = false;
  int background = 0, foreground = 7;
  s.braille_mode = 0;
  s.magnifier_factor = 2;

  std::string v = setting("VIDEO", "TABCORES", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
  if (!v.empty()) {
    std::string rest = v + ",";
    for (int i = 0; i < 16; ++i) {
      const size_t p = rest.find(',');
      if (p == std::string::npos) break;
      const std::string entry = trim_blanks(rest).substr(0, p);
      bool complete;
      s.colour_map[i] = static_cast<uint8_t>(leading_int(entry, complete) & 0xFF);
      if (!complete) break;
      rest = rest.substr(p + 1);
    }
  }
  v = setting("VIDEO", "CORESFIXAS", "N");
  if (!v.empty()) s.colours_fixed = upper_first(v) == 'S';
  v = setting("VIDEO", "LENTO", "N");
  if (!v.empty()) s.scroll_by_pixel_copy = upper_first(v) == 'S';
  v = setting("VIDEO", "CORFUNDO", "0");
  if (!v.empty()) background = leading_int(v);
  v = setting("VIDEO", "CORLETRA", "15");
  if (!v.empty()) foreground = leading_int(v);
  s.first_attribute = static_cast<uint8_t>(((background * 16) & 0xFF) | (foreground & 0xFF));
  v = setting("BRAILLE", "MODO", "0");
  if (!v.empty()) s.braille_mode = static_cast<uint8_t>(v[0]) & 3;
  v = setting("VIDEO", "AMPLIF", "2", 1);
  if (!v.empty()) s.magnifier_factor = static_cast<uint8_t>(v[0]) & 7;
  if (s.magnifier_factor == 0) s.magnifier_factor = 2;
  s.font_name = setting("VIDEO", "FONTE", "Lucida Console");
  // A size below one pixel (0, negative, not a number) would leave no cell
  // to draw or measure: the size from the work area is taken instead.
  const int fit_width = std::max(1, static_cast<int>(std::nearbyint(work_width / 1024.0 * 13)));
  const int fit_height = std::max(1, static_cast<int>(std::nearbyint(work_height / 734.0 * 28)));
  // A size beyond max_font_pixels is taken as that size (a grid of 80 x 25
  // such cells is already larger than any screen).
  // A size from the work area is only the first: it follows the window.
  v = setting("VIDEO", "LARGURALETRA", "");
  s.font_width = !v.empty() ? leading_int(v) : fit_width;
  s.width_follows_window = v.empty() || s.font_width < 1;
  if (s.font_width < 1) s.font_width = fit_width;
  s.font_width = std::min(s.font_width, max_font_pixels);
  v = setting("VIDEO", "ALTURALETRA", "");
  s.font_height = !v.empty() ? leading_int(v) : fit_height;
  s.height_follows_window = v.empty() || s.font_height < 1;
  if (s.font_height < 1) s.font_height = fit_height;
  s.font_height = std::min(s.font_height, max_font_pixels);
  v = setting("VIDEO", "CANTOTELA", "SIM");
  if (!v.empty()) s.start_maximised = !(v.size() >= 2 && upper_first(v.substr(1)) == 'S');
  return s;
}

const screen_settings& current_screen_settings() {
  return state.settings;
}

}  // namespace console
