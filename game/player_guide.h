// player_guide: the tables of the player's guide (docs/guia.md) drawn from
// the program's own tables: the keys of the move prompt, the board cursor
// and the line editor, the menu items and the command-line options. The
// guide holds each table between the lines
//   <!-- tabela: NAME -->   and   <!-- fim da tabela -->
// and a test checks that it is exactly what guide_tables gives, so that a
// key or option added to the program without a line in the guide fails.
#pragma once

#include <string>
#include <vector>

namespace game {

// One table of the guide.
struct guide_table {
  std::string name;      // the NAME of its markers
  std::string markdown;  // the table, UTF-8, one line per row, ending in "\n"
};

// Every table, in the order of the guide.
std::vector<guide_table> guide_tables();

// The text between the markers of the named table in a guide; "" when the
// guide has no such table.
std::string guide_table_in(const std::string& guide, const std::string& name);

}  // namespace game
