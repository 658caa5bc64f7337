// A private speech-dispatcher for tests and benchmarks: its own configuration
// (copied from /etc/speech-dispatcher, with the espeak-ng module and ALSA's
// null device, so no sound card and no desktop session are needed), its own
// socket, HOME and XDG_RUNTIME_DIR, run in the foreground as a child that the
// destructor always ends (SIGTERM, then SIGKILL) and reaps. SPEECHD_ADDRESS
// points libspeechd at it while it runs. running_daemons lists every daemon
// of the machine, so that a test can tell none was left behind.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/child_process.h"

namespace speechd_test {

class private_daemon {
 public:
  // The audio output of a daemon that plays: ALSA's null device.
  static constexpr const char* null_output =
      "AudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n";
  // Starts the daemon with the audio output's configuration lines and waits
  // (at most 20 s) for its socket; why() tells what went wrong when ready()
  // is false.
  explicit private_daemon(const char* audio_output = null_output) {
    namespace fs = std::filesystem;
    const char* program = "/usr/bin/speech-dispatcher";
    if (access(program, X_OK) != 0 || !fs::exists("/etc/speech-dispatcher/speechd.conf")) {
      why_ = "speech-dispatcher is not installed";
      return;
    }
    dir_ = fs::temp_directory_path() / ("torvelin-speechd-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(dir_, ec);
    for (const char* sub : {"run", "logs", "home"}) fs::create_directories(dir_ / sub);
    fs::permissions(dir_ / "run", fs::perms::owner_all, ec);
    fs::copy("/etc/speech-dispatcher", dir_ / "conf", fs::copy_options::recursive, ec);
    if (ec) {
      why_ = "cannot copy /etc/speech-dispatcher: " + ec.message();
      return;
    }
    socket_ = (dir_ / "run" / "speechd.sock").string();
    std::ofstream(dir_ / "conf" / "speechd.conf", std::ios::app)
        << "\nCommunicationMethod \"unix_socket\"\nSocketPath \"" << socket_
        << "\"\nTimeout 5\nLogDir \"" << (dir_ / "logs").string() << "\"\n"
        << audio_output
        << "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
           "DefaultModule espeak-ng\nLanguageDefaultModule \"pt\" \"espeak-ng\"\n"
           "DisableAutoSpawn\n";
    const std::string home = (dir_ / "home").string(), run = (dir_ / "run").string();
    std::string error;
    if (!platform::child_start(
            daemon_,
            {"/usr/bin/env", "HOME=" + home, "XDG_RUNTIME_DIR=" + run, program, "-s", "-t", "5",
             "-C", (dir_ / "conf").string(), "-c", "unix_socket", "-S", socket_, "-P",
             run + "/speechd.pid", "-L", (dir_ / "logs").string(), "-l", "0"},
            &error)) {
      why_ = "speech-dispatcher did not start: " + error;
      return;
    }
    for (int i = 0; i < 400 && !fs::exists(socket_); ++i) {
      if (!platform::child_running(daemon_)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!fs::exists(socket_)) {
      why_ = "speech-dispatcher gave no socket within 20 s (a container without audio set-up?)";
      platform::child_stop(daemon_, 3000);
      return;
    }
    const char* before = std::getenv("SPEECHD_ADDRESS");
    had_address_ = before != nullptr;
    if (before) old_address_ = before;
    ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket_).c_str(), 1);
    ready_ = true;
  }
  ~private_daemon() {
    if (had_address_)
      ::setenv("SPEECHD_ADDRESS", old_address_.c_str(), 1);
    else if (ready_)
      ::unsetenv("SPEECHD_ADDRESS");
    platform::child_stop(daemon_, 3000);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  private_daemon(const private_daemon&) = delete;
  private_daemon& operator=(const private_daemon&) = delete;

  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }
  int pid() const { return daemon_.pid; }

 private:
  std::filesystem::path dir_;       // configuration, socket, logs and home
  std::string socket_;              // the private socket
  platform::child_process daemon_;  // the daemon, in the foreground
  bool ready_ = false;              // the socket appeared
  std::string why_;                 // why it is not ready
  bool had_address_ = false;        // SPEECHD_ADDRESS was set before
  std::string old_address_;         // its value then
};

// The process ids of the speech-dispatcher daemons running now, whoever
// started them (the kernel keeps 15 characters of a command's name).
inline std::set<int> running_daemons() {
  std::set<int> pids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    std::getline(comm, command);
    if (command.rfind("speech-dispatch", 0) == 0) pids.insert(std::stoi(name));
  }
  return pids;
}

}  // namespace speechd_test
