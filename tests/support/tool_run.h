// Runs build/torvelin-tool as a developer runs it: arguments through the
// shell, standard input from a text, standard output and error as lines.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tool_test {

struct result {
  int code;                      // exit code, -1 when it did not exit
  std::vector<std::string> out;  // standard output lines
  std::vector<std::string> err;  // standard error lines
};

inline std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Runs torvelin-tool with arguments already quoted for the shell.
inline result run_tool(const std::string& args, const std::string& input = "") {
  char dir[] = "/tmp/torvelin-tool-test-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string base = dir;
  {
    std::ofstream in(base + "/in");
    in << input;
  }
  const std::string command = std::string(TORVELIN_BINARY_DIR) + "/torvelin-tool " + args + " <" +
                              base + "/in >" + base + "/out 2>" + base + "/err";
  const int status = std::system(command.c_str());
  result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_lines(base + "/out"),
           read_lines(base + "/err")};
  for (const char* f : {"/in", "/out", "/err"}) std::remove((base + f).c_str());
  rmdir(dir);
  return r;
}

}  // namespace tool_test
