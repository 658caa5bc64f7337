// Child processes with real programs: cat, sh, true, sleep (coreutils).
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Whether a process with this id exists at all (a zombie counts).
bool process_exists(int pid) {
  return kill(pid, 0) == 0;
}

TEST(ChildProcess, EchoesLinesThroughCat) {
  platform::child_process cat;
  ASSERT_TRUE(platform::child_start(cat, {"cat"}));
  ASSERT_TRUE(platform::child_write(cat, "uci\r\nisready\n"));
  std::string line;
  ASSERT_TRUE(platform::child_read_line(cat, line, 2000));
  EXPECT_EQ(line, "uci");
  ASSERT_TRUE(platform::child_read_line(cat, line, 2000));
  EXPECT_EQ(line, "isready");
  EXPECT_FALSE(platform::child_read_line(cat, line, 20));  // nothing more: a timeout
  EXPECT_TRUE(platform::child_running(cat));
  const int pid = cat.pid;
  platform::child_stop(cat);
  EXPECT_EQ(cat.pid, -1);
  EXPECT_FALSE(process_exists(pid));
}

TEST(ChildProcess, ReadsUntilTheLineThatStartsWithAWord) {
  platform::child_process cat;
  ASSERT_TRUE(platform::child_start(cat, {"cat"}));
  ASSERT_TRUE(platform::child_write(
      cat, "info depth 1\nbestmoves x\nbestmove e2e4 ponder e7e5\nreadyok\n"));
  std::string line;
  ASSERT_TRUE(platform::child_read_line_starting(cat, "bestmove", line, 2000));
  EXPECT_EQ(line, "bestmove e2e4 ponder e7e5");
  ASSERT_TRUE(platform::child_read_line_starting(cat, "readyok", line, 2000));
  EXPECT_EQ(line, "readyok");
  // Nothing more: a timeout; then the end of output.
  ASSERT_TRUE(platform::child_write(cat, "info\n"));
  EXPECT_FALSE(platform::child_read_line_starting(cat, "bestmove", line, 50));
  platform::child_close_input(cat);
  EXPECT_FALSE(platform::child_read_line_starting(cat, "bestmove", line, 2000));
  platform::child_stop(cat);
}

// A child that writes without pause and without line ends: every read of a
// line ends by its deadline, and what is held unread stays bounded.
TEST(ChildProcess, OutputWithoutLineEndsEndsTheReadAtItsDeadline) {
  platform::child_process flood;
  ASSERT_TRUE(platform::child_start(flood, {"sh", "-c", "yes | tr -d '\\n'"}));
  std::string line;
  for (const int timeout_ms : {0, 300}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::child_read_line(flood, line, timeout_ms));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(timeout_ms + 5000)) << timeout_ms;
    EXPECT_LE(flood.pending.size(), platform::child_pending_max_bytes);
  }
  platform::child_stop(flood);
  // A line longer than the limit, then a short one: the long one is dropped
  // to its end, and the next read is the short one.
  for (const char* long_line : {"head -c 70000 /dev/zero", "head -c 300000 /dev/zero"}) {
    platform::child_process writer;
    ASSERT_TRUE(platform::child_start(
        writer, {"sh", "-c", std::string(long_line) + " | tr '\\0' a; echo; echo bestmove e2e4"}));
    // One failed read for the long line, then the next line.
    EXPECT_FALSE(platform::child_read_line(writer, line, 5000)) << long_line;
    EXPECT_TRUE(platform::child_read_line(writer, line, 5000)) << long_line;
    EXPECT_EQ(line, "bestmove e2e4") << long_line;
    EXPECT_LE(writer.pending.size(), platform::child_pending_max_bytes);
    platform::child_stop(writer);
  }
}

TEST(ChildProcess, MissingProgramFailsAtOnceWithTheReason) {
  platform::child_process child;
  std::string error;
  EXPECT_FALSE(platform::child_start(child, {"no-such-program-torvelin"}, &error));
  EXPECT_NE(error.find("no-such-program-torvelin"), std::string::npos);
  EXPECT_EQ(child.pid, -1);
  platform::child_stop(child);  // safe on a child that never started
}

