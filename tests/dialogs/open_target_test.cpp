// Opening targets: each target is opened with a PATH whose only opener is a
// small recording program written here (it writes the argument vector it
// received to a file), and the vector is checked, argument by argument.
#include "dialogs/open_target.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/keyboard.h"
#include "dialogs/line_editor.h"
#include "tests/support/speaker_fixture.h"

using namespace speech_test;
namespace fs = std::filesystem;
using args = std::vector<std::string>;

namespace {

// Lines the failure log was given.
std::vector<std::string> failures;
void record_failure(std::string_view line) {
  failures.emplace_back(line);
}

// Children of this process that ended and were not reaped (from /proc).
int zombie_children() {
  int count = 0;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    std::ifstream in(it->path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    if (state == 'Z' && parent == static_cast<long>(getpid())) ++count;
  }
  return count;
}

}  // namespace

class OpenTargetTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    root = fs::path(files.str()) / "abrir";
    bin = root / "bin";
    work = root / "trabalho";
    fs::create_directories(bin);
    fs::create_directories(work / "jogos");
    record = root / "argv.txt";
    // The recorder: its own name, then each argument, NUL-terminated,
    // written whole (renamed into place) so a reader never sees half.
    recorder_text = "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > '" + record.string() +
                    ".part'\n/bin/mv '" + record.string() + ".part' '" + record.string() + "'\n";
    write_program(bin / "xdg-open");
    write_program(root / "leitor");
    write_program(work / "jogo.exe");
    write_program(work / "jogos" / "jogo.exe");
    write_program(work / "meu_programa");
    old_path = getenv("PATH") ? getenv("PATH") : "";
    // The recorder comes first; the rest of PATH stays, so that a shell, were
    // one used, would find touch.
    setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
    old_dir = fs::current_path();
    fs::current_path(work);
    failures.clear();
    dialogs::set_open_failure_log(record_failure);
  }
  void TearDown() override {
    dialogs::set_open_failure_log(nullptr);
    fs::current_path(old_dir);
    setenv("PATH", old_path.c_str(), 1);
    SpeechTest::TearDown();
  }
  void write_program(const fs::path& p) {
    std::ofstream(p) << recorder_text;
    fs::permissions(p, fs::perms::owner_all);
  }
  // Opens the target and returns the vector the opener received (empty
  // when none came within a few seconds).
  args open_and_record(const std::string& target) {
    fs::remove(record);
    dialogs::open_target(target);
    return recorded();
  }
  // The vector the opener wrote (empty when none came within a few seconds).
  args recorded() {
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    args out;
    std::string item;
    for (char c : bytes.str()) {
      if (c == '\0') {
        out.push_back(item);
        item.clear();
      } else {
        item += c;
      }
    }
    return out;
  }

  fs::path root, bin, work, record;
  std::string recorder_text, old_path;
  fs::path old_dir;
};

struct target_case {
  const char* name;     // what the case shows
  const char* target;   // the word opened
  const char* config;   // lines of section TALVEK ("@LEITOR" stands for the recorder)
  const char* argv[4];  // what the opener receives ("@BIN", "@WORK", "@LEITOR" expanded)
};

class OpenTargetCases : public OpenTargetTest, public ::testing::WithParamInterface<target_case> {
 protected:
  std::string expand(std::string text) {
    const std::pair<const char*, std::string> marks[] = {
        {"@BIN", bin.string()}, {"@WORK", work.string()}, {"@LEITOR", (root / "leitor").string()}};
    for (const auto& [mark, value] : marks)
      for (size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, std::string(mark).size(), value);
    return text;
  }
};

