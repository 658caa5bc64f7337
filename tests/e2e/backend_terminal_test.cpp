// End to end: the keyboard tester (torvelin-tool keys) in the terminal
// backend under tmux. Real key names go in with send-keys, the screen comes
// back with capture-pane, and it must show the same key codes as a headless
// run fed the same keys from a key script.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/tmux_fixture.h"

namespace {

const std::string tool = std::string(TORVELIN_BINARY_DIR) + "/torvelin-tool";

// One key: as the key script writes it, and as tmux names it.
struct key_pair {
  const char* script;
  const char* tmux;
};

const key_pair keys[] = {
    {"a", "a"},
    {"<F9>", "F9"},
    {"<Ctrl+Up>", "C-Up"},
    {"<Shift+Insert>", "S-IC"},
    {"<Ctrl+Insert>", "C-IC"},
    {"<Ctrl+Alt+Q>", "C-M-q"},
    {"<Ctrl+Alt+0>", "M-0"},  // a terminal sends no Ctrl with a digit: Alt+digit stands for it
    {"<Ctrl+PgUp>", "C-PPage"},
    {"<PgDn>", "NPage"},
    {"<Home>", "Home"},
    {"<Ctrl+End>", "C-End"},
    {"<Delete>", "DC"},
    {"<F12>", "F12"},
    {"<Ctrl+F1>", "C-F1"},
    {"<Alt+Left>", "M-Left"},
    {"<Enter>", "Enter"},
    {"<Ctrl+Enter>", "C-j"},
    {"<Backspace>", "BSpace"},
    {"<Ctrl+Backspace>", "C-h"},
    {"<Tab>", "Tab"},
    {"<Ctrl+C>", "C-c"},
};

std::vector<std::string> trimmed(std::vector<std::string> lines) {
  for (std::string& l : lines) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> split_lines(const std::string& text, std::size_t most) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (lines.size() < most && std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The tests under tmux share its fixture.
class TerminalBackend : public e2e::tmux_test {};

TEST_F(TerminalBackend, KeysUnderTmuxGiveTheSameCodesAsTheHeadlessRun) {
  e2e::temp_folder dir;
  ASSERT_FALSE(dir.path().empty());
  // A configuration of our own, so the user's (a braille mode, say) plays no part.
  std::string config = dir.path() + "/config";
  mkdir(config.c_str(), 0700);
  mkdir((config + "/talvek").c_str(), 0700);
  e2e::write_file(config + "/talvek/TALVEK.INI", "[BRAILLE]\r\nMODO=0\r\n");
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config, "ASAN_OPTIONS=detect_leaks=0",
                                  "TMUX="};

  std::string script;
  for (const key_pair& k : keys) script += k.script;
  script += "\xc3\xa9<Dump><Esc><Esc>";  // é
  e2e::write_file(dir.path() + "/keys.txt", script);
  e2e::run_result headless =
      e2e::run({tool, "keys", "--headless", "--no-sound", "--keys", dir.path() + "/keys.txt",
                "--screen-dump", dir.path() + "/dump.txt"},
               env, 20000);
  ASSERT_FALSE(headless.timed_out);
  std::vector<std::string> expected =
      trimmed(e2e::first_screen(e2e::read_file(dir.path() + "/dump.txt")));
  ASSERT_EQ(expected.size(), std::size(keys) + 1) << headless.output;
  EXPECT_EQ(expected[1], "0 67");  // F9
  EXPECT_EQ(expected.back(), "233");

  ASSERT_TRUE(start(100, 30, "exec '" + tool + "' keys --terminal --no-sound", env));
  // The line below the grid shows once the terminal is in raw mode.
  ASSERT_TRUE(wait_for([](const std::string& s) {
    return s.find("Terminal: sem aviso") != std::string::npos;
  })) << screen();

  std::vector<std::string> send = {"send-keys"};
  for (const key_pair& k : keys) send.push_back(k.tmux);
  ASSERT_EQ(run(send).exit_code, 0);
  ASSERT_EQ(run({"send-keys", "-l", "\xc3\xa9"}).exit_code, 0);
  std::vector<std::string> shown;
  wait_for([&](const std::string& s) {
    shown = trimmed(split_lines(s, 25));
    return shown.size() >= expected.size();
  });
  EXPECT_EQ(shown, expected) << screen();

  // Esc twice ends the tester, and the terminal is given back.
  run({"send-keys", "Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run({"send-keys", "Escape"});
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = run({"has-session"}).exit_code != 0;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(ended) << screen();
}

}  // namespace

namespace {

// A quit signal ends the program (exit code 255) with the terminal given back.
TEST_F(TerminalBackend, QuitSignalEndsTheProgram) {
  e2e::temp_folder dir;
  ASSERT_FALSE(dir.path().empty());
  // The shell of the pane runs the tester and writes its exit code down.
  std::string status = dir.path() + "/status";
  std::string command = "'" + tool + "' keys --terminal --no-sound; echo $? > '" + status + "'";
  ASSERT_TRUE(start(100, 30, command,
                    {"XDG_CONFIG_HOME=" + dir.path(), "ASAN_OPTIONS=detect_leaks=0", "TMUX="}));
  ASSERT_TRUE(wait_for(
      [](const std::string& s) { return s.find("Terminal: sem aviso") != std::string::npos; }));
  std::string shell = run({"display-message", "-p", "#{pane_pid}"}).output;
  shell = shell.substr(0, shell.find('\n'));
  int pid = std::atoi(e2e::read_file("/proc/" + shell + "/task/" + shell + "/children").c_str());
  ASSERT_GT(pid, 1);
  kill(pid, SIGTERM);
  for (int i = 0; i < 200 && e2e::read_file(status).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(e2e::read_file(status), "255\n");
}

}  // namespace

namespace {

// Without a sound device the program says so in one line on stderr. That line
// is written before the terminal display opens: it is never drawn over the
// console, and it is there again once the terminal is given back.
TEST_F(TerminalBackend, TheNoSoundNoteStaysOffTheConsole) {
  e2e::temp_folder dir;
  ASSERT_FALSE(dir.path().empty());
  ASSERT_TRUE(start(100, 30, "'" + tool + "' keys --terminal; sleep 30",
                    {"XDG_CONFIG_HOME=" + dir.path(), "ASAN_OPTIONS=detect_leaks=0",
                     "TMUX=", "SDL_AUDIODRIVER=torvelin-no-such-driver"}));
  ASSERT_TRUE(wait_for(
      [](const std::string& s) { return s.find("Terminal: sem aviso") != std::string::npos; }));
  run({"send-keys", "a"});
  ASSERT_TRUE(wait_for([](const std::string& s) { return s.rfind("97", 0) == 0; })) << screen();
  EXPECT_EQ(screen().find("sem som"), std::string::npos) << screen();
  run({"send-keys", "Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run({"send-keys", "Escape"});
  EXPECT_TRUE(wait_for([](const std::string& s) {
    return s.find("torvelin: sem som") != std::string::npos;
  })) << screen();
}

}  // namespace

namespace {

// A terminal that goes away without a hang-up signal (it is not the
// program's controlling terminal) ends the program as a quit request (255)
// instead of leaving it polling a dead terminal for ever.
TEST(TerminalBackendPty, ATerminalThatGoesAwayIsAQuitRequest) {
#ifndef TORVELIN_HAVE_DISPLAY_TERMINAL
  GTEST_SKIP() << "the terminal display is not part of this build";
#endif
  e2e::temp_folder dir;
  ASSERT_FALSE(dir.path().empty());
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave_name = ptsname(master);
  std::string config = "XDG_CONFIG_HOME=" + dir.path();
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    setsid();  // a session of its own, and the terminal is not its controlling one
    int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    int null = open("/dev/null", O_WRONLY);
    if (slave < 0 || null < 0) _exit(126);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(null, 2);
    putenv(const_cast<char*>("TERM=xterm"));
    putenv(const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"));
    putenv(config.data());
    execl(tool.c_str(), tool.c_str(), "keys", "--terminal", "--no-sound", nullptr);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // Wait until the program has drawn on the terminal, then take it away.
  std::string drawn;
  for (int i = 0; i < 200 && drawn.find("\033[") == std::string::npos; ++i) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) drawn.append(buf, static_cast<size_t>(n));
    }
  }
  EXPECT_NE(drawn.find("\033["), std::string::npos);
  close(master);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "the program went on after its terminal went away";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
}

}  // namespace