TEST(ChildProcess, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  const fs::path dir = fs::temp_directory_path() / ("child-args-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string tricky = "x;touch " + (dir / "INJECTED").string() + " $(id)";
  platform::child_process printf_child;
  ASSERT_TRUE(platform::child_start(printf_child, {"printf", "%s\\n", tricky}));
  std::string line;
  ASSERT_TRUE(platform::child_read_line(printf_child, line, 2000));
  EXPECT_EQ(line, tricky);
  platform::child_stop(printf_child);
  EXPECT_FALSE(fs::exists(dir / "INJECTED"));
  fs::remove_all(dir);
}

TEST(ChildProcess, EndOfOutputAfterTheChildExits) {
  platform::child_process child;
  ASSERT_TRUE(platform::child_start(child, {"printf", "last line without end"}));
  std::string line;
  ASSERT_TRUE(platform::child_read_line(child, line, 2000));
  EXPECT_EQ(line, "last line without end");
  EXPECT_FALSE(platform::child_read_line(child, line, 2000));
  std::string out;
  EXPECT_EQ(platform::child_read(child, out, 100), -1);
  for (int i = 0; i < 200 && platform::child_running(child); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(platform::child_running(child));
  platform::child_stop(child);
}

TEST(ChildProcess, WaitGivesTheExitCodeAndStopsAChildThatDoesNotEnd) {
  struct wait_case {
    std::vector<std::string> argv;  // the program
    int timeout_ms;                 // the wait
    int code;                       // what child_wait answers
  };
  const wait_case cases[] = {
      {{"true"}, 5000, 0},
      {{"sh", "-c", "exit 3"}, 5000, 3},
      {{"sh", "-c", "kill -TERM $$"}, 5000, -1},           // ended by a signal
      {{"cat"}, 5000, 0},                                  // its input is closed: it ends
      {{"head", "-c", "4000000", "/dev/zero"}, 20000, 0},  // output beyond the pipe's size
      {{"sleep", "30"}, 100, -1},                          // does not end in time
  };
  for (const wait_case& c : cases) {
    platform::child_process child;
    ASSERT_TRUE(platform::child_start(child, c.argv)) << c.argv[0];
    const int pid = child.pid;
    EXPECT_EQ(platform::child_wait(child, c.timeout_ms), c.code) << c.argv.back();
    EXPECT_EQ(child.pid, -1);
    EXPECT_FALSE(process_exists(pid)) << "reaped, not a zombie: " << c.argv.back();
  }
  platform::child_process never_started;
  EXPECT_EQ(platform::child_wait(never_started, 100), -1);
}

TEST(ChildProcess, LargeInputAndOutputDoNotDeadlock) {
  // cat answers as it reads: 4 MB in both directions fills both pipes.
  platform::child_process cat;
  ASSERT_TRUE(platform::child_start(cat, {"cat"}));
  const std::string block(4 << 20, 'a');
  ASSERT_TRUE(platform::child_write(cat, block, 10000));
  platform::child_close_input(cat);
  std::string out;
  while (out.size() < block.size()) {
    if (platform::child_read(cat, out, 2000) < 0) break;
  }
  EXPECT_EQ(out.size(), block.size());
  platform::child_stop(cat);
}

TEST(ChildProcess, WriteToAChildThatLeftFailsWithoutASignal) {
  platform::child_process child;
  ASSERT_TRUE(platform::child_start(child, {"true"}));
  std::string out;
  platform::child_read(child, out, 2000);  // its output ends when it exits
  for (int i = 0; i < 200 && platform::child_running(child); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(platform::child_write(child, "hello\n", 500));
  platform::child_stop(child);
}

TEST(ChildProcess, StopEndsAChildThatIgnoresTerminate) {
  platform::child_process child;
  ASSERT_TRUE(
      platform::child_start(child, {"sh", "-c", "trap '' TERM; while :; do sleep 1; done"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const int pid = child.pid;
  platform::child_stop(child, 50);
  EXPECT_FALSE(process_exists(pid));
}

TEST(ChildProcess, DetachedLaunchLeavesNoZombie) {
  const fs::path dir = fs::temp_directory_path() / ("child-launch-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path mark = dir / "ran";
  ASSERT_TRUE(platform::launch_detached({"touch", mark.string()}));
  for (int i = 0; i < 400 && !fs::exists(mark); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(fs::exists(mark));
  // No child of ours is left, reaped or not (looked at without reaping it).
  bool no_children = false;
  for (int i = 0; i < 400 && !no_children; ++i) {
    siginfo_t info{};
    no_children = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
    if (!no_children) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(no_children);
  fs::remove_all(dir);
}

TEST(ChildProcess, DetachedLaunchRefusesWhatCannotRun) {
  const fs::path dir = fs::temp_directory_path() / ("child-noexec-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path plain = dir / "not-a-program";
  std::ofstream(plain) << "#!/bin/sh\n";
  std::string error;
  EXPECT_FALSE(platform::launch_detached({plain.string()}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(platform::launch_detached({"no-such-program-torvelin"}, &error));
  fs::remove_all(dir);
}

}  // namespace
