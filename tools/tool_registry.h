// torvelin-tool's subcommand registry. Each tools/tool_*.cpp file registers
// its subcommands with a file-level TOOL_COMMAND, so that areas of the program
// add commands without touching the dispatcher in tool_main.cpp.
#pragma once

#include <string>
#include <vector>

namespace tool {

// One subcommand: receives the words after its name; returns the exit code.
using command_fn = int (*)(const std::vector<std::string>& args);

struct command {
  const char* name;      // the word typed after torvelin-tool
  const char* synopsis;  // one line of usage, shown by torvelin-tool help
  command_fn run;        // the subcommand itself
};

// Adds a subcommand to the table; returns true so it can seed a static.
bool register_command(const command& c);

// All registered subcommands, sorted by name.
std::vector<command> commands();

}  // namespace tool

#define TOOL_CONCAT2(a, b) a##b
#define TOOL_CONCAT(a, b) TOOL_CONCAT2(a, b)
// TOOL_COMMAND("perft", "perft [--fen FEN] DEPTH", run_perft);
#define TOOL_COMMAND(name, synopsis, fn)                      \
  static const bool TOOL_CONCAT(tool_registered_, __LINE__) = \
      ::tool::register_command(::tool::command{name, synopsis, fn})
