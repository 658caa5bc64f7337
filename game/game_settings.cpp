// game_settings: the game's own keys of TALVEK.INI (see game_settings.h).
#include "game/game_settings.h"

#include <string>

#include "engine/defs.h"
#include "platform/config.h"
#include "platform/profile.h"
#include "platform/regular_file.h"
#include "platform/text.h"

namespace game {

namespace {

// The family file in use, read whole; empty when there is none.
std::string family_text() {
  const std::string path = platform::family_config_path();
  std::string text;
  if (path.empty()) return "";
  const platform::regular_file_result r =
      platform::read_regular_file(path, platform::profile_max_bytes, text);
  return r == platform::regular_file_result::ok || r == platform::regular_file_result::too_large
             ? text
             : "";
}

// The value of a key in the family file's text, lower case, blanks
// trimmed; empty when absent.
std::string setting_in(const std::string& text, const char* section, const char* key) {
  std::string value;
  if (!platform::profile_find_in_text(text, section, key, value)) return "";
  std::string out;
  for (char c : value) {
    if (c != ' ' && c != '\t') out += platform::lower_char(c);
  }
  return out;
}

std::string setting(const char* section, const char* key) {
  return setting_in(family_text(), section, key);
}

}  // namespace

bool partner_chosen() {
  const std::string v = setting("XADREZ", "COMPUTADOR");
  return v == "pretas" || v == "brancas" || v == "nenhum";
}

int partner_side() {
  const std::string v = setting("XADREZ", "COMPUTADOR");
  if (v == "pretas") return engine::black;
  if (v == "brancas") return engine::white;
  return engine::empty;
}

namespace {

// A colour code key: its value when it is a number 0 ... 15, else fallback.
int colour_setting(const std::string& text, const char* key, int fallback) {
  const std::string v = setting_in(text, "VIDEO", key);
  if (v.empty() || v.size() > 2) return fallback;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return fallback;
    n = n * 10 + (c - '0');
  }
  return n <= 15 ? n : fallback;
}

}  // namespace

board_colours board_colour_settings() {
  const std::string text = family_text();  // one read for all the keys
  board_colours c;
  c.light_square = colour_setting(text, "CORCASACLARA", c.light_square);
  c.dark_square = colour_setting(text, "CORCASAESCURA", c.dark_square);
  c.white_piece = colour_setting(text, "CORPECABRANCA", c.white_piece);
  c.black_piece = colour_setting(text, "CORPECAPRETA", c.black_piece);
  c.piece_back = colour_setting(text, "FUNDOPECA", c.piece_back);
  c.cursor_back = colour_setting(text, "CURSORFUNDO", c.cursor_back);
  c.cursor_fore = colour_setting(text, "CURSORLETRA", c.cursor_fore);
  return c;
}

prompt_colours prompt_colour_settings() {
  const std::string text = family_text();
  prompt_colours c;
  c.back = colour_setting(text, "PROMPTFUNDO", c.back);
  c.fore = colour_setting(text, "PROMPTLETRA", c.fore);
  return c;
}

bool board_from_blacks_side() {
  const std::string v = setting("VIDEO", "TABULEIROPRETAS");
  return v == "s" || v == "sim";
}

}  // namespace game
