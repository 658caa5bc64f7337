// torvelin-tool guide-tables: prints the tables of the player's guide
// (docs/guia.md) as the program holds them, each between its markers, to be
// pasted into the guide when a key, menu item or option is added.
#include <cstdio>
#include <string>
#include <vector>

#include "game/player_guide.h"
#include "tools/tool_registry.h"

namespace {

int run_guide_tables(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "guide-tables takes no arguments\n");
    return 2;
  }
  for (const game::guide_table& t : game::guide_tables()) {
    std::printf("<!-- tabela: %s -->\n%s<!-- fim da tabela -->\n\n", t.name.c_str(),
                t.markdown.c_str());
  }
  return 0;
}

}  // namespace

TOOL_COMMAND("guide-tables", "guide-tables  (the tables of docs/guia.md, from the program)",
             run_guide_tables);
