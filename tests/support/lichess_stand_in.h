// The lichess stand-in for the tests: tests/support/lichess_server.py run on
// a free port of 127.0.0.1 with a scenario, in a scratch folder of its own,
// and always stopped (and its folder removed) when the fixture ends.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {

class lichess_stand_in {
 public:
  // Starts the server with the scenario (JSON text); port() is 0 when it
  // did not come up within 10 s.
  explicit lichess_stand_in(const std::string& scenario) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lichess-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) return;
    dir_ = buf.data();
    std::ofstream(dir_ / "scenario.json") << scenario;
    const std::string script =
        std::string(TORVELIN_SOURCE_DIR) + "/tests/support/lichess_server.py";
    const std::vector<std::string> argv = {
        "/usr/bin/python3", script, (dir_ / "scenario.json").string(), (dir_ / "port").string(),
        (dir_ / "requests.log").string()};
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = 0;
    for (int i = 0; i < 200 && pid_ != 0; ++i) {
      std::ifstream in(dir_ / "port");
      if (in >> port_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~lichess_stand_in() {
    if (pid_ != 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  lichess_stand_in(const lichess_stand_in&) = delete;
  lichess_stand_in& operator=(const lichess_stand_in&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The requests the server answered, one a line: "TIME METHOD PATH STATUS"
  // (TIME in seconds of the server's monotonic clock).
  std::string requests() const {
    std::ifstream in(dir_ / "requests.log");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path dir_;  // the scratch folder
  pid_t pid_ = 0;              // the server process
  int port_ = 0;               // its port
};

// A scenario: the scripted Scholar's mate, the player White, with the
// token "lip_bom" and fields added or replaced by extra (JSON members,
// with a leading comma).
inline std::string scholars_mate_scenario(const std::string& extra = "") {
  return R"({"token": "lip_bom", "username": "jogador", "opponent": "rival", "color": "white",
  "line": ["e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"],
  "end": {"status": "mate", "winner": "white"}, "reply_delay_ms": 50, "lifetime_s": 120)" +
         extra + "}";
}

}  // namespace test_support
