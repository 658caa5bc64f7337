// torvelin-tool keys run headless from a key script, end to end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder, named by process id and test name, so runs never share scripts or
// dumps; "xdg" becomes the tool's config home.
class KeysTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("torvelin-keys-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "xdg");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the tool with the script; returns its exit code, the dump in *dump.
  int run(const std::string& script, std::string* dump, std::vector<std::string> extra = {}) {
    // The script is written byte for byte, because a test sends raw non-ASCII bytes.
    std::ofstream(dir / "keys.txt", std::ios::binary) << script;
    const std::string tool = std::string(TORVELIN_BINARY_DIR) + "/torvelin-tool";
    std::vector<std::string> args = {tool,
                                     "keys",
                                     "--keys",
                                     (dir / "keys.txt").string(),
                                     "--screen-dump",
                                     (dir / "dump.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // fork and execv pass each argument as it is, so no shell quoting of paths is needed.
    const pid_t pid = fork();
    if (pid == 0) {
      ::setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      // execv only returns on failure; the child then ends with 127 through _exit, which skips the
      // parent's copied exit handlers and buffers.
      execv(tool.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The dump is read only after the child has exited; if none was written the string is empty.
    std::ifstream in(dir / "dump.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    *dump = s.str();
    // A child ended by a signal reports -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A dump screen of these lines.
  static std::string screen(const std::vector<std::string>& lines) {
    std::string s;
    // Each screen is exactly 25 lines, padded with empty ones, then "--"; for example 7 codes give
    // 7 lines plus 18 empty ones.
    for (int i = 0; i < 25; ++i) s += (i < static_cast<int>(lines.size()) ? lines[i] : "") + "\n";
    return s + "--\n";
  }

  fs::path dir;
};

TEST_F(KeysTool, WritesEveryQueuedByteAndEndsWithEscTwice) {
  std::string dump;
  // <Dump> writes the first screen after seven keys; the second one, written at the end, adds the
  // four codes that follow.
  ASSERT_EQ(run("ab<Up><Ctrl+Up><F9><Ctrl+Alt+Q><Ctrl+Backspace><Dump><Esc>x<Esc><Esc>", &dump), 0);
  const std::vector<std::string> first = {"97", "98", "0 72", "0 113", "0 67", "0 16", "127"};
  std::vector<std::string> last = first;
  for (const char* l : {"27", "120", "27", "27"}) last.push_back(l);
  EXPECT_EQ(dump, screen(first) + screen(last));
}

TEST_F(KeysTool, ExhaustedScriptIsAQuitRequest) {
  std::string dump;
  // The two raw bytes give the single code 231; the script then runs out, which exits with 255 and
  // writes only one screen.
  EXPECT_EQ(run("\xC3\xA7<Shift+Insert>", &dump), 255);
  EXPECT_EQ(dump, screen({"231", "0 254"}));
}

TEST_F(KeysTool, BadScriptAndUnknownOptionGiveCode2) {
  std::string dump;
  // An unknown key name in the script and an unknown option both give exit 2.
  EXPECT_EQ(run("<Nope>", &dump), 2);
  EXPECT_EQ(run("a", &dump, {"--frobnicate"}), 2);
}

}  // namespace
