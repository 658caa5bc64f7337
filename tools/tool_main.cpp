// torvelin-tool: the developers' and power users' command-line tool. The first
// word names a subcommand; the subcommands live in the other tools/tool_*.cpp
// files and register themselves in the table kept here.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tool_registry.h"

namespace tool {

namespace {
// The subcommand table; a function-level static so registration order between
// files does not matter.
std::vector<command>& table() {
  static std::vector<command> t;
  return t;
}

int usage(FILE* out) {
  std::fprintf(out, "usage: torvelin-tool COMMAND [ARGS...]\ncommands:\n");
  for (const command& c : commands()) std::fprintf(out, "  %s\n", c.synopsis);
  return out == stderr ? 2 : 0;
}
}  // namespace

bool register_command(const command& c) {
  table().push_back(c);
  return true;
}

std::vector<command> commands() {
  std::vector<command> all = table();
  std::sort(all.begin(), all.end(),
            [](const command& a, const command& b) { return std::strcmp(a.name, b.name) < 0; });
  return all;
}

}  // namespace tool

int main(int argc, char** argv) {
  if (argc < 2) return tool::usage(stderr);
  std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") return tool::usage(stdout);
  for (const tool::command& c : tool::commands()) {
    if (name == c.name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "torvelin-tool: unknown command '%s' (try torvelin-tool help)\n",
               name.c_str());
  return 2;
}
