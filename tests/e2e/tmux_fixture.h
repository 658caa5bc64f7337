// The fixture of the end-to-end tests under tmux: a private tmux server (a
// socket of its own, no configuration file) that runs a program in a pane
// of a given size, takes keys and gives back the screen. A test of the
// fixture is skipped when tmux is not installed or the terminal display is
// not part of this build; the server is ended after each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {

class tmux_test : public testing::Test {
 protected:
  void SetUp() override {
    tmux_ = find_program("tmux");
    if (tmux_.empty()) GTEST_SKIP() << "tmux is not installed";
#ifndef TORVELIN_HAVE_DISPLAY_TERMINAL
    GTEST_SKIP() << "the terminal display is not part of this build";
#endif
    socket_ = "torvelin-e2e-" + std::to_string(getpid());
  }

  void TearDown() override {
    end_server();
  }

  // Starts the server with one session of width x height running the shell
  // command; env ("NAME=value") is the environment of the server and of the
  // programs of its panes. True when tmux started it.
  bool start(int width, int height, const std::string& command, std::vector<std::string> env) {
    env_ = std::move(env);
    started_ = true;
    return run({"new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height),
                command})
               .exit_code == 0;
  }

  // Runs a tmux command on the server (at most 10 s).
  run_result run(std::vector<std::string> args) {
    args.insert(args.begin(), {tmux_, "-L", socket_, "-f", "/dev/null"});
    return e2e::run(args, env_, 10000);
  }

  // The text of the pane.
  std::string screen() {
    return run({"capture-pane", "-p"}).output;
  }

  // Polls the screen every 50 ms until test says yes, at most tries times.
  template <typename Test>
  bool wait_for(Test test, int tries = 200) {
    for (int i = 0; i < tries; ++i) {
      if (test(screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Ends the server and the programs of its panes.
  void end_server() {
    if (started_) run({"kill-server"});
    started_ = false;
  }

 private:
  std::string tmux_;              // the tmux program, "" when not installed
  std::string socket_;            // the private server's socket name
  std::vector<std::string> env_;  // environment of the server and its programs
  bool started_ = false;          // a server may be running
};

}  // namespace e2e
