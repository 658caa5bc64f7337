// A private brltty with its virtual braille display, for tests: brltty runs
// with the virtual driver (vr) on a socket of a scratch folder, no screen and
// no speech driver, and its BrlAPI server on a free loopback port; this
// fixture plays the display's part on the socket. It reads what the program
// wrote (each "Visual" and "Braille" line) and presses the display's keys
// ("Route 5", "LnDn"). brltty is always stopped and waited for: no process
// is left behind, and the scratch folder is removed.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace braille_test {

namespace fs = std::filesystem;

// What the display showed at one write: the text and, per cell, its dots
// ("78" for dots 7 and 8 alone, "" for none).
struct display_frame {
  std::string visual;             // the text, as the driver wrote it
  std::vector<std::string> dots;  // the dots of each cell
  // Whether the cell (0-based) holds dots 7 and 8.
  bool marked(size_t cell) const {
    return cell < dots.size() && dots[cell].find("78") != std::string::npos;
  }
};

inline std::string path_of_program(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    const fs::path p = fs::path(dir) / name;
    if (fs::exists(p)) return p.string();
  }
  return "";
}

// Whether brltty is installed (a test without it is skipped).
inline bool brltty_installed() {
  return !path_of_program("brltty").empty();
}

class brltty_display {
 public:
  explicit brltty_display(int cells = 40) : cells_(cells) {
    std::string tmpl = (fs::temp_directory_path() / "torvelin-brltty-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) != nullptr) dir_ = buf.data();
    port_ = free_display_number();
  }
  ~brltty_display() {
    stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  brltty_display(const brltty_display&) = delete;
  brltty_display& operator=(const brltty_display&) = delete;

  // The BrlAPI host a client gives (BRLAPI_HOST).
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  // Starts brltty (again, on the same port), connects the display, tells it
  // its cells and waits until the BrlAPI server takes connections.
  bool start() { return start_without_display() && connect_display(); }

  // Starts brltty with no display connected yet (its BrlAPI server then
  // takes connections but answers no client until the display comes).
  bool start_without_display() {
    stop();
    ++runs_;
    const fs::path run = dir_ / ("run" + std::to_string(runs_));
    fs::create_directories(run);
    const std::string program = path_of_program("brltty");
    std::vector<std::string> args = {program,
                                     "-n",
                                     "-q",
                                     "-b",
                                     "vr",
                                     "-d",
                                     "server:" + (run / "vsock").string(),
                                     "-x",
                                     "no",
                                     "-s",
                                     "no",
                                     "-A",
                                     "auth=none,host=" + host(),
                                     "-P",
                                     (run / "pid").string(),
                                     "-F",
                                     (run / "prefs").string(),
                                     "-W",
                                     run.string(),
                                     "-e",
                                     "-l",
                                     "info"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (run / "brltty.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const int spawned =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = -1;
      return false;
    }
    run_ = run;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      if (fs::exists(run / "vsock") && api_answers()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Connects the display to the running brltty and tells it its cells.
  bool connect_display() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (socket_ < 0 && std::chrono::steady_clock::now() < until) {
      socket_ = connect_unix((run_ / "vsock").string());
      if (socket_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return socket_ >= 0 && send_line("cells " + std::to_string(cells_));
  }

  // Stops brltty with the signal (SIGKILL: as if it crashed) and waits for it.
  void stop(int signal = SIGTERM) {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    pending_.clear();
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  bool running() const { return pid_ > 0; }

  // Presses a key of the display ("LnUp", "LnDn", "FwinRt", "Route 5": the
  // routing key over cell 5, counted from 0 as BrlAPI counts them).
  // The virtual driver takes one command per read of its socket: a pause
  // after each keeps two presses from arriving together.
  bool press(const std::string& command) {
    const bool sent = send_line(command);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return sent;
  }

  // Waits (at most timeout_ms) for a frame that satisfies the test; the
  // frame seen last is kept in last(). Frames before it are passed over.
  bool wait_for(const std::function<bool(const display_frame&)>& test, int timeout_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      std::string line;
      while (take_line(line)) {
        if (line.rfind("Visual ", 0) == 0) {
          current_.visual = unquote(line.substr(7));
        } else if (line.rfind("Braille ", 0) == 0) {
          current_.dots = split_cells(unquote(line.substr(8)));
          last_ = current_;
          seen_.push_back(current_.visual);
          if (test(last_)) return true;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0 || socket_ < 0) return false;
      pollfd p{socket_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(std::min<long>(left, 100))) > 0) {
        char buf[4096];
        const ssize_t n = ::read(socket_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<size_t>(n));
      }
    }
  }

  // Waits for a frame whose text holds the piece.
  bool wait_for_text(const std::string& piece, int timeout_ms = 10000) {
    return wait_for(
        [&](const display_frame& f) { return f.visual.find(piece) != std::string::npos; },
        timeout_ms);
  }

  const display_frame& last() const { return last_; }
  // Every text shown so far, in order (for messages of failed checks).
  std::string history() const {
    std::string all;
    for (const std::string& v : seen_) all += "[" + v + "]\n";
    return all;
  }

 private:
  // A display number whose BrlAPI port (4101 + number) is free now.
  static int free_display_number() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
      port = ntohs(a.sin_port);
    }
    ::close(s);
    return port > 4101 ? port - 4101 : 20000 + (::getpid() % 10000);
  }

  static int connect_unix(const std::string& path) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(s);
      return -1;
    }
    return s;
  }

  bool api_answers() const {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(4101 + port_));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
  }

  bool send_line(const std::string& line) {
    if (socket_ < 0) return false;
    const std::string out = line + "\n";
    return ::send(socket_, out.data(), out.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(out.size());
  }

  bool take_line(std::string& line) {
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    line = pending_.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pending_.erase(0, end + 1);
    return true;
  }

  // The text of a quoted string: \\, \" and \Xhh undone.
  static std::string unquote(const std::string& quoted) {
    const size_t open = quoted.find('"');
    const size_t close = quoted.rfind('"');
    if (open == std::string::npos || close <= open) return quoted;
    std::string out;
    for (size_t i = open + 1; i < close; ++i) {
      if (quoted[i] == '\\' && i + 1 < close) {
        const char c = quoted[i + 1];
        if ((c == 'X' || c == 'x') && i + 3 < close) {
          out.push_back(static_cast<char>(std::stoi(quoted.substr(i + 2, 2), nullptr, 16)));
          i += 3;
        } else {
          out.push_back(c);
          ++i;
        }
      } else {
        out.push_back(quoted[i]);
      }
    }
    return out;
  }

  static std::vector<std::string> split_cells(const std::string& text) {
    std::vector<std::string> cells;
    std::string cell;
    for (char c : text) {
      if (c == '|') {
        cells.push_back(cell);
        cell.clear();
      } else if (c != ' ') {
        cell.push_back(c);
      }
    }
    cells.push_back(cell);
    return cells;
  }

  int cells_;                      // the display's width
  fs::path dir_;                   // the scratch folder
  int port_ = 0;                   // the BrlAPI display number (TCP port 4101 + it)
  int runs_ = 0;                   // brltty starts so far (each in a folder of its own)
  fs::path run_;                   // the folder of the current start
  pid_t pid_ = -1;                 // brltty, while it runs
  int socket_ = -1;                // the display's end of the driver's socket
  std::string pending_;            // bytes read but not yet taken as lines
  display_frame current_;          // the frame being read
  display_frame last_;             // the frame read last
  std::vector<std::string> seen_;  // every text shown, in order
};

}  // namespace braille_test
