// player_guide: the guide's tables from the program's tables (see
// player_guide.h).
#include "game/player_guide.h"

#include <span>
#include <vector>

#include "console/keyboard.h"
#include "dialogs/line_editor.h"
#include "game/board_questions.h"
#include "game/board_view.h"
#include "game/menu.h"
#include "platform/cmdline.h"
#include "platform/text.h"

namespace game {

namespace {

// Builds a Markdown table with one row per key.
std::string key_table(std::span<const console::key_help> keys) {
  std::string t = "| Tecla | O que faz |\n|---|---|\n";
  for (const console::key_help& k : keys) t += std::string("| ") + k.key + " | " + k.what + " |\n";
  return t;
}

// The prompt's keys the guide lists (typed moves are told in its text).
std::vector<console::key_help> prompt_rows() {
  std::vector<console::key_help> rows;
  for (const prompt_key& k : prompt_keys) {
    // Prompt keys whose key text is null are left out of the table.
    if (k.key.key != nullptr) rows.push_back(k.key);
  }
  return rows;
}

// "  T - Informar tempo de jogo" becomes "| T | Informar tempo de jogo |".
std::string menu_table() {
  std::string t = "| Letra | Item do menu |\n|---|---|\n";
  for (const std::string& item : menu_item_texts()) {
    // Items are converted from Windows-1252 to UTF-8 before they are split.
    const std::string text = platform::w1252_to_utf8(item);
    const size_t dash = text.find(" - ");
    const size_t start = text.find_first_not_of(' ');
    // "  T - Informar tempo" has its text start at 2 and the dash at 3, giving "T" in the first
    // column; an item with no " - ", or whose text starts after the dash, goes whole into the
    // second column.
    if (dash == std::string::npos || start == std::string::npos || start > dash) {
      t += "| | " + text + " |\n";
    } else {
      t += "| " + text.substr(start, dash - start) + " | " + text.substr(dash + 3) + " |\n";
    }
  }
  return t;
}

std::string option_table() {
  std::string t = "| Opção | O que faz |\n|---|---|\n";
  for (const platform::option_line& o : platform::option_lines()) {
    // The value, when it is not empty, follows the option's name after a space inside the code
    // span.
    t += std::string("| `") + o.name + (*o.value_pt ? std::string(" ") + o.value_pt : "") + "` | " +
         o.portuguese + " |\n";
  }
  return t;
}

}  // namespace

// The names are the ones guide_table_in looks for in the guide's "tabela:" markers.
std::vector<guide_table> guide_tables() {
  return {
      {"opcoes", option_table()},
      {"lance", key_table(prompt_rows())},
      {"cursor", key_table(board_cursor_keys())},
      {"menu", menu_table()},
      {"editor", key_table(dialogs::line_editor_keys())},
  };
}

std::string guide_table_in(const std::string& guide, const std::string& name) {
  // The opening marker includes its newline, so the table returned starts on the line after it;
  // either marker missing gives an empty string.
  const std::string open = "<!-- tabela: " + name + " -->\n";
  const std::string close = "<!-- fim da tabela -->";
  const size_t start = guide.find(open);
  if (start == std::string::npos) return "";
  const size_t body = start + open.size();
  const size_t end = guide.find(close, body);
  if (end == std::string::npos) return "";
  return guide.substr(body, end - body);
}

}  // namespace game