TEST_P(OpenTargetCases, TheOpenerReceivesTheTargetAsOneArgument) {
  const target_case& c = GetParam();
  write_config(expand(std::string("\n[TALVEK]\n") + c.config));
  args expected;
  for (const char* a : c.argv)
    if (a) expected.push_back(expand(a));
  EXPECT_EQ(open_and_record(expand(c.target)), expected);
  EXPECT_FALSE(fs::exists(work / "INJECTED"));
  EXPECT_TRUE(failures.empty()) << failures.front();
  // The opener ran on by itself and, once ended, is not left as a zombie.
  int zombies = zombie_children();
  for (int i = 0; i < 200 && zombies > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    zombies = zombie_children();
  }
  EXPECT_EQ(zombies, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OpenTargetCases,
    ::testing::Values(
        target_case{"web_address_without_a_browser",
                    "www.x.org",
                    "",
                    {"@BIN/xdg-open", "http://www.x.org"}},
        target_case{
            "web_address_with_PROG_HTM", "www.x.org", "PROG.HTM=@LEITOR", {"@LEITOR", "www.x.org"}},
        target_case{"https_address",
                    "https://x.org/a?b=1&c=2",
                    "",
                    {"@BIN/xdg-open", "https://x.org/a?b=1&c=2"}},
        target_case{"document_without_PROG_TXT", "notas.txt", "", {"@BIN/xdg-open", "notas.txt"}},
        target_case{
            "document_with_PROG_TXT", "notas.txt", "PROG.TXT=@LEITOR", {"@LEITOR", "notas.txt"}},
        target_case{"extension_upper_cased_and_cut_to_three",
                    "notas.txtx",
                    "PROG.TXT=@LEITOR",
                    {"@LEITOR", "notas.txtx"}},
        target_case{"program_in_the_current_folder", "jogo.exe", "", {"@WORK/jogo.exe"}},
        target_case{
            "program_by_absolute_path", "@WORK/jogos/jogo.exe", "", {"@WORK/jogos/jogo.exe"}},
        target_case{"program_by_relative_path", "jogos/jogo.exe", "", {"@WORK/jogos/jogo.exe"}},
        target_case{"executable_file_started_directly", "meu_programa", "", {"@WORK/meu_programa"}},
        target_case{
            "upper_case_HTTP_is_no_web_address", "HTTP://x", "", {"@BIN/xdg-open", "HTTP://x"}},
        target_case{"semicolon_stays_in_the_argument",
                    "x;touch INJECTED",
                    "",
                    {"@BIN/xdg-open", "x;touch INJECTED"}},
        target_case{"command_substitution_stays_in_the_argument",
                    "$(touch INJECTED)",
                    "",
                    {"@BIN/xdg-open", "$(touch INJECTED)"}},
        target_case{"backquotes_with_a_program",
                    "`touch INJECTED`.txt",
                    "PROG.TXT=@LEITOR",
                    {"@LEITOR", "`touch INJECTED`.txt"}},
        target_case{"leading_dash_after_double_dash",
                    "-rf.txt",
                    "PROG.TXT=@LEITOR",
                    {"@LEITOR", "--", "-rf.txt"}},
        target_case{
            "leading_dash_as_a_path_for_xdg_open", "-rf.txt", "", {"@BIN/xdg-open", "./-rf.txt"}}),
    [](const ::testing::TestParamInfo<target_case>& info) { return std::string(info.param.name); });

TEST_F(OpenTargetTest, FailuresAreSilentButLogged) {
  setenv("PATH", (root / "vazio").c_str(), 1);
  dialogs::open_target("notas.txt");
  dialogs::open_target("falta.exe");
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].rfind("open: xdg-open: ", 0), 0u) << failures[0];
  EXPECT_EQ(failures[1].rfind("open: " + (work / "falta.exe").string() + ": ", 0), 0u)
      << failures[1];
  EXPECT_TRUE(log_lines().empty());
}

TEST_F(OpenTargetTest, TheCommandOfATargetInAFolder) {
  EXPECT_EQ(dialogs::open_target_command("jogo.exe", "/jogos/"), args{"/jogos/jogo.exe"});
  EXPECT_EQ(dialogs::open_target_command("jogo.com", "/jogos"), args{"/jogos/jogo.com"});
  EXPECT_EQ(dialogs::open_target_command("", "/jogos"), args{});
}

TEST_F(OpenTargetTest, AnAccentedExtensionTakesTheOneLetterCase) {
  // The program for "notas.\xFF\xF7" is PROG. + its upper case: y diaeresis
  // becomes 0x9F and the division sign has no case.
  write_config("\n[TALVEK]\nPROG.\x9F\xF7=/bin/leitor\n");
  EXPECT_EQ(dialogs::open_target_command("notas.\xFF\xF7", "/jogos"),
            (args{"/bin/leitor", "notas.\xFF\xF7"}));
}

TEST_F(OpenTargetTest, F12InTheLineEditorOpensTheWordWithoutItsOuterMarks) {
  // The word under the cursor, without the leading quote and parenthesis
  // and the trailing quote; a closing bracket stays.
  fs::remove(record);
  script("<End><Left><F12><Enter>");
  std::string text = "ver \"(notas.txt)\"";
  EXPECT_EQ(dialogs::edit_field(text, 1, 1, 40, 40, true), console::key::enter);
  EXPECT_EQ(recorded(), (args{(bin / "xdg-open").string(), "notas.txt)"}));
  EXPECT_EQ(text, "ver \"(notas.txt)\"");
}
