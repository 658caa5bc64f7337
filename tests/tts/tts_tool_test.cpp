// The torvelin-tool subcommands of the text-to-speech front end, run as a
// user runs them: UTF-8 in and out, MBROLA line format, data errors reported.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Output and exit code of a torvelin-tool run (standard error joined in).
struct run_result {
  std::string out;
  int status;
};

run_result tool(const std::string& args) {
  std::string cmd = std::string(TORVELIN_BINARY_DIR) + "/torvelin-tool " + args + " 2>&1";
  run_result r{"", -1};
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Tool, NormaliseAndStressSpeakUtf8) {
  run_result r = tool("normalise '2ª peça, 1.000 vezes'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "segunda  peça, mil   vezes\n");
  r = tool("stress você");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "4 vocÊ\n");
}

TEST(Tool, PhoLinesAreInTheMbrolaFormat) {
  run_result r = tool("pho --duration 1.2 'Xeque! Peão toma a dama.'");
  ASSERT_EQ(r.status, 0) << r.out;
  std::regex phoneme(R"(^[a-z@_2]+ \d+( \d+ \d+){0,2}$)");
  std::istringstream lines(r.out);
  std::string line, words;
  int phonemes = 0;
  while (std::getline(lines, line)) {
    if (line.rfind(";", 0) == 0) {
      words += line.substr(1) + "/";
      continue;
    }
    EXPECT_TRUE(std::regex_match(line, phoneme)) << line;
    ++phonemes;
  }
  EXPECT_EQ(words, "/Xeque/!//Peão/toma/a/dama/.//");
  EXPECT_GT(phonemes, 15);
  EXPECT_NE(r.out.find("\n@ "), std::string::npos);  // the "ão" of Peão
}

// A text begins with at most 20 ms of silence, whatever the duration factor.
TEST(Tool, PhoTextsBeginWithAtMost20MsOfSilence) {
  for (const char* args : {"-- 'Cavalo e4'", "--duration 0.8 -- 'Cavalo e4'",
                           "--duration 3 -- '(Xeque!)'", "-- 'Peão e4'", "-- '...a dama'"}) {
    run_result r = tool(std::string("pho ") + args);
    ASSERT_EQ(r.status, 0) << args << ": " << r.out;
    std::istringstream lines(r.out);
    std::string line;
    long silence = 0;
    while (std::getline(lines, line) && (line[0] == ';' || line[0] == '_'))
      if (line[0] == '_') silence += std::stol(line.substr(2));
    EXPECT_GT(silence, 0) << args;
    EXPECT_LE(silence, 20) << args << ":\n" << r.out;
  }
}

TEST(Tool, MissingDataIsReported) {
  run_result r = tool("pho --data /nonexistent/torvelin casa");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Torvelin: Erro na base de dados de português\n");  // the message box, on stderr
  r = tool("pho --pitch abc casa");
  EXPECT_EQ(r.status, 2);
}

}  // namespace
