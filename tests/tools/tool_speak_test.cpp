// torvelin-tool speak and the front end's commands take "--" to end their
// options, so that a text starting with "-" is said, not refused; speak
// takes --voice, and tells why a voice asked for cannot start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/in_order.h"
#include "tests/support/speechd_daemon.h"

namespace fs = std::filesystem;

namespace {

struct tool_run {
  std::string out;  // standard output and error
  int status = -1;  // exit code
};

class SpeakTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("torvelin-speak-" + std::to_string(::getpid()));
    fs::create_directories(dir / "xdg");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the tool in the scratch folder with a configuration of its own,
  // where no speech-dispatcher can be reached.
  tool_run tool(const std::string& args) const {
    return run("SPEECHD_ADDRESS=unix_socket:/nonexistent/speechd", args);
  }
  // The same without SPEECHD_ADDRESS: the user's own speech-dispatcher is
  // looked for, in a runtime folder of the test's where none runs.
  tool_run tool_without_speechd(const std::string& args) const {
    fs::create_directories(dir / "run");
    return run("-u SPEECHD_ADDRESS XDG_RUNTIME_DIR='" + (dir / "run").string() + "'", args);
  }
  // Runs the tool under env with the words given; a hang is ended after
  // 60 s (exit code 124).
  tool_run run(const std::string& environment, const std::string& args) const {
    const std::string cmd = "cd '" + dir.string() + "' && env " + environment +
                            " XDG_CONFIG_HOME='" + (dir / "xdg").string() + "' timeout 60 '" +
                            TORVELIN_BINARY_DIR + "/torvelin-tool' " + args + " 2>&1";
    tool_run r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
  }
  std::string speech_log() const {
    std::ifstream in(dir / "fala.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

// One command with "--": what it must print or say.
struct dash_case {
  const char* args;      // after torvelin-tool
  const char* expected;  // a piece of the output or of the speech log
  bool in_log;           // look in the speech log
};

TEST_F(SpeakTool, DoubleDashEndsTheOptionsOfEveryCommandTakingText) {
  const dash_case cases[] = {
      {"speak --voice builtin --no-sound --speech-log fala.log -- -5",
       "sound _MENOS.wav\nnumber 5\n", true},
      {"speak --voice builtin --no-sound --speech-log fala.log -- --voice", "phrase voice\n", true},
      {"normalise -- -5", "menos cinco", false},
      {"pho -- -5", ";menos", false},
      {"stress -- casa", "2 cAsa", false},
      {"phonemes -- -casa", "[", false},
  };
  for (const dash_case& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove(dir / "fala.log");
    const tool_run r = tool(c.args);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string where = c.in_log ? speech_log() : r.out;
    EXPECT_NE(where.find(c.expected), std::string::npos) << where;
  }
}

TEST_F(SpeakTool, VoiceChoosesTheVoiceAndRefusesOthers) {
  tool_run r = tool("speak --voice espeak --no-sound --speech-log fala.log -- -5 peões");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(speech_log(),
            "engine -5 pe\xC3\xB5"
            "es\n");
  r = tool("speak --voice sapi5 casa");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("--voice"), std::string::npos) << r.out;
}

TEST_F(SpeakTool, WithoutASpeechDispatcherRunningItSaysWhyAndStartsNone) {
  const std::set<int> before = speechd_test::running_daemons();
  const tool_run r =
      tool_without_speechd("speak --voice speechd --no-sound --speech-log fala.log -- Bom dia");
  EXPECT_EQ(r.status, 0) << "it ended by itself\n" << r.out;
  // The reason in Portuguese, then the text in the built-in voice.
  EXPECT_NE(r.out.find("O Speech Dispatcher não pôde começar: nenhum speech-dispatcher está "
                       "rodando. Usando a voz embutida."),
            std::string::npos)
      << r.out;
  const std::string log = speech_log();
  EXPECT_TRUE(in_order(log, {"phrase O Speech Dispatcher n\xC3\xA3o p\xC3\xB4", "phrase Bom dia"}))
      << log;
  EXPECT_EQ(speechd_test::running_daemons(), before) << "no speech-dispatcher is left behind";
}

}  // namespace
