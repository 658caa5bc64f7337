// game_settings: the game's own keys of TALVEK.INI (see game_settings.h).
#include "game/game_settings.h"

#include <string>

#include "engine/defs.h"
#include "engine/search.h"
#include "platform/config.h"
#include "platform/profile.h"
#include "platform/regular_file.h"
#include "platform/text.h"

namespace game {

namespace {

// The family file in use and the shipped file behind it, each read whole
// once for a group of keys (a board drawn reads seven).
struct family_texts {
  std::string in_use;   // the family file in use; empty when there is none
  std::string shipped;  // the shipped file, when it is not the one in use
};

std::string whole_file(const std::string& path) {
  std::string text;
  const platform::regular_file_result r =
      platform::read_regular_file(path, platform::profile_max_bytes, text);
  return r == platform::regular_file_result::ok || r == platform::regular_file_result::too_large
             ? text
             : "";
}

family_texts read_family_texts() {
  family_texts t;
  const std::string path = platform::family_config_path();
  if (path.empty()) return t;
  t.in_use = whole_file(path);
  const std::string shipped = platform::shipped_family_path();
  if (!shipped.empty() && shipped != path) t.shipped = whole_file(shipped);
  return t;
}

// The value of a key of the family file, or of the shipped file when the
// family file lacks it: lower case, blanks removed; empty when absent.
std::string setting(const family_texts& t, const char* section, const char* key) {
  std::string value;
  if (!platform::profile_find_in_text(t.in_use, section, key, value) &&
      !platform::profile_find_in_text(t.shipped, section, key, value))
    return "";
  std::string out;
  for (char c : value) {
    if (c != ' ' && c != '\t') out += platform::lower_char(c);
  }
  return out;
}

std::string setting(const char* section, const char* key) {
  return setting(read_family_texts(), section, key);
}

bool flag_on(const family_texts& t, const char* section, const char* key) {
  const std::string v = setting(t, section, key);
  return v == "s" || v == "sim";
}

bool flag_on(const char* section, const char* key) {
  return flag_on(read_family_texts(), section, key);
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
int colour_setting(const family_texts& t, const char* key, int fallback) {
  const std::string v = setting(t, "VIDEO", key);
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
  const family_texts t = read_family_texts();
  board_colours c;
  c.light_square = colour_setting(t, "CORCASACLARA", c.light_square);
  c.dark_square = colour_setting(t, "CORCASAESCURA", c.dark_square);
  c.white_piece = colour_setting(t, "CORPECABRANCA", c.white_piece);
  c.black_piece = colour_setting(t, "CORPECAPRETA", c.black_piece);
  c.piece_back = colour_setting(t, "FUNDOPECA", c.piece_back);
  c.cursor_back = colour_setting(t, "CURSORFUNDO", c.cursor_back);
  c.cursor_fore = colour_setting(t, "CURSORLETRA", c.cursor_fore);
  return c;
}

prompt_colours prompt_colour_settings() {
  const family_texts t = read_family_texts();
  prompt_colours c;
  c.back = colour_setting(t, "PROMPTFUNDO", c.back);
  c.fore = colour_setting(t, "PROMPTLETRA", c.fore);
  return c;
}

bool board_from_blacks_side() {
  return flag_on("VIDEO", "TABULEIROPRETAS");
}

bool strict_confirmations() {
  return setting("XADREZ", "CONFIRMACAO") == "estrita";
}

bool new_game_offered() {
  return flag_on("XADREZ", "NOVAPARTIDA");
}

engine::search_rules search_rule_settings() {
  const family_texts t = read_family_texts();
  engine::search_rules rules;
  rules.repetition_draw = flag_on(t, "XADREZ", "REPETICAOEMPATE");
  rules.shorter_gain = flag_on(t, "XADREZ", "GANHORAPIDO");
  return rules;
}

}  // namespace game
