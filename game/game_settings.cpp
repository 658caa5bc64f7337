// game_settings: the game's own keys of TALVEK.INI (see game_settings.h).
#include "game/game_settings.h"

#include <cctype>
#include <string>

#include "engine/defs.h"
#include "platform/config.h"
#include "platform/profile.h"

namespace game {

namespace {

// The value of a key of the family file in use, lower case, blanks
// trimmed; empty when absent.
std::string setting(const char* section, const char* key) {
  const std::string path = family_config_path();
  std::string value;
  if (path.empty() || !profile_find(path, section, key, value)) return "";
  std::string out;
  for (char c : value) {
    if (c != ' ' && c != '\t')
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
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

}  // namespace game
