// Helpers of the end-to-end checks of the display backends: running a
// program with a time limit (never a shell), finding programs on the PATH,
// temporary folders, and reading files and BMP pictures.
#pragma once

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// The result of a program run.
struct run_result {
  bool started = false;    // the program could be started
  bool timed_out = false;  // killed at the time limit
  int exit_code = -1;      // its exit code (-1 when killed by a signal)
  std::string output;      // what it wrote on stdout and stderr
};

inline std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Runs argv with extra environment entries ("NAME=value"), stdin from
// /dev/null, output collected; killed after timeout_ms.
inline run_result run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      int timeout_ms) {
  run_result r;
  int out[2];
  if (pipe(out) != 0) return r;
  pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return r;
  }
  if (pid == 0) {
    setpgid(0, 0);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  r.started = true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  bool done = false;
  while (!done) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buf[4096];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n > 0) r.output.append(buf, static_cast<std::size_t>(n));
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      done = true;
    } else if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timed_out = true;
      done = true;
    }
  }
  // What is left in the pipe; a daemon started by the program (a tmux server)
  // may hold the pipe open, so this does not wait for its end.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    r.output.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  return r;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh temporary folder, removed with its files by the destructor.
class temp_folder {
 public:
  temp_folder() {
    std::string pattern = "/tmp/torvelin-e2e-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) path_ = name.data();
  }
  ~temp_folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;  // the folder, empty when it could not be made
};

// The 25 lines of the first screen of a screen dump (up to the "--" line).
inline std::vector<std::string> first_screen(const std::string& dump) {
  std::vector<std::string> lines;
  std::stringstream in(dump);
  std::string line;
  while (std::getline(in, line) && line != "--") lines.push_back(line);
  return lines;
}

// A pixel of a picture as 0xRRGGBB.
inline std::uint32_t pixel(SDL_Surface* s, int x, int y) {
  std::uint32_t raw = 0;
  auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  std::memcpy(&raw, p, s->format->BytesPerPixel);
  std::uint8_t r, g, b;
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return (static_cast<std::uint32_t>(r) << 16) | (g << 8) | b;
}

// Whether two 0xRRGGBB colours are within tolerance on every channel. Glyph
// ink is anti-aliased, and how many of its pixels reach the full colour
// depends on the font the system's fontconfig picks.
inline bool close_to(std::uint32_t a, std::uint32_t b, int tolerance = 64) {
  for (int shift : {16, 8, 0}) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// A private X server, stopped by the destructor.
class Xvfb {
 public:
  // A screen of the size given as Xvfb takes it: "WIDTHxHEIGHTxDEPTH".
  explicit Xvfb(const char* screen = "800x600x24") {
    std::string program = find_program("Xvfb");
    if (program.empty()) {
      why_ = "Xvfb is not installed";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
            "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number when it is ready to take clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
      char buf[16];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
      why_ = "Xvfb did not start within 10 seconds";
      return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
  }

  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  const std::string& display() const { return display_; }  // ":N", empty when not running
  const std::string& why() const { return why_; }          // why it is not running

 private:
  pid_t pid_ = -1;       // the server
  std::string display_;  // its display name
  std::string why_ = "Xvfb could not be started";
};

}  // namespace e2e
