// Fuzz target: a TALVEK.INI. Every setting the program reads is looked up in
// it, the screen settings are taken from it, and values with "@" expanded.
#include <string>

#include "console/screen_settings.h"
#include "platform/config.h"
#include "platform/profile.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(talvek_ini) {
  // start_console makes the scratch config/talvek folder and points XDG_CONFIG_HOME at it, so it
  // must run before the input is written there as TALVEK.INI, or the write has no folder to go
  // into.
  fuzz::start_console();
  const std::string text = fuzz::text_of(data, size);
  fuzz::scratch_file("config/talvek/TALVEK.INI", data, size);
  const char* const keys[][2] = {
      {"VIDEO", "TABCORES"},     {"VIDEO", "CORFUNDO"},     {"VIDEO", "CORLETRA"},
      {"VIDEO", "AMPLIF"},       {"VIDEO", "LARGURALETRA"}, {"VIDEO", "ALTURALETRA"},
      {"BRAILLE", "MODO"},       {"TALVEK", "PGMTALVEK"},   {"TRADUTOR", "VELOCIDADE"},
      {"TRADUTOR", "dirLetras"}, {"SERVFALA", "TIPOSAPI"},  {"SINTETIZADOR", "INTERPAL3"},
  };
  for (const auto& k : keys) {
    std::string value;
    // The value found straight in the text is capped at profile_value_max, however long the line
    // in the file.
    if (platform::profile_find_in_text(text, k[0], k[1], value))
      fuzz::require(value.size() <= platform::profile_value_max,
                    "a value longer than the profile's most");
    // The settings read through the configuration are discarded; only a sanitizer report or an
    // abort inside them counts.
    platform::read_family_setting(k[0], k[1]);
    platform::read_user_setting(k[0], k[1], "");
  }
  // Whatever the file says, the screen settings must come out in range: font sizes
  // 1..max_font_pixels, magnifier 1..7.
  const console::screen_settings s = console::load_screen_settings(1024, 734);
  fuzz::require(s.font_width >= 1 && s.font_width <= console::max_font_pixels,
                "font width out of range");
  fuzz::require(s.font_height >= 1 && s.font_height <= console::max_font_pixels,
                "font height out of range");
  fuzz::require(s.magnifier_factor >= 1 && s.magnifier_factor <= 7, "magnifier out of range");
}
