// game_settings: the game's own keys of TALVEK.INI (see game_settings.h).
#include "game/game_settings.h"

#include <string>

#include "engine/defs.h"
#include "engine/search.h"
#include "platform/config.h"
#include "platform/text.h"

namespace game {

namespace {

// The value of a key of the family file, or of the shipped file when the
// family file lacks it: lower case, blanks removed; empty when absent.
std::string setting(const char* section, const char* key) {
  std::string value;
  if (!platform::find_family_setting(section, key, value)) return "";
  std::string out;
  for (char c : value) {
    if (c != ' ' && c != '\t') out += platform::lower_char(c);
  }
  return out;
}

bool flag_on(const char* section, const char* key) {
  const std::string v = setting(section, key);
  return v == "s" || v == "sim";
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
int colour_setting(const char* key, int fallback) {
  const std::string v = setting("VIDEO", key);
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
  board_colours c;
  c.light_square = colour_setting("CORCASACLARA", c.light_square);
  c.dark_square = colour_setting("CORCASAESCURA", c.dark_square);
  c.white_piece = colour_setting("CORPECABRANCA", c.white_piece);
  c.black_piece = colour_setting("CORPECAPRETA", c.black_piece);
  c.piece_back = colour_setting("FUNDOPECA", c.piece_back);
  c.cursor_back = colour_setting("CURSORFUNDO", c.cursor_back);
  c.cursor_fore = colour_setting("CURSORLETRA", c.cursor_fore);
  return c;
}

prompt_colours prompt_colour_settings() {
  prompt_colours c;
  c.back = colour_setting("PROMPTFUNDO", c.back);
  c.fore = colour_setting("PROMPTLETRA", c.fore);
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
  engine::search_rules rules;
  rules.repetition_draw = flag_on("XADREZ", "REPETICAOEMPATE");
  rules.shorter_gain = flag_on("XADREZ", "GANHORAPIDO");
  return rules;
}

}  // namespace game
