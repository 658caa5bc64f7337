// The player's guide (docs/guia.md) against the program's own tables: every
// table of keys, the menu and the options is exactly what the program holds,
// so a key added without its line in the guide fails here. The manual pages
// and --help say the same about every option.
#include "game/player_guide.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/cmdline.h"

namespace {

std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(TORVELIN_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlayerGuide, EveryTableIsTheProgramsOwn) {
  const std::string guide = read_source("docs/guia.md");
  ASSERT_FALSE(guide.empty());
  for (const game::guide_table& t : game::guide_tables()) {
    EXPECT_EQ(game::guide_table_in(guide, t.name), t.markdown)
        << "docs/guia.md: the table \"" << t.name
        << "\" should read, between\n<!-- tabela: " << t.name
        << " -->\nand <!-- fim da tabela -->:\n"
        << t.markdown;
  }
}

TEST(PlayerGuide, TheMarkersAreFound) {
  const std::string guide = "a\n<!-- tabela: x -->\n| k | v |\n<!-- fim da tabela -->\nb\n";
  EXPECT_EQ(game::guide_table_in(guide, "x"), "| k | v |\n");
  EXPECT_EQ(game::guide_table_in(guide, "y"), "");
  EXPECT_EQ(game::guide_table_in("<!-- tabela: x -->\nno end", "x"), "");
}

// --help and both manual pages explain every option, with the same words.
TEST(PlayerGuide, HelpAndManualPagesNameEveryOption) {
  const std::string help = platform::program_usage();
  const std::string man_pt = read_source("docs/man/pt_BR/torvelin.6");
  const std::string man_en = read_source("docs/man/torvelin.6");
  // roff writes "-" as "\-".
  auto roff = [](std::string s) {
    std::string out;
    for (char c : s) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
  };
  for (const platform::option_line& o : platform::option_lines()) {
    EXPECT_NE(help.find(o.name), std::string::npos) << o.name;
    EXPECT_NE(help.find(o.portuguese), std::string::npos) << o.name;
    EXPECT_NE(man_pt.find(roff(o.name)), std::string::npos) << o.name;
    EXPECT_NE(man_pt.find("\n" + roff(o.portuguese) + "\n"), std::string::npos) << o.name;
    EXPECT_NE(man_en.find(roff(o.name)), std::string::npos) << o.name;
    EXPECT_NE(man_en.find("\n" + roff(o.english) + "\n"), std::string::npos) << o.name;
  }
}

// Every setting of the shipped TALVEK.INI (the speed digit of the
// SINTETIZADOR keys dropped) is explained in the guide.
TEST(PlayerGuide, ExplainsEverySettingOfTheShippedFile) {
  const std::string guide = read_source("docs/guia.md");
  std::istringstream ini(read_source("data/TALVEK.INI"));
  int settings = 0;
  for (std::string line; std::getline(ini, line);) {
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == ';' || line[0] == '[' || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() >= '0' && key.back() <= '9') key.pop_back();
    EXPECT_NE(guide.find("`" + key + "`"), std::string::npos) << key;
    ++settings;
  }
  EXPECT_GT(settings, 10);
}

// The guide tells the defaults the shipped TALVEK.INI gives: whom the
// computer plays and which voice speaks.
TEST(PlayerGuide, TellsTheShippedDefaults) {
  const std::string guide = read_source("docs/guia.md");
  std::istringstream ini(read_source("data/TALVEK.INI"));
  int told = 0;
  for (std::string line; std::getline(ini, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const char* key : {"COMPUTADOR=", "SAPI=", "TIPOSAPI="}) {
      if (line.rfind(key, 0) != 0) continue;
      EXPECT_NE(guide.find("`" + line + "`"), std::string::npos) << line;
      ++told;
    }
  }
  EXPECT_EQ(told, 3);
  // Ranks are "fileiras" throughout.
  EXPECT_EQ(guide.find(" fila "), std::string::npos);
}

}  // namespace
